// The current-instance life cycle of style classes and the setters that
// fall back to the current instance.
#include <catch2/catch.hpp>

#include "gui/style_generic.h"
#include "style_test_util.h"

using namespace guitest;

namespace {

// A style class of the tests' own: its fill comes from the panel setting.
class ProbeStyle : public gui::GenericStyle {
public:
    ProbeStyle() {
        _color = theme::settings().panelColor;
        ++built;
    }
    ProbeStyle(const ProbeStyle&) = default;

    static ProbeStyle& instance() { return gui::CurrentStyleSlot<ProbeStyle>::get(); }
    static adt::SharedPtr<ProbeStyle> sharedInstance() { return gui::CurrentStyleSlot<ProbeStyle>::shared(); }
    const GenericStyle& defaultStyle() const override { return instance(); }

    void setEdgeColor(uint32_t c) {
        _edgeColor = gui::colorOrCurrent<ProbeStyle>(c, &ProbeStyle::_edgeColor);
    }
    void setColor(uint32_t c) { _color = gui::colorOrCurrent<ProbeStyle>(c, &ProbeStyle::_color); }

    uint32_t _edgeColor = 0x11111100;
    static inline int built = 0;
};

}  // namespace

TEST_CASE(
    "a style class builds its instance once, registers its clear function once, and rebuilds after a "
    "theme change",
    "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    applyTheme("[panel]\ncolor=102030\n");
    const int registered = theme::styleClearCount();
    const int builtBefore = ProbeStyle::built;
    ProbeStyle& first = ProbeStyle::instance();
    CHECK(&ProbeStyle::instance() == &first);
    CHECK(ProbeStyle::built == builtBefore + 1);
    CHECK(first._color == 0x10203000);
    CHECK(first._copied == 0);
    CHECK(first._fontSize == FL_NORMAL_SIZE);
    CHECK(first._font == 0);
    CHECK(first._textColor == 0);
    const int afterFirst = theme::styleClearCount();
    CHECK(afterFirst - registered <= 1);

    // A widget holding the old instance keeps its colours.
    adt::SharedPtr<ProbeStyle> held = ProbeStyle::sharedInstance();
    applyTheme("[panel]\ncolor=405060\n");
    CHECK(held->_color == 0x10203000);
    ProbeStyle& second = ProbeStyle::instance();
    CHECK(second._color == 0x40506000);
    CHECK(&second != held.get());
    CHECK(theme::styleClearCount() == afterFirst);
    CHECK(&second.defaultStyle() == &second);
}

TEST_CASE("copies are marked, and setters given no colour take the current instance's", "[style]") {
    ThemeSettingsGuard guard;
    useInitialThemeSettings();
    applyTheme("[panel]\ncolor=ABCDEF\n");
    adt::SharedPtr<ProbeStyle> copy(new ProbeStyle(ProbeStyle::instance()));
    CHECK(copy->_copied == 1);
    CHECK(copy->_color == 0xABCDEF00);
    copy->setColor(0x01020300);
    CHECK(copy->_color == 0x01020300);
    copy->setColor(gui::Colors::clNone);
    CHECK(copy->_color == 0xABCDEF00);
    copy->setEdgeColor(gui::Colors::clNone);
    CHECK(copy->_edgeColor == 0x11111100);
}
