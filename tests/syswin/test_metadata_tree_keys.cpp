// The keys, the caption and the start-node action table other windows read.
#include <catch2/catch.hpp>

#include <cstring>
#include <iterator>
#include <string>

#include "syswin/metadata_tree_keys.h"

TEST_CASE("Kept keys and the tables caption", "[metatree][keys]") {
    CHECK(std::string(gui::kNotifyListTopic) == "NotifyListTopic");
    CHECK(std::string(gui::kPostponedNotifyTopic) == "PostponedNotifyTopic");
    CHECK(std::string(gui::kFavouriteNodesKey) == "favourite_nodes");
    CHECK(std::string(gui::kTablesCaption) == "Таблицы");
}

TEST_CASE("The start-node action table", "[metatree][keys]") {
    REQUIRE(std::size(gui::kStartNodeActions) == 12);
    struct Case {
        int32_t kind;
        std::vector<int32_t> actions;
    };
    const Case cases[] = {
        {11, {0, -1, 5, 1, 119, 3}},
        {20, {0, -1, 119, 120, 122}},
        {4, {-1}},
        {0, {-1}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.kind);
        const adt::Array<const gui::StartNodeAction*> rows = gui::startNodeActionsFor(c.kind);
        std::vector<int32_t> actions;
        for (const gui::StartNodeAction* r : rows) actions.push_back(r->action);
        CHECK(actions == c.actions);
    }
    CHECK(std::string(gui::kStartNodeActions[0].caption) == "Стандартное (редактировать)");
    CHECK(std::string(gui::kStartNodeActions[10].caption) == "Перейти к объекту");
    CHECK(std::string(gui::kStartNodeActions[11].caption) == "Отсутствует");
}
