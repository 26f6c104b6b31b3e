// Golden sheet of drawn windows at pixel scale 1 and 2: a dialog with its
// caption buttons, a floating window with rounded corners and shadow
// rings, a popup without caption, and windows docked to each side.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/gui_window.h"
#include "gui/style_window.h"
#include "gui_test_util.h"
#include "window_test_util.h"

using namespace guitest;
using gui::Window;

namespace {

const int kWindowSheetW = 500;
const int kWindowSheetH = 380;

// A window that answers a fixed dock side, as the dock code's windows do.
class DockedSheetWindow : public Window {
public:
    DockedSheetWindow(const char* caption, uint32_t flags, uint8_t side) : Window(caption, flags), _side(side) {}
    uint8_t dockSide() override { return _side; }

private:
    uint8_t _side;
};

// The sheet: a white root the size of the picture with the windows in it.
struct WindowSheet {
    ToolkitState state;
    RunStateScope run;
    // The work area at the frame's pixel scale.
    WorkAreaScope area{kWindowSheetW, kWindowSheetH, Fl::pixel_scale};
    std::unique_ptr<Fl_Group> root;

    WindowSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kWindowSheetW, kWindowSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();

        // Docked along the sheet's edges.
        docked("Слева", Window::DOCK_LEFT, 0, 60, 90, 200);
        docked("Справа", Window::DOCK_RIGHT, 410, 60, 90, 200);
        docked("Сверху", Window::DOCK_TOP, 0, 0, 500, 56);
        docked("Снизу", Window::DOCK_BOTTOM, 0, 300, 500, 80);

        auto* dialog = add(new Window("Диалог", Window::DIALOG_LOOK | Window::CLOSE_BUTTON), 100, 70, 140, 120);
        content(*dialog, "поле");

        auto* floating = add(new Window("Плавающее окно с длинным заголовком",
                                        Window::CLOSE_BUTTON | Window::MAXIMIZE_BUTTON | Window::MINIMIZE_BUTTON),
                             250, 70, 150, 130);
        adt::SharedPtr<gui::WindowStyle> rounded(new gui::WindowStyle(gui::WindowStyle::instance()));
        rounded->_radius = 8;
        floating->setStyle(rounded);
        content(*floating, "тело");

        auto* popup = add(new Window("", Window::NO_CAPTION), 120, 210, 120, 70);
        popup->setAnchor(120, 190, 240, 205);
        popup->showModal(Window::MODAL_POPUP, nullptr, nullptr, root.get());
        popup->resize(120, 210, 120, 70);
        content(*popup, "список");
        for (int i = 0; i < root->children(); ++i) root->child(i)->layout();
    }
    ~WindowSheet() {
        while (Window* top = gui::Modality::top()) top->closeModal();
        root.reset();
    }

    Window* add(Window* w, int x, int y, int width, int height) {
        root->add(*w);
        w->show();
        w->resize(x, y, width, height);
        w->setState(Window::PLACED);
        return w;
    }
    void docked(const char* caption, uint8_t side, int x, int y, int width, int height) {
        add(new DockedSheetWindow(caption, Window::CLOSE_BUTTON, side), x, y, width, height);
    }
    // A coloured box filling the client area.
    static void content(Window& w, const char* text) {
        int cx, cy, cw, ch;
        w.clientArea(cx, cy, cw, ch);
        auto* box = new Fl_Box(cx, cy, cw, ch, text);
        box->box(FL_FLAT_BOX);
        box->color(0xDDEBF700);
        box->labelsize(10);
        w.add(box);
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Dialog, floating, popup and docked windows as drawn", "[golden][window]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        WindowSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kWindowSheetW, kWindowSheetH);
        CHECK(compareGolden(goldenDir(), "windows_" + std::to_string(scale), png) == "");
    }
}
