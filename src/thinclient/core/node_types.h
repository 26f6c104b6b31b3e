// The node types the client knows: one fixed table of the type codes of
// metadata nodes with their names, Russian captions and the image shown for
// a node of the type when the server sends none. The table's order is also
// the order of the selectable list offered to the user.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"

namespace core {

// The type codes that have a constant name (13 and 28 have none).
enum NodeTypeID : int32_t {
    NODE_FOLDER = 0,
    NODE_TRASH = 1,
    NODE_SYMLINK = 2,
    NODE_USER = 3,
    NODE_USER_GROUP = 4,
    NODE_DELETED_NODE = 5,
    NODE_SERVER = 6,
    NODE_CONST = 7,
    NODE_AUDIT = 8,
    NODE_GUI_STYLES = 9,
    NODE_DATABASE = 10,
    NODE_FORM = 11,
    NODE_TABLE = 12,
    NODE_SCRIPT = 14,
    NODE_REPORT = 15,
    NODE_CONFIG = 16,
    NODE_BUILDUP = 17,
    NODE_PICTURE = 18,
    NODE_FIND = 19,
    NODE_RUN_NODE = 20,
    NODE_REPAIR = 21,
    NODE_REPLICA = 22,
    NODE_IMPORT = 23,
    NODE_SCRIPT_DATA = 24,
    NODE_FILES = 25,
    NODE_SCHEME = 26,
    NODE_SCHEME_LIBRARY = 27,
    NODE_SCHEME_DATABIND = 29,
    NODE_SCHEME_LAYER = 30,
    NODE_SCHEME_LIBRARY_STYLES = 31,
    NODE_STYLE_THEME = 32,
    NODE_CLASSIFICATOR_PRIMITIVE = 33,
    NODE_TOPOLOGY = 40,
    NODE_AGREEMENT = 41,
    NODE_DOCUMENT = 42,
    NODE_SQL_SCRIPT = 43,
    NODE_EXTERNAL_APP = 44,
    NODE_WEB_FORM = 45,
    NODE_ALERTING = 46,
    NODE_SERVER_TASK = 47,
    NODE_SERVERSIDE_TABLE = 48,
    NODE_QUERY = 49,
    NODE_DOC_STYLE = 50,
    NODE_JOB = 51,
    NODE_SCHEME_KEEP_SETTINGS = 52,
    NODE_CHANNEL_OF_REPLICA = 53,
    NODE_WEB_REPORT = 54,
    NODE_WEB_STYLE = 55,
    NODE_WEB_QUERY = 56,
    NODE_ROLE = 57,
    NODE_COLLECTION_ICONS = 58,
    NODE_FORM_STYLE = 59,
    NODE_SOAP_QUERY = 60,
    NODE_ASSEMBLIES = 61,
};

// One row of the node type table. Texts are static UTF-8.
struct NodeTypeDescriptor {
    int32_t code;
    const char* constantName;  // null for the types without one
    const char* shortName;
    const char* identifier;
    const char* caption;
    const char* captionGenitive;
    int32_t defaultImageId;
};

// The row of a type code, or null for a code the table lacks.
const NodeTypeDescriptor* findNodeType(int32_t code);
// Every row but the deleted-node type and the rows without a constant name,
// in table order; built on first use and shared by every caller.
const adt::Array<const NodeTypeDescriptor*>& selectableNodeTypes();
// The whole table, in its order.
int32_t nodeTypeCount();
const NodeTypeDescriptor& nodeTypeAt(int32_t index);
// The type's default image, or fallback for a code the table lacks.
int32_t defaultNodeImage(int32_t code, int32_t fallback);

}  // namespace core
