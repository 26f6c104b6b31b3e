// Boolean texts and node names: parsing of the false words, custom texts,
// and the node-name format over a node drawing-data lookup.
#include <catch2/catch.hpp>

#include <map>

#include "core/format_bool_node.h"
#include "core/node_draw_info_lookup.h"
#include "format_test_util.h"

using namespace format_test;
using core::BoolFormat;
using core::FormatValue;
using core::MetatreeNodeFormat;

namespace {

// Answers from a table; nodes listed as loading are incomplete.
class NodeTable : public core::NodeDrawInfoLookup {
public:
    NodeTable() { core::setNodeDrawInfoLookup(this); }
    ~NodeTable() { core::setNodeDrawInfoLookup(nullptr); }
    bool findNodeDrawInfo(double id, core::NodeNameInfo& info) override {
        ++asked;
        auto it = nodes.find(id);
        if (it == nodes.end()) return false;
        info = it->second;
        return !loading.count(id);
    }
    std::map<double, core::NodeNameInfo> nodes;
    std::map<double, bool> loading;
    int asked = 0;
};

core::NodeNameInfo node(const char* caption, const char* fullName, int image) {
    core::NodeNameInfo info;
    info.caption = caption;
    info.fullName = fullName;
    info.imageIndex = image;
    return info;
}

}  // namespace

TEST_CASE("booleans: the default texts and the false words", "[core][format][bool]") {
    BoolFormat f(0);
    CHECK(str(f.formatNumber(1)) == "Да");
    CHECK(str(f.formatNumber(0)) == "Нет");
    CHECK(str(f.formatNumber(-3)) == "Да");
    struct Case {
        const char* text;
        const char* outcome;
    } cases[] = {
        {"Нет", "0"}, {"НЕТ", "0"}, {"false", "0"}, {"False", "0"}, {"0", "0"},
        // Only Latin letters are compared without case.
        {"нет", "1"}, {"abc", "1"}, {"Да", "1"}, {"", "8"}, {"<...>", "8"},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        FormatValue v;
        f.parse(c.text, v);
        std::string outcome = v.kind == FormatValue::Empty ? "8" : std::to_string(v.intValue);
        CHECK(v.kind != FormatValue::Invalid);
        CHECK(outcome == c.outcome);
    }
    CHECK(f.isReadOnly());
    CHECK(f.alignment() == 2);
    CHECK(std::string(f.mask()).empty());
    CHECK(f.valueKind() == core::field_type::kBoolean);

    auto row = makeRow();
    f.storeText("false", row, 0);
    CHECK_FALSE(row->isNull(0));
    CHECK_FALSE(row->getBool(0));
    f.storeText("что угодно", row, 0);
    CHECK(row->getBool(0));
    f.storeText("", row, 0);
    CHECK(row->isNull(0));

    row->cells[1].type = core::field_type::kBoolean, row->cells[1].null = false, row->cells[1].boolValue = true;
    bool isNull;
    adt::LongString text;
    f.formatField(row.get(), 1, isNull, text);
    CHECK(str(text) == "Да");
}

TEST_CASE("booleans with custom texts", "[core][format][bool]") {
    auto d = Description().text(98, "Выкл").text(99, "Вкл").bytes();
    BoolFormat f(701, d.Data(), d.Size());
    CHECK(std::string(f.mask()) == "Настраиваемый");
    CHECK(str(f.formatNumber(1)) == "Вкл");
    CHECK(str(f.formatNumber(0)) == "Выкл");
    FormatValue v;
    f.parse("Выкл", v);
    CHECK(v.intValue == 0);
    f.parse("Вкл", v);
    CHECK(v.intValue == 1);
    f.parse("Нет", v);  // "Нет" is no longer a false text: not upper case, not the custom text
    CHECK(v.intValue == 1);
    adt::LongString text("false");
    f.normalize(text);
    CHECK(str(text) == "Выкл");
    text = "";
    f.normalize(text);
    CHECK(str(text) == "Выкл");
    auto latin = Description().text(98, "off").bytes();
    BoolFormat g(701, latin.Data(), latin.Size());
    g.parse("OFF", v);
    CHECK(v.intValue == 0);
    CHECK(str(g.trueText()) == "Да");
}

TEST_CASE("surname with initials", "[core][format][node]") {
    struct Case {
        const char* full;
        const char* abbreviated;
    } cases[] = {
        {"Иванов Иван Иванович", "Иванов И. И."},
        {"Иванов  Иван.Иванович", "Иванов И. И."},
        {"Иванов\tИван . Иванович", "Иванов И. И."},
        {"Иванов", "Иванов"},
        {"  Иванов  ", "  Иванов  "},
        {"Smith John", "Smith J."},
        {"Иванов Иван ", "Иванов И. "},
        {"", ""},
    };
    for (const Case& c : cases) {
        INFO(c.full);
        CHECK(str(MetatreeNodeFormat::abbreviate(c.full)) == c.abbreviated);
    }
}

TEST_CASE("node names by caption, full name or initials, pending while loading", "[core][format][node]") {
    NodeTable table;
    table.nodes[1] = node("ivanov", "Иванов  Иван.Иванович", 5);
    table.nodes[2] = node("Отдел продаж", "", 7);
    table.nodes[3] = node("", "", -1);
    table.loading[3] = true;
    MetatreeNodeFormat caption(0), initials(1001), full(1002);
    CHECK(str(initials.formatNumber(1)) == "Иванов И. И.");
    CHECK_FALSE(initials.isPending());
    CHECK(initials.imageIndex() == 5);
    CHECK(str(full.formatNumber(1)) == "Иванов  Иван.Иванович");
    CHECK(str(caption.formatNumber(1)) == "ivanov");
    CHECK(str(initials.formatNumber(2)) == "Отдел продаж");
    CHECK(str(initials.formatNumber(3)).empty());
    CHECK(initials.isPending());
    CHECK(initials.imageIndex() == -1);
    CHECK(str(initials.formatNumber(99)).empty());
    CHECK(initials.isPending());
    CHECK(std::string(initials.mask()) == "Фамилия И.О.");
    CHECK(std::string(full.mask()) == "ФИО");
    CHECK(std::string(caption.mask()).empty());
    CHECK(initials.isReadOnly());
    CHECK(initials.valueKind() == core::field_type::kNode);

    // A node field goes through formatNumber of the node id.
    auto row = makeRow();
    row->cells[0].type = core::field_type::kNode, row->cells[0].null = false, row->cells[0].realValue = 2;
    bool isNull;
    adt::LongString text;
    caption.formatField(row.get(), 0, isNull, text);
    CHECK(str(text) == "Отдел продаж");
}

TEST_CASE("without a node cache node names are empty and never pending", "[core][format][node]") {
    MetatreeNodeFormat f(1001);
    CHECK(f.isPending());  // nothing formatted yet
    CHECK(str(f.formatNumber(1)).empty());
    CHECK_FALSE(f.isPending());
}
