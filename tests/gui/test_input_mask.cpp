// Input masks and value-format templates of the edit field: what each
// mask position takes, placeholders on deleting, template keys and date
// stepping from the local clock.
#include <catch2/catch.hpp>

#include <string>

#include "core/format_datetime.h"
#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

struct MaskStep {
    const char* name;
    const char* mask;
    std::string text;
    int position, mark;
    std::string inserted;  // empty: delete the selection (or BackSpace)
    bool fromPaste;
    std::string after;
    int afterPosition;
};

adt::SharedPtr<core::BaseFormat> dateFormat(int32_t code) {
    return adt::SharedPtr<core::BaseFormat>(new core::DateTimeFormat(code));
}

int templateChanges = 0;
void countTemplateChange(Fl_Widget*, void*) {
    ++templateChanges;
}

}  // namespace

TEST_CASE("Mask positions take what fits and keep their placeholders", "[input-field][mask]") {
    ToolkitState guard;
    const MaskStep steps[] = {
        {"a digit before the point fills the first position after it", "00.00", "__.__", 2, 2, "5", false, "__.5_", 4},
        {"digits in a row", "00.00", "__.__", 0, 0, "1", false, "1_.__", 1},
        {"a letter position refuses a Cyrillic letter", "LL", "__", 0, 0, "ж", false, "__", 2},
        {"a letter position takes a Latin letter", "LL", "__", 0, 0, "q", false, "q_", 1},
        {"'C' refuses '_'", "CC", "ab", 0, 0, "_", false, "ab", 2},
        {"'C' takes a Cyrillic letter", "CC", "__", 0, 0, "ж", false, "ж_", 2},
        {"'>' upper-cases Latin letters", ">LL", "__", 0, 0, "ab", false, "AB", 2},
        {"'>' upper-cases Cyrillic letters in 'c'", ">cc", "__", 0, 0, "жё", false, "ЖЁ", 4},
        {"'<' lower-cases", "<AA", "__", 0, 0, "Q1", false, "q1", 2},
        {"'<' after '>' goes back to unchanged", "><LL", "__", 0, 0, "aB", false, "aB", 2},
        {"'9' takes '_' and digits", "99", "__", 0, 0, "_7", false, "_7", 2},
        {"typing at the mask's end adds nothing", "00", "12", 2, 2, "3", false, "12", 2},
        {"a paste fills the positions after the cursor", "00.00", "__.__", 0, 0, "1234", true, "12.34", 5},
        {"a paste puts the cursor after the last position it filled", "00.00-00", "__.__-__", 0, 0, "12x", true,
         "12.__-__", 2},
        {"typing over a selection", "00.00", "12.34", 0, 2, "9", false, "9_.34", 2},
        {"deleting a selection restores placeholders", "00.00", "12.34", 0, 2, "", false, "__.34", 0},
        {"deleting the last character restores it", "00.00", "12.34", 5, 4, "", false, "12.3_", 4},
        {"deleting the last character of a short text completes it", "00.00", "12", 2, 1, "", false, "1_.__", 1},
    };
    for (const MaskStep& step : steps) {
        CAPTURE(step.name);
        FieldProbe f;
        f.setMask(step.mask);
        f.set(step.text, step.position, step.mark);
        f.replace(f.position(), f.mark(), step.inserted.empty() ? nullptr : step.inserted.data(),
                  int(step.inserted.size()), false, step.fromPaste);
        CHECK(f.text() == step.after);
        CHECK(f.position() == step.afterPosition);
        CHECK(f.mark() == step.afterPosition);
    }
}

TEST_CASE("Mask templates and the whole-text check", "[input-field][mask]") {
    ToolkitState guard;
    CHECK(std::string(gui::Input::maskTemplate(">00-LL<cc").c_str()) == "__-____");
    CHECK(std::string(gui::Input::maskTemplate("ЖЖ0").c_str()) == "ЖЖ_");
    struct Case {
        std::string value;
        std::string after;
    };
    const Case cases[] = {
        {"12.34", "12.34"}, {"1a.34", "__.__"}, {"12.345", "__.__"}, {"", "__.__"}, {"12,34", "__.__"},
    };
    FieldProbe f;
    f.setMask("00.00");
    for (const Case& c : cases) {
        CAPTURE(c.value);
        f.set(c.value, 0);
        f.checkMask();
        CHECK(f.text() == c.after);
    }
}

TEST_CASE("Template keys: digits fill, letters are swallowed, BackSpace restores", "[input-field][template]") {
    ToolkitState guard;
    InputEventFields fields;
    FieldProbe f;
    f.setFormat(dateFormat(core::DateTimeFormat::Date));
    f.callback(countTemplateChange, nullptr);
    struct Case {
        const char* name;
        std::string text;
        int position, mark;
        int key, state;
        const char* typed;
        bool used;
        std::string after;
        int afterPosition;
        int callbacks;
    };
    const Case cases[] = {
        {"a digit at the start", "__.__.____", 0, 0, '1', 0, "1", true, "1_.__.____", 1, 1},
        {"a digit before a literal skips it", "1_.__.____", 2, 2, '5', 0, "5", true, "1_.5_.____", 4, 1},
        {"a letter is swallowed", "12.__.____", 2, 2, 'a', 0, "a", true, "12.__.____", 2, 0},
        {"a digit past the template is swallowed", "12.03.2024", 10, 10, '1', 0, "1", true, "12.03.2024", 10, 0},
        {"BackSpace after a digit restores it", "12.__.____", 2, 2, FL_BackSpace, 0, "", true, "1_.__.____", 1, 1},
        {"BackSpace after a literal restores the digit before", "12.__.____", 3, 3, FL_BackSpace, 0, "", true,
         "1_.__.____", 1, 1},
        {"BackSpace at the start", "12.__.____", 0, 0, FL_BackSpace, 0, "", true, "12.__.____", 0, 1},
        {"Delete restores the character at the cursor", "12.03.2024", 3, 3, FL_Delete, 0, "", true, "12._3.2024", 3,
         1},
        {"BackSpace on a selection restores it", "12.03.2024", 4, 0, FL_BackSpace, 0, "", true, "__._3.2024", 0, 1},
        {"a typed text is normalised first", "1x.03", 5, 5, '7', 0, "7", true, "1_.03.7___", 7, 1},
        {"Ctrl+V passes on", "12.__.____", 0, 0, 'v', FL_CTRL, "", false, "12.__.____", 0, 0},
        {"a plain V without text is swallowed", "12.__.____", 0, 0, 'v', 0, "", true, "12.__.____", 0, 0},
        {"other keys pass on", "12.__.____", 0, 0, FL_Left, 0, "", false, "12.__.____", 0, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        f.set(c.text, c.position, c.mark);
        templateChanges = 0;
        setFieldKey(c.key, c.state, c.typed);
        CHECK(f.templateKey() == c.used);
        CHECK(f.text() == c.after);
        CHECK(f.position() == c.afterPosition);
        CHECK(templateChanges == c.callbacks);
    }
}

TEST_CASE("Template keys and the owner's state", "[input-field][template]") {
    ToolkitState guard;
    InputEventFields fields;
    RecordingOwner owner;
    FieldProbe f;
    f.setOwner(&owner);
    f.setFormat(dateFormat(core::DateTimeFormat::Date));
    SECTION("selecting the whole text and deleting it empties the field") {
        f.set("12.03.2024", 10, 0);
        setFieldKey(FL_BackSpace);
        CHECK(f.templateKey());
        CHECK(f.text().empty());
        CHECK(owner.calls == std::vector<std::string>{"cleared"});
    }
    SECTION("a read-only look offers BackSpace and Delete to the owner") {
        owner.state = gui::InputOwner::StateReadOnlyLook | gui::InputOwner::StateTemplateKeys;
        f.set("12.03.2024", 10);
        setFieldKey(FL_BackSpace);
        CHECK(!f.templateKey());
        owner.deleteAnswer = true;
        setFieldKey(FL_Delete);
        CHECK(f.templateKey());
        setFieldKey('5', 0, "5");
        CHECK(!f.templateKey());
        CHECK(owner.calls == std::vector<std::string>{"delete 65288", "delete 65535"});
        CHECK(f.text() == "12.03.2024");
        CHECK(!f.normaliseTemplate());
    }
    SECTION("without the template-keys flag every key passes") {
        owner.state = 0;
        f.set("1", 1);
        setFieldKey('5', 0, "5");
        CHECK(!f.templateKey());
        CHECK(f.text() == "1");
    }
}

TEST_CASE("Normalising the template", "[input-field][template]") {
    ToolkitState guard;
    FieldProbe f;
    CHECK(!f.normaliseTemplate());  // no format
    f.setFormat(dateFormat(core::DateTimeFormat::Date));
    f.set("1a.05", 5);
    CHECK(f.normaliseTemplate());
    CHECK(f.text() == "1_.05.____");
    CHECK(f.position() == 5);
    f.set("01.02.2024 and more", 0);
    CHECK(f.normaliseTemplate());
    CHECK(f.text() == "01.02.2024");
    CHECK(!f.normaliseTemplate());
    // The selection becomes placeholders; the cursor goes to its start.
    f.setPosition(5, 3);
    CHECK(f.normaliseTemplate());
    CHECK(f.text() == "01.__.2024");
    CHECK((f.position() == 3 && f.mark() == 3));
    f.setUseAltTemplate(1);
    f.set("ab", 0);
    CHECK(f.normaliseTemplate());
    CHECK(f.text() == "00.00.0000");
}

TEST_CASE("Stepping dates and times at the cursor", "[input-field][template]") {
    ToolkitState guard;
    // 10:20:30 on some day.
    const double now = 45000.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0;
    FieldClockScope clock(now);
    FieldProbe f;
    CHECK(!f.stepFormattedValue(true));
    f.setFormat(dateFormat(core::DateTimeFormat::Date));
    f.set("01.02.2024", 0);
    CHECK(!f.stepFormattedValue(true));  // dates are not stepped
    f.setFormat(dateFormat(core::DateTimeFormat::Time));
    f.set("не время", 0);
    CHECK(f.stepFormattedValue(true));
    CHECK(f.text() == "11:20:30");
    CHECK(f.position() == 0);
    f.set("11:20:30", 4);
    CHECK(f.stepFormattedValue(false));
    CHECK(f.text() == "11:19:30");
    CHECK(f.position() == 4);
    f.setFormat(dateFormat(core::DateTimeFormat::Year));
    f.set("", 0);
    CHECK(f.stepFormattedValue(true));
    CHECK(f.text() == "2024");
}
