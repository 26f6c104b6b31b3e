// What the application's copy command asks of the focused widget.
#pragma once

#include <string>

namespace gui {

// Implemented by widgets whose selection can be copied.
class ICopyable {
public:
    virtual ~ICopyable() = default;
    virtual bool can_copy() const = 0;
    virtual bool has_selection() const = 0;
    virtual std::string selected_text() const = 0;
    // Puts the selection on the clipboard.
    virtual void copy_selection() = 0;
};

}  // namespace gui
