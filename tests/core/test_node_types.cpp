// The node type table: look-ups, the selectable list and the rows whose
// texts are easy to get wrong.
#include <catch2/catch.hpp>

#include <string>

#include "core/node_types.h"

TEST_CASE("Node types are found by code, the deleted-node type too", "[node_types]") {
    const core::NodeTypeDescriptor* deleted = core::findNodeType(5);
    REQUIRE(deleted);
    CHECK(std::string(deleted->constantName) == "NODE_DELETED_NODE");
    CHECK(deleted->defaultImageId == 0);
    CHECK(core::findNodeType(34) == nullptr);
    CHECK(core::findNodeType(62) == nullptr);
    CHECK(core::findNodeType(-1) == nullptr);
    CHECK(core::defaultNodeImage(62, 77) == 77);
    CHECK(core::defaultNodeImage(11, 77) == 4);

    const core::NodeTypeDescriptor* odd = core::findNodeType(13);
    REQUIRE(odd);
    CHECK(odd->constantName == nullptr);
    CHECK(std::string(odd->identifier) == "unhappy_,node");
    CHECK(std::string(core::findNodeType(49)->captionGenitive) == "запросы");
    CHECK(core::findNodeType(58)->defaultImageId == 25);
    CHECK(core::findNodeType(25)->defaultImageId == 25);
    CHECK(core::nodeTypeCount() == 56);
    for (int32_t code = 34; code <= 39; ++code) CHECK(core::findNodeType(code) == nullptr);
}

TEST_CASE("The selectable list leaves out the deleted node and the unnamed types", "[node_types]") {
    const auto& list = core::selectableNodeTypes();
    REQUIRE(list.count() == 53);
    CHECK(list[0]->code == core::NODE_FORM);
    CHECK(list[52]->code == core::NODE_ASSEMBLIES);
    for (const core::NodeTypeDescriptor* row : list) {
        CHECK(row->constantName != nullptr);
        CHECK(row->code != 5);
    }
    CHECK(&core::selectableNodeTypes() == &list);
}
