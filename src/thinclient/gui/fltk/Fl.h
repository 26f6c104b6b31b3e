// Process-wide toolkit state: drawing scale, the event being delivered,
// focus, pointer and pushed widgets, the dispatcher, timeouts on the frame
// clock, options and the box table.
//
// Everything here belongs to the UI thread; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/fltk/Enumerations.h"

class Fl_Widget;
class Fl_Window;
struct SDL_Window;
struct SDL_KeyboardEvent;
struct SDL_Surface;

// Replaces the dispatcher: gets every event that Fl::handle is given and
// usually passes it on to Fl::handle_.
typedef int (*Fl_Event_Dispatch)(int event, Fl_Widget* window);
typedef void (*Fl_Timeout_Handler)(void* data);
// A box type's drawing function: the box rectangle and its colour.
typedef void(Fl_Box_Draw_F)(int x, int y, int w, int h, Fl_Color color);

// Where the SDL window opens: loaded from the stored settings before
// start-up, kept up to date by window events, written back at shut-down.
struct Fl_Window_Placement {
    int display = 0;
    int x = 0;
    int y = 0;
    int w = 1024;
    int h = 720;
    // 0 centred, 1 at the stored position, 2 maximized.
    int style = 0;
    // The position and size before the last move, resize or maximize.
    int prev_x = 0;
    int prev_y = 0;
    int prev_w = 1024;
    int prev_h = 720;
};

// Start-up options the platform layer reads (the shell's option parser sets
// them before Fl::gui_init).
struct Fl_Gui_Options {
    // "batch": events only, no window.
    bool batch = false;
    // "pixel-width=": a fixed pixel scale; 0 detects it from the display.
    int pixel_width = 0;
    // The test modes: the pixel scale stays as it is.
    bool freeze_scale = false;
    // "verbose": display logging.
    bool verbose = false;
    // "openexisting": hand the start over to a running instance first.
    bool open_existing = false;
    // "openbylink": a hand-over taken by this instance stops the sender.
    bool open_by_link = false;
    // "amconsole": the console edition's window icon.
    bool console_edition = false;
    // "goto-node=": the node to open, 0 for none.
    double goto_node = 0;
    // "http-port=".
    int http_port = 0;
    // The server this instance connects to (the launch settings').
    std::string server_address;
    // The name under which instances find each other.
    std::string window_class = "orvo-re";
};

// What the platform layer needs of the layers above; each is installed by
// its owner at start-up, and a missing one means "nothing there".
struct Fl_Gui_Hooks {
    // Loads the font configuration (the font subsystem).
    static inline void (*load_font_config)(const char* font_settings) = nullptr;
    // The pixel scale changed: the font subsystem drops its faces.
    static inline void (*pixel_scale_changed)() = nullptr;
    // After each frame's buffer swap: the image texture cache ages.
    static inline void (*frame_swapped)() = nullptr;
    // An icon of the image list rendered at pixels square (the caller
    // frees it), or null.
    static inline SDL_Surface* (*image)(int id, int pixels) = nullptr;
    // The program's window icon at pixels square, or null.
    static inline SDL_Surface* (*window_icon)(bool console_edition, int pixels) = nullptr;
    // The main window opens a node handed over by another instance.
    static inline void (*goto_node)(double node) = nullptr;
    // The drop target at a window position, and handing it the dropped
    // paths (in Fl::e_text, one per line).
    static inline Fl_Widget* (*drop_target_at)(int x, int y) = nullptr;
    static inline void (*accept_drop)(Fl_Widget* target) = nullptr;
    // A link handed over by another instance: true when identity is this
    // instance's and the activation queue took the URL.
    static inline bool (*accept_url)(const char* identity, const char* url) = nullptr;
};

// Toolkit options (Fl::option).
enum Fl_Option : int {
    OPTION_ARROW_FOCUS = 0,
    OPTION_VISIBLE_FOCUS = 1,
    OPTION_DND_TEXT = 2,
    OPTION_SHOW_TOOLTIPS = 3,
    OPTION_FNFC_USES_GTK = 4,
    OPTION_LAST = 5,
};

// Static toolkit state shared by drawing, events and windows.
class Fl {
public:
    // Drawing ---------------------------------------------------------------

    // Device pixels per logical pixel, from the display's DPI (1 or more).
    static inline int pixel_scale = 1;
    // Zoom of text drawn by zoomed documents; 1.0 otherwise.
    static inline double text_zoom = 1.0;

    // The three channel bytes of c after mapping through the colour map.
    static void get_color(Fl_Color c, uchar& r, uchar& g, uchar& b);
    // The colour word (0xRRGGBB00) of an index below 256, or the word itself.
    static unsigned get_color(Fl_Color c);
    // Replaces an entry of the colour map; words above 255 are left alone.
    static void set_color(Fl_Color i, unsigned rgb);

    // The event being delivered --------------------------------------------

    static inline int e_number = 0;
    // Position relative to the window of the widget receiving the event.
    static inline int e_x = 0;
    static inline int e_y = 0;
    // Position relative to the top-level window, logical pixels.
    static inline int e_x_root = 0;
    static inline int e_y_root = 0;
    // Wheel amounts; a positive e_dy scrolls down.
    static inline int e_dx = 0;
    static inline int e_dy = 0;
    // Modifier and button bits (FL_SHIFT ... FL_BUTTON3).
    static inline int e_state = 0;
    // Code of the last key or mouse button (FL_Button + n).
    static inline int e_keysym = 0;
    // The key code before keypad translation.
    static inline int e_raw_keysym = 0;
    // 0 for a single press, 1 for a double click.
    static inline int e_clicks = 0;
    // 1 while the pointer has stayed within 5 pixels of the press.
    static inline int e_is_click = 0;
    // UTF-8 text of a key event (at most 31 bytes in e_text_buffer) or of a
    // drop; e_text points into storage the event owns until the next one.
    static inline char e_text_buffer[32] = {};
    static inline char* e_text = e_text_buffer;
    static inline int e_length = 0;

    static int event() { return e_number; }
    static int event_x() { return e_x; }
    static int event_y() { return e_y; }
    static int event_x_root() { return e_x_root; }
    static int event_y_root() { return e_y_root; }
    static int event_dx() { return e_dx; }
    static int event_dy() { return e_dy; }
    static int event_state() { return e_state; }
    static int event_state(int mask) { return e_state & mask; }
    static int event_key() { return e_keysym; }
    static int event_original_key() { return e_raw_keysym; }
    static int event_clicks() { return e_clicks; }
    static int event_is_click() { return e_is_click; }
    static const char* event_text() { return e_text; }
    static int event_length() { return e_length; }
    // The mouse button of the last press or release (1-3).
    static int event_button() { return e_keysym - FL_Button; }
    // Whether the current key event types the shortcut (fl_shortcut.h).
    static int test_shortcut(unsigned int shortcut);
    // Whether the event position lies inside the widget or the rectangle.
    static int event_inside(const Fl_Widget* widget);
    static int event_inside(int x, int y, int w, int h) {
        const int mx = e_x - x, my = e_y - y;
        return mx >= 0 && mx < w && my >= 0 && my < h;
    }

    // Focus, pointer and pushed widgets -------------------------------------

    static inline Fl_Widget* focus_ = nullptr;
    static inline Fl_Widget* belowmouse_ = nullptr;
    static inline Fl_Widget* pushed_ = nullptr;
    // A drag-and-drop is in progress.
    static inline uchar dnd_flag = 0;

    static Fl_Widget* focus() { return focus_; }
    // Moves the keyboard focus; the old focus chain gets FL_UNFOCUS.
    static void focus(Fl_Widget* widget);
    static Fl_Widget* belowmouse() { return belowmouse_; }
    // The widget under the mouse; the old one and its ancestors that do
    // not hold the new one get FL_LEAVE.
    static void belowmouse(Fl_Widget* widget);
    static Fl_Widget* pushed() { return pushed_; }
    static void pushed(Fl_Widget* widget) { pushed_ = widget; }

    // Redraw request: raised by damage and relayout, read and cleared by the
    // frame.
    static inline int damage_ = 0;
    static int damage() { return damage_; }
    static void damage(int d) { damage_ = d; }

    // Dispatch ----------------------------------------------------------------

    // The hook that replaces the dispatcher (forms and the shell install it,
    // saving and restoring the previous one), or null.
    static Fl_Event_Dispatch event_dispatch() { return event_dispatch_; }
    static void event_dispatch(Fl_Event_Dispatch d) { event_dispatch_ = d; }
    // Everything that wants an event dispatched comes here: the hook when
    // one is installed, else handle_. 1 when a widget used the event.
    static int handle(int event, Fl_Widget* window);
    // The dispatcher itself.
    static int handle_(int event, Fl_Widget* window);
    // Delivers one event to one widget, with the event position moved into
    // the coordinates of the widget's window.
    static int send_event(int event, Fl_Widget* to, Fl_Widget* window);

    // Timeouts on the frame clock --------------------------------------------

    // Milliseconds; set once per main-loop iteration by the shell.
    static inline uint32_t frame_time = 0;
    // Arms (or re-arms) a timeout of seconds from the current frame time.
    static void add_timeout(double seconds, Fl_Timeout_Handler callback, void* data = nullptr);
    static void repeat_timeout(double seconds, Fl_Timeout_Handler callback, void* data = nullptr) {
        add_timeout(seconds, callback, data);
    }
    // Removes the timeouts of callback (any when null) with data (any when
    // null); both null removes nothing.
    static void remove_timeout(Fl_Timeout_Handler callback, void* data = nullptr);
    static bool has_timeout(Fl_Timeout_Handler callback, void* data = nullptr);
    // Runs the due timeouts, at most once per distinct frame time. True when
    // a callback ran.
    static bool run_timeouts();
    // Timeout callback that sends FL_TAB_BAR_TIMER to the widget given as data.
    static void tab_bar_timer(void* widget);

    // Options -----------------------------------------------------------------

    static bool option(Fl_Option option);
    // Changes an option for this process.
    static void option(Fl_Option option, bool value);
    static bool option(int option) { return Fl::option(Fl_Option(option)); }
    static bool visible_focus() { return option(OPTION_VISIBLE_FOCUS); }

    // Watched widget pointers --------------------------------------------------

    // Registers the address of a pointer variable; the widget destructor
    // sets it to null when the widget it points to dies.
    static void watch_widget_pointer(Fl_Widget*& w);
    static void release_widget_pointer(Fl_Widget*& w);
    // Nulls every watched variable that points to w.
    static void clear_widget_pointer(const Fl_Widget* w);

    // Box types -----------------------------------------------------------------

    static Fl_Box_Draw_F* get_boxtype(Fl_Boxtype t);
    static void set_boxtype(Fl_Boxtype t, Fl_Box_Draw_F* f, uchar dx, uchar dy, uchar dw, uchar dh);
    // Copies the whole entry (function, insets and set flag).
    static void set_boxtype(Fl_Boxtype to, Fl_Boxtype from);
    // Stores f only when the entry has not been set; then marks it set.
    static void set_boxtype_if_unset(Fl_Boxtype t, Fl_Box_Draw_F* f);
    static int box_dx(Fl_Boxtype t);
    static int box_dy(Fl_Boxtype t);
    static int box_dw(Fl_Boxtype t);
    static int box_dh(Fl_Boxtype t);
    static bool box_set(Fl_Boxtype t);
    // Whether boxes draw in the active look now (false while a box of an
    // inactive widget is drawn).
    static bool draw_box_active();

    // Windows and frames ---------------------------------------------------------

    // The most recently shown window (the main window), or null.
    static Fl_Window* first_window();
    // Draws every damaged window when the redraw request is raised.
    static void flush_windows();
    // Pointer height for placing tips below it: 30, 28 for the I-beam.
    static inline int cursor_height = 30;

    // The platform layer ------------------------------------------------------

    static inline Fl_Gui_Options gui_options;
    static inline Fl_Window_Placement window_placement;
    // DPI per logical pixel (96 or more).
    static inline int screen_dpi = 96;
    // Counts pixel-scale changes.
    static inline int dpi_generation = 0;
    static inline bool frames_enabled = true;
    // On while a frame is drawn.
    static inline bool in_frame = false;
    // The user asked to quit (window closed, SDL quit).
    static inline bool quit_requested = false;
    // Further frames to draw.
    static inline int input_activity = 0;
    // The SDL window's size in device pixels.
    static inline int window_pixel_w = 0;
    static inline int window_pixel_h = 0;
    // Raised by display and window changes; make the next frame draw.
    static inline bool display_changed = false;
    static inline bool window_size_changed = false;
    // The SDL window was resized or an in-app window shown or hidden: asks
    // for a frame, and the frame's layout re-places windows; cleared once
    // the frame is drawn.
    static inline bool screen_changed = false;
    // Set while a pointer event that comes from a finger is dispatched.
    static inline int fingerEevent = 0;
    // Set by a widget on its FL_PUSH when it wants double clicks detected.
    static inline uchar double_click_request = 0;
    // The event position before the current pointer event.
    static inline int previous_event_x = 0;
    static inline int previous_event_y = 0;
    // Set by the form runtime on the first key of a two-key chord: the key
    // code with its state bits (Ctrl + K = 0x4006B).
    static inline bool chord_pending = false;
    static inline int chord_key = 0;

    // Creates the one SDL window with its GL context (events only in batch
    // mode). False: quit without a window (start handed over to a running
    // instance, or no SDL video).
    static bool gui_init(const char* title, const char* font_settings);
    // Releases the window, the context and the instance channel.
    static void gui_shutdown();
    static SDL_Window* sdl_window();
    // 0 without a window, 1 full screen, 2 otherwise.
    static int window_mode();
    // Mode 0 at start-up, 1 from the main loop, 2 after the window moved:
    // display size and DPI, and the pixel scale that follows from them.
    static void check_display(int mode);
    // The pixel scale and DPI per logical pixel for a display's DPI triple.
    static int scale_for_dpi(float diagonal, float horizontal, float vertical, int* dpi_per_pixel);
    // The largest display extent (raised to the window, capped by the
    // texture limit) times factor.
    static int max_screen_extent(double factor);
    static void log_displays();
    // One frame: events, then layout, drawing and the swap when something
    // asks for it. False when frames are off.
    static bool present_frame(bool& drawn, bool& input_handled);
    static void set_window_icons();
    static void init_fonts(const char* font_settings);
    // Offers a hand-over record to the instance holding the name; true when
    // it took it.
    static bool send_to_instances(const void* data, size_t size, const char* instance_name);
    // With a node to open: hands it to a running instance of the same server,
    // program and port; true when one took it.
    static bool redirect_to_running_instance();
    // Takes this instance's name so that later starts reach it; false when
    // another instance holds it or no private folder exists.
    static bool listen_for_instances();
    // Answers the messages other instances sent (once a frame).
    static void serve_instances();
    // Answers one hand-over record with the one-byte answer.
    static uint8_t handle_instance_message(const void* data, size_t size);
    // Shows the window as its placement says and brings it to the front.
    static void raise_window();

    // SDL events ------------------------------------------------------------------

    // Drains the SDL queue into the window; true when a key event was handled.
    static bool process_sdl_events(Fl_Window* window);
    enum Pointer_Kind : int { POINTER_PUSH = 0, POINTER_RELEASE = 1, POINTER_MOVE = 2, POINTER_CLICK = 3 };
    // The one place that sets the pointer state and dispatches; x, y in
    // window pixels.
    static int send_pointer_event(Fl_Window* window, int kind, int button, int clicks, unsigned mask, int x, int y);
    // State, key code and raw key code from an SDL key event.
    static void translate_key(const SDL_KeyboardEvent& key);
    // Delivers the translated key (as the second key of a chord when one is
    // pending).
    static int dispatch_key(Fl_Widget* window);
    // Drops every queued mouse press and release.
    static void discard_mouse_clicks();

    // Schemes -------------------------------------------------------------------

    // Sets the scheme by name ("plastic", "gtk+", "orvo_theme", "gleam";
    // anything else is the default look) and reloads it.
    static void scheme(const char* name);
    static const char* scheme() { return scheme_; }
    // True only when a scheme is set and its name is exactly this one.
    static bool is_scheme(const char* name);
    // Points the standard box types at the current scheme's set.
    static void reload_scheme();

private:
    static inline Fl_Event_Dispatch event_dispatch_ = nullptr;
    static inline const char* scheme_ = nullptr;
};

// Dispatcher state that FLTK keeps outside the class.
// The outermost window of the focus widget, and the window under the mouse.
inline Fl_Widget* fl_xfocus = nullptr;
inline Fl_Widget* fl_xmousewin = nullptr;
// The last widget that got FL_UNFOCUS (read by groups to save their focus).
inline Fl_Widget* fl_oldfocus = nullptr;

// Brings focus and pointer state back in line with fl_xfocus and
// fl_xmousewin after either changed.
void fl_fix_focus();
// Forgets a widget that is hidden, deactivated or destroyed: pushed,
// below-mouse and focus pointers inside it, the windows when they are it,
// and the tooltip's hold on it.
void fl_throw_focus(Fl_Widget* o);
// The nearest widget of window type (0xF0 and above) that is w or holds it.
Fl_Widget* fl_find_window(Fl_Widget* w);
