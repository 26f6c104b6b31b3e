// Overlay frames painted above everything else (the translucent targets a
// dragged dock window shows) and the host that lists them; the main window
// owns the one host and paints its frames. Frame and host hold references
// to each other: detach and detachAll break the cycles. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"

class Fl_Widget;

namespace gui {

class OverFrameHost;

// One overlay rectangle; subclasses draw it.
class OverFrame : public adt::RcObject {
public:
    explicit OverFrame(Fl_Widget* frameOwner = nullptr) : owner(frameOwner) {}
    ~OverFrame() override = default;

    // Leaves the host's list and releases the host; nothing while not
    // registered.
    virtual void detach();
    virtual void draw() = 0;

    adt::SharedPtr<OverFrameHost> host;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    // The widget that created the frame.
    Fl_Widget* owner = nullptr;
};

// The list of registered overlay frames.
class OverFrameHost : public adt::RcObject {
public:
    ~OverFrameHost() override = default;

    // Stops taking frames and releases every registered frame.
    virtual void detachAll();
    // Registers the frame: nothing when it is already listed here;
    // otherwise it leaves any previous host and, while this host is
    // active, joins this one.
    void registerFrame(OverFrame* frame);

    bool active = true;
    adt::Array<adt::SharedPtr<OverFrame>> frames;
};

}  // namespace gui
