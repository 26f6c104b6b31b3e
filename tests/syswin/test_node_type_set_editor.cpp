// The node type set editor: "Все" for the empty and the full set, the
// chooser's items and what confirming them stores, codes the table lacks,
// one object against several, read-only editors, the icons of the value
// cell, and the value saved and restored as 4-byte codes.
#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/node_types.h"
#include "dialog_test_util.h"
#include "syswin/node_type_set_editor.h"
#include "syswin/value_chooser.h"

using namespace guitest;
using core::NodeTypeSet;
using core::PENodeTypeSet;

namespace {

// An inspected object: its set and how often it was written.
struct SetHolder {
    NodeTypeSet set;
    int writes = 0;
    bool isDefault = false;
    int resets = 0;
};

struct ChangeLog : core::PropertyChangeListener {
    void propertyChangeBegin() override { events.push_back("begin"); }
    void propertyChangeEnd(const adt::LongString& text) override {
        events.push_back("end " + std::string(text.c_str()));
    }
    std::vector<std::string> events;
};

NodeTypeSet setOf(std::initializer_list<int32_t> codes) {
    NodeTypeSet s;
    for (int32_t c : codes) s.add(c);
    return s;
}

std::vector<int32_t> codesOf(const NodeTypeSet& s) {
    return std::vector<int32_t>(s.begin(), s.end());
}

std::vector<int32_t> selectableCodes() {
    std::vector<int32_t> codes;
    for (const core::NodeTypeDescriptor* row : core::selectableNodeTypes()) codes.push_back(row->code);
    return codes;
}

NodeTypeSet fullSet() {
    NodeTypeSet s;
    for (int32_t c : selectableCodes()) s.add(c);
    return s;
}

PENodeTypeSet::Getter holderGetter() {
    return [](const void* o) { return static_cast<const SetHolder*>(o)->set; };
}

PENodeTypeSet::Setter holderSetter() {
    return [](void* o, NodeTypeSet s) {
        auto* h = static_cast<SetHolder*>(o);
        h->set = std::move(s);
        ++h->writes;
    };
}

// An editor attached to the holders, refreshed.
struct EditorFixture {
    explicit EditorFixture(std::vector<SetHolder*> holders, bool withSetter = true,
                           bool alwaysEnabled = false)
        : editor(holderGetter(), withSetter ? holderSetter() : PENodeTypeSet::Setter()) {
        adt::Array<void*, 1> objects;
        for (SetHolder* h : holders) objects.add(h);
        editor.attach(objects, &log, alwaysEnabled);
        editor.refresh();
    }
    PENodeTypeSet editor;
    ChangeLog log;
};

std::vector<int32_t> checkedCodes(gui::ChooseValueWindow& chooser) {
    std::vector<int32_t> codes;
    for (const gui::ChooseValue& v : chooser.grid().values())
        if (v.marked) codes.push_back(int32_t(v.id));
    return codes;
}

void markOnly(gui::ChooseValueWindow& chooser, std::initializer_list<int32_t> codes) {
    chooser.grid().setAllChecked(false);
    const auto& values = chooser.grid().values();
    for (int32_t code : codes)
        for (size_t i = 0; i < values.count(); ++i)
            if (int32_t(values[i].id) == code) chooser.grid().toggleMark(int(i));
}

}  // namespace

TEST_CASE("The selectable types: 53 rows in table order, without the deleted node", "[node-type-set]") {
    const auto codes = selectableCodes();
    CHECK(codes.size() == 53);
    CHECK(std::count(codes.begin(), codes.end(), core::NODE_DELETED_NODE) == 0);
    CHECK(std::count(codes.begin(), codes.end(), 13) == 0);
    CHECK(std::count(codes.begin(), codes.end(), 28) == 0);
    CHECK(codes.front() == core::NODE_FORM);
}

TEST_CASE("The empty and the full set show \"Все\" and check every item", "[node-type-set]") {
    DialogScene scene;
    struct Case {
        const char* what;
        NodeTypeSet set;
        bool all;
        std::vector<int32_t> checked;
    };
    const Case cases[] = {
        {"empty", NodeTypeSet(), true, selectableCodes()},
        {"full", fullSet(), true, selectableCodes()},
        {"two types", setOf({15, 11}), false, {11, 15}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        SetHolder holder{c.set};
        EditorFixture f({&holder});
        CHECK(f.editor.hasValue());
        CHECK_FALSE(f.editor.disabled());
        CHECK(f.editor.allSelected() == c.all);
        CHECK(std::string(f.editor.valueText().c_str()) == (c.all ? "Все" : ""));
        CHECK(codesOf(f.editor.selected()) == codesOf(c.set));

        gui::ChooseValueWindow* chooser = f.editor.editWindow();
        REQUIRE(chooser);
        CHECK(std::string(chooser->caption().c_str()) == "Выбор набора типов узлов");
        CHECK(chooser->w() == PENodeTypeSet::kChooserWidth);
        REQUIRE(chooser->grid().values().count() == 53);
        CHECK(checkedCodes(*chooser) == c.checked);
        const gui::ChooseValue& first = chooser->grid().values()[0];
        CHECK(std::string(first.text.c_str()) == "Форма");
        CHECK(first.id == double(core::NODE_FORM));
        CHECK(first.image == core::findNodeType(core::NODE_FORM)->defaultImageId);
    }
}

TEST_CASE("Confirming the chooser stores the checked types in table order, only when they changed",
          "[node-type-set]") {
    DialogScene scene;
    SECTION("unchanged: no write") {
        SetHolder holder{setOf({11, 15})};
        EditorFixture f({&holder});
        f.editor.editWindow();
        f.editor.editWindowConfirmed();
        CHECK(holder.writes == 0);
        CHECK(f.log.events.empty());
    }
    SECTION("unchanged full set: no write") {
        SetHolder holder{fullSet()};
        EditorFixture f({&holder});
        f.editor.editWindow();
        f.editor.editWindowConfirmed();
        CHECK(holder.writes == 0);
    }
    SECTION("the empty set shown all checked becomes the full set, still \"Все\"") {
        SetHolder holder;
        EditorFixture f({&holder});
        f.editor.editWindow();
        f.editor.editWindowConfirmed();
        CHECK(holder.writes == 1);
        CHECK(codesOf(holder.set) == selectableCodes());
        CHECK(std::string(f.editor.valueText().c_str()) == "Все");
        CHECK(f.log.events == std::vector<std::string>{"begin", "end Все"});
    }
    SECTION("checks made in any order come back in table order") {
        SetHolder holder;
        EditorFixture f({&holder});
        gui::ChooseValueWindow* chooser = f.editor.editWindow();
        markOnly(*chooser, {core::NODE_USER, core::NODE_FORM});
        f.editor.editWindowConfirmed();
        CHECK(codesOf(holder.set) == std::vector<int32_t>{core::NODE_FORM, core::NODE_USER});
        CHECK_FALSE(f.editor.allSelected());
        CHECK(f.editor.valueText().IsEmpty());
        // The chooser is kept and refilled from the new set.
        CHECK(f.editor.editWindow() == chooser);
        CHECK(checkedCodes(*chooser) == std::vector<int32_t>{core::NODE_FORM, core::NODE_USER});
    }
}

TEST_CASE("Codes the table lacks or does not offer draw no item and vanish on confirm", "[node-type-set]") {
    DialogScene scene;
    SetHolder holder{setOf({999, core::NODE_REPORT, core::NODE_DELETED_NODE, core::NODE_FORM, -3})};
    EditorFixture f({&holder});
    CHECK_FALSE(f.editor.allSelected());
    gui::ChooseValueWindow* chooser = f.editor.editWindow();
    CHECK(checkedCodes(*chooser) == std::vector<int32_t>{core::NODE_FORM, core::NODE_REPORT});

    // The icons: the deleted node's row exists and draws; 999 and -3 do not.
    const auto icons = core::nodeTypeSetIcons(f.editor.selected(), 0, 0, 500, 20, 0);
    REQUIRE(icons.count() == 3);
    CHECK(icons[0].imageId == core::findNodeType(core::NODE_REPORT)->defaultImageId);
    CHECK(icons[1].imageId == core::findNodeType(core::NODE_DELETED_NODE)->defaultImageId);
    CHECK(icons[2].imageId == core::findNodeType(core::NODE_FORM)->defaultImageId);

    f.editor.editWindowConfirmed();
    CHECK(holder.writes == 1);
    CHECK(codesOf(holder.set) == std::vector<int32_t>{core::NODE_FORM, core::NODE_REPORT});
}

TEST_CASE("The icons of the value cell: centred, one size class apart, stopping at the cell's end",
          "[node-type-set]") {
    const NodeTypeSet set = setOf({core::NODE_FORM, core::NODE_REPORT, core::NODE_SCRIPT, core::NODE_TABLE});
    struct Case {
        int w, h, sizeClass;
        std::vector<int> xs;
        int y;
    };
    const Case cases[] = {
        {200, 20, 0, {10, 26, 42, 58}, 7},   // 16 pixels, all four
        {40, 20, 0, {10, 26, 42}, 7},        // 40 - 16 - 16 leaves 8: the third is the last
        {34, 20, 0, {10, 26, 42}, 7},        // 34 - 16 - 16 leaves 2: room for a third
        {33, 20, 0, {10, 26}, 7},            // leaves 1 after the second: it is the last
        {60, 30, 1, {10, 34, 58}, 8},        // 24 pixels
        {10, 20, 0, {10}, 7},                // the first icon is drawn whatever the width
        {100, 20, 7, {10, 10, 10, 10}, 15},  // no size: every icon at the same place
    };
    for (const Case& c : cases) {
        CAPTURE(c.w, c.h, c.sizeClass);
        const auto icons = core::nodeTypeSetIcons(set, 10, 5, c.w, c.h, c.sizeClass);
        std::vector<int> xs;
        for (const auto& icon : icons) {
            xs.push_back(icon.x);
            CHECK(icon.y == c.y);
        }
        CHECK(xs == c.xs);
    }
}

TEST_CASE("Several inspected objects or no setter: the editor is disabled", "[node-type-set]") {
    DialogScene scene;
    SetHolder a{setOf({11})}, b{setOf({15})};
    SECTION("two objects: disabled, no value, nothing written") {
        EditorFixture f({&a, &b});
        CHECK(f.editor.disabled());
        CHECK_FALSE(f.editor.hasValue());
        CHECK(f.editor.valueText().IsEmpty());
        CHECK(f.editor.selected().isEmpty());
        CHECK_FALSE(f.editor.drawValue(0, 0, 100, 20, 0));
        f.editor.setValue(setOf({12}));
        CHECK(a.writes + b.writes == 0);
    }
    SECTION("no setter: disabled unless kept enabled, and read-only either way") {
        for (bool alwaysEnabled : {false, true}) {
            EditorFixture f({&a}, false, alwaysEnabled);
            CHECK(f.editor.disabled() == !alwaysEnabled);
            CHECK(f.editor.readOnly());
            CHECK(f.editor.hasValue());
            f.editor.setValue(setOf({12}));
            CHECK(codesOf(a.set) == std::vector<int32_t>{11});
        }
    }
}

TEST_CASE("The value saved as 4-byte codes and restored", "[node-type-set]") {
    DialogScene scene;
    SetHolder holder{setOf({11, 15, -2})};
    EditorFixture f({&holder});
    adt::MemoryBuffer saved;
    f.editor.saveValue(saved);
    REQUIRE(saved.Size() == 12);
    CHECK(std::vector<uint8_t>(saved.Data(), saved.Data() + 12) ==
          std::vector<uint8_t>{11, 0, 0, 0, 15, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF});

    SECTION("12 bytes restore three codes") {
        adt::MemoryBuffer in;
        const uint8_t bytes[] = {3, 0, 0, 0, 57, 0, 0, 0, 0x10, 0x27, 0, 0};
        in.Assign(bytes, sizeof bytes);
        f.editor.deserializeValue(in);
        CHECK(codesOf(holder.set) == std::vector<int32_t>{3, 57, 10000});
        CHECK(f.log.events == std::vector<std::string>{"begin", "end "});
    }
    SECTION("an empty buffer restores the empty set") {
        f.editor.deserializeValue(adt::MemoryBuffer());
        CHECK(holder.set.isEmpty());
        CHECK(holder.writes == 1);
        CHECK(std::string(f.editor.valueText().c_str()) == "Все");
        // Nothing is saved for the empty set.
        adt::MemoryBuffer none;
        f.editor.saveValue(none);
        CHECK(none.Size() == 0);
    }
    SECTION("other sizes fail the check and keep the value") {
        for (uint32_t size : {1u, 3u, 5u, 13u}) {
            CAPTURE(size);
            adt::MemoryBuffer in;
            const std::vector<uint8_t> bytes(size, 7);
            in.Assign(bytes.data(), size);
            try {
                f.editor.deserializeValue(in);
                FAIL("no exception");
            } catch (const adt::Exception& e) {
                CHECK(std::string(e.what()).find("in.Size() % sizeof(int) == 0") != std::string::npos);
            }
            CHECK(codesOf(holder.set) == std::vector<int32_t>{11, 15, -2});
            CHECK(holder.writes == 0);
            CHECK(f.log.events.empty());
        }
    }
}

TEST_CASE("Reset to the default touches only the objects that differ, in one change", "[node-type-set]") {
    DialogScene scene;
    SetHolder a{setOf({11})}, b{setOf({15})};
    b.isDefault = true;
    EditorFixture f({&a, &b});
    f.editor.resetToDefault([](const void* o) { return static_cast<const SetHolder*>(o)->isDefault; },
                            [](void* o) { ++static_cast<SetHolder*>(o)->resets; });
    CHECK(a.resets == 1);
    CHECK(b.resets == 0);
    CHECK(f.log.events.size() == 2);
}
