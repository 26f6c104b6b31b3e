// The tooltip window: one in-app window without a caption that shows the
// armed tip's plain or rich text in the tooltip style, placed below the
// pointer (above it near the bottom of the main window) or at a cell's
// position, drawn above every other in-app window. The tooltips make it on
// their first show and keep it; the program's start-up installs the maker.
//
// UI thread only.
#pragma once

#include <memory>

#include "gui/fltk/gui_tooltip_style.h"
#include "gui/gui_window.h"
#include "gui/rich_text.h"

// The tooltip window the tooltips talk to through gui::TooltipView.
class Fl_TooltipBox : public gui::Window, public gui::TooltipView {
public:
    // No caption, sized to its text, kept inside the work area, placed at
    // its anchor.
    static constexpr uint32_t kTooltipWindowFlags =
        NO_CAPTION | SIZE_TO_CONTENT | STRICT_PLACEMENT | ANCHORED;
    // Text inside the frame: left, wrapped, vertically centred.
    static constexpr Fl_Align kTextAlign = 0x84;
    // Margin between the frame and the text, besides the corner radius.
    static constexpr int kTextMargin = 3;

    Fl_TooltipBox();
    ~Fl_TooltipBox() override;

    // The theme's tooltip look as the tooltips carry it.
    static std::shared_ptr<gui::toolkit::TooltipWindowStyle> themeStyle();

    // gui::TooltipView
    Fl_Widget* widget() override { return this; }
    bool replace_after_enter() override;
    void apply_style(const std::shared_ptr<gui::toolkit::TooltipWindowStyle>& style) override;
    // The style given by apply_style, else the theme's.
    std::shared_ptr<gui::toolkit::TooltipWindowStyle> style() const override;
    void set_text(const char* text, bool rich) override;
    void fit_size(int& w, int& h) override;
    void place_at(int x, int y) override;
    void move_to(int x, int y) override;
    void show_above() override;
    void hide() override { gui::Window::hide(); }
    bool shown() const override { return visible(); }

    bool richText() const { return _rich; }
    const gui::SimpleHTMLRender& renderer() const { return _renderer; }

    // The measuring of the window's size fitting: the text wrapped at the
    // work area's width less the margins, plus the margins.
    void calcSize(int& w, int& h) override;
    int handle(int event) override;

protected:
    void draw() override;

private:
    gui::SimpleHTMLRender _renderer;
    std::shared_ptr<gui::toolkit::TooltipWindowStyle> _ownStyle;
    bool _rich = false;
};

namespace gui {

// Makes the tooltips show their tips in an Fl_TooltipBox.
void installTooltipBox();

}  // namespace gui
