// The clipboard as text inputs use it: one text block out, the text format
// in. The program's proxy clipboard answers by default; tests install
// their own.
#pragma once

#include <string>

struct Fl_Input_Clipboard {
    // The proxy clipboard's load state: inputs paste only in 0, 2 and 3.
    int (*state)() = nullptr;
    // Empties the proxy clipboard before a first paste attempt.
    void (*clear)() = nullptr;
    // Loads the text format: 1 with text filled, 0 none, 2 not yet.
    int (*load_text)(std::string& text) = nullptr;
    // Replaces the clipboard's content by one text block.
    void (*put_text)(const char* text, int length) = nullptr;
    // Whether the clipboard offers text now.
    bool (*has_text)() = nullptr;
};

// The hooks in use; members left null fall back to the proxy clipboard.
Fl_Input_Clipboard& fl_input_clipboard();
// The proxy clipboard's own hooks.
Fl_Input_Clipboard fl_proxy_input_clipboard();
