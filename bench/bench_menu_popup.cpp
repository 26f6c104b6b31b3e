// Context menus from a synthetic right click to the first presented frame,
// with 20 and with 2,000 items, and one search keystroke over 2,000 items
// (the list filtered, measured and drawn again), beside GTK 3 building a
// GtkMenu of the same items and popping it up until its first draw, and
// hiding the non-matching items of that menu until it is drawn again.
// Both sides run in one process under Xvfb; ours ends each frame with the
// buffer swap of the test window.
#include <GLES2/gl2.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "bench_gtk.h"
#include "bench_util.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/menu_window.h"
#include "gui/modal_chain.h"
#include "gui/popup_menu.h"
#include "harness/gui_window.h"

namespace {

std::vector<std::string> menuBenchCaptions(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Команда номер " + std::to_string(i + 1));
    return out;
}

// The item array of n commands.
struct MenuBenchItems {
    std::vector<std::string> captions;
    std::vector<gui::MenuItem> items;
    explicit MenuBenchItems(int n) : captions(menuBenchCaptions(n)) {
        for (int i = 0; i < n; ++i) {
            gui::MenuItem item;
            item.id = i + 1;
            item.text = captions[size_t(i)].c_str();
            items.push_back(item);
        }
        items.push_back(gui::MenuItem());
    }
};

// The owner: a right click pops its menu up at the pointer.
class MenuBenchOwner : public Fl_Box, public core::CallbackReceiver {
public:
    MenuBenchOwner() : Fl_Box(0, 0, 1024, 768) {}
    gui::PopupMenu popup;
    int handle(int event) override {
        if (event == FL_PUSH && Fl::event_button() == 3) {
            popup.popupAtMouse();
            return 1;
        }
        return 0;
    }
};

// One frame on the test window: layout, draw, swap.
void presentMenuFrame(gui::MenuWindow& window) {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    gl.beginFrame(1);
    window.layout();
    window.clear_damage(FL_DAMAGE_ALL);
    static_cast<Fl_Widget&>(window).draw();
    window.clear_damage();
    gl.endFrame();
}

void rightClickOurs(benchmark::State& state) {
    guitest::GlWindow::instance();
    Fl::window_pixel_w = 1024;
    Fl::window_pixel_h = 768;
    MenuBenchItems items(int(state.range(0)));
    MenuBenchOwner owner;
    owner.popup.items = items.items.data();
    for (auto _ : state) {
        Fl::e_x = Fl::e_x_root = 200;
        Fl::e_y = Fl::e_y_root = 150;
        Fl::e_keysym = FL_Button + 3;
        Fl::send_event(FL_PUSH, &owner, nullptr);
        presentMenuFrame(*owner.popup.window);
        owner.popup.window->closeModal();
    }
}

void searchKeystrokeOurs(benchmark::State& state) {
    guitest::GlWindow::instance();
    Fl::window_pixel_w = 1024;
    Fl::window_pixel_h = 768;
    MenuBenchItems items(2000);
    MenuBenchOwner owner;
    owner.popup.items = items.items.data();
    owner.popup.searchEnabled = true;
    owner.popup.popup(200, 150);
    gui::MenuWindow& window = *owner.popup.window;
    presentMenuFrame(window);
    bool longer = false;
    for (auto _ : state) {
        // A typed digit, then the BackSpace that takes it out again.
        window.searchEdit->value(longer ? "номер 12" : "номер 1");
        window.filterItems();
        presentMenuFrame(window);
        longer = !longer;
    }
    window.closeModal();
}

// GTK: the menu's draws, counted by its draw handler.
struct GtkMenuBench {
    GtkWidget* anchor = nullptr;
    int draws = 0;

    GtkMenuBench() {
        anchor = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(anchor), 1024, 768);
        gtk_widget_show_all(anchor);
        while (gtk_events_pending()) gtk_main_iteration();
    }
    ~GtkMenuBench() { gtk_widget_destroy(anchor); }

    static gboolean onDraw(GtkWidget*, cairo_t*, gpointer data) {
        ++static_cast<GtkMenuBench*>(data)->draws;
        return FALSE;
    }
    GtkWidget* build(const std::vector<std::string>& captions) {
        GtkWidget* menu = gtk_menu_new();
        for (const std::string& c : captions) gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_menu_item_new_with_label(c.c_str()));
        g_signal_connect(menu, "draw", G_CALLBACK(onDraw), this);
        gtk_widget_show_all(menu);
        return menu;
    }
    // Runs the main loop until the menu drew once more.
    void untilDrawn(int before) {
        for (int spins = 0; draws == before && spins < 100000; ++spins) gtk_main_iteration_do(FALSE);
        gdk_display_flush(gdk_display_get_default());
    }
    void popup(GtkWidget* menu) {
        const GdkRectangle at{200, 150, 1, 1};
        const int before = draws;
        gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(anchor), &at, GDK_GRAVITY_SOUTH_WEST,
                               GDK_GRAVITY_NORTH_WEST, nullptr);
        untilDrawn(before);
    }
};

void rightClickPeer(benchmark::State& state) {
    GtkMenuBench gtk;
    const std::vector<std::string> captions = menuBenchCaptions(int(state.range(0)));
    for (auto _ : state) {
        GtkWidget* menu = gtk.build(captions);
        gtk.popup(menu);
        gtk_menu_popdown(GTK_MENU(menu));
        gtk_widget_destroy(menu);
    }
}

void searchKeystrokePeer(benchmark::State& state) {
    GtkMenuBench gtk;
    const std::vector<std::string> captions = menuBenchCaptions(2000);
    GtkWidget* menu = gtk.build(captions);
    gtk.popup(menu);
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    bool longer = false;
    for (auto _ : state) {
        const char* text = longer ? "номер 12" : "номер 1";
        const int before = gtk.draws;
        int i = 0;
        for (GList* c = children; c; c = c->next, ++i)
            gtk_widget_set_visible(GTK_WIDGET(c->data), captions[size_t(i)].find(text) != std::string::npos);
        gtk.untilDrawn(before);
        longer = !longer;
    }
    g_list_free(children);
    gtk_menu_popdown(GTK_MENU(menu));
    gtk_widget_destroy(menu);
}

}  // namespace

BENCHMARK(rightClickOurs)->Name("right_click_to_frame/ours")->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(rightClickPeer)->Name("right_click_to_frame/peer")->Arg(20)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystrokeOurs)->Name("search_keystroke_2000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystrokePeer)->Name("search_keystroke_2000/peer")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runGtkBenchmarks(argc, argv, "bench_menu_popup");
}
