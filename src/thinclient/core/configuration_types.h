// The kinds of stored settings. A tool names its settings by a
// ConfigurationType: the number selects the name of the user's configuration
// node on the server, and it is also the key of settings blobs in the
// configuration storage and in the per-node configuration managers.
#pragma once

#include <cstdint>

namespace core {

// A kind of stored settings; the descriptor table has an entry for every
// number below kConfigurationTypeCount.
enum ConfigurationType : int32_t {
    ConfigurationFormNodes = 51,           // forms' settings per node (".throrudi")
    ConfigurationSchemeEditorNode = 103,   // scheme editor settings per scheme node
    ConfigurationSchemeEditorGlobal = 104, // scheme editor, node id 0
    ConfigurationApplication = 109,        // application settings, keyed by the user's node id
    ConfigurationSchemeEditorGlobal2 = 110,
    ConfigurationRootDatasourceNodes = 111,  // root datasources' settings per node
};
constexpr int32_t kConfigurationTypeCount = 112;

// The configuration node of a type: its name under the user's node and,
// for a few, the name earlier versions gave it (its content moves to the
// new node). Names are UTF-8 and kept byte for byte, misspellings included:
// they are what existing servers hold.
struct ConfigurationDescriptor {
    const char* configName;  // null or empty: the type has no node
    const char* oldName;     // null when there is none
};

// The descriptor of a type; null outside 0..111.
const ConfigurationDescriptor* findConfigurationDescriptor(int32_t type);

// The text of the failed check when a type without a node name is loaded.
extern const char* const kMissingConfigurationNameText;

}  // namespace core
