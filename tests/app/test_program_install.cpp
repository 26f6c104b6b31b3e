// The program's installer gives the toolkit's buttons and cursors the
// image list's pictures (the start screen's settings button shows its
// "+") and the tooltips the program's tooltip window.
#include <catch2/catch.hpp>

#include <memory>

#include "app/program_install.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/gui_button.h"
#include "gui/tooltip_box.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "image_test_util.h"
#include "syswin/launch_search_panel.h"

TEST_CASE("The program's installer gives buttons, cursors and tips their pictures and window",
          "[program][icons][tooltip]") {
    app::installProgramHooks();
    guitest::ImageListScope icons;
    (void)guitest::GlWindow::instance();

    // The start screen's settings button draws its picture.
    gui::ImageButton settings(nullptr, gui::LaunchSearchPanel::kSettingsIcon);
    settings.resize(0, 0, gui::LaunchSearchPanel::kButtonSide, gui::LaunchSearchPanel::kButtonSide);
    settings.icon_size(1);
    {
        guitest::ImageRecordingPainter painter;
        paint::ActivePainterScope active(&painter);
        settings.draw();
        CHECK(painter.images.size() == 1);
    }
    // A cursor from a built-in icon: the image list's picture at 32 pixels.
    REQUIRE(Fl_Gui_Hooks::image);
    SDL_Surface* cursor = Fl_Gui_Hooks::image(gui::LaunchSearchPanel::kSettingsIcon, 32);
    REQUIRE(cursor);
    CHECK(cursor->w == 32);
    SDL_FreeSurface(cursor);
    // Tips show in the program's tooltip window.
    REQUIRE(Fl_Tooltip::make_view);
    std::unique_ptr<gui::TooltipView> view(Fl_Tooltip::make_view());
    CHECK(dynamic_cast<Fl_TooltipBox*>(view.get()));
}
