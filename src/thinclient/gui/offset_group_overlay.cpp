#include "gui/offset_group_overlay.h"

#include <utility>

namespace gui {

void OverFrame::detach() {
    if (!host) return;
    // The host's list may hold the last reference to this frame.
    const adt::SharedPtr<OverFrame> keepFrame(refCount() > 0 ? this : nullptr);
    adt::Array<adt::SharedPtr<OverFrame>>& list = host->frames;
    for (size_t i = 0; i < list.count(); ++i) {
        if (list[i].get() == this) {
            list.deleteAt(i);
            break;
        }
    }
    host = nullptr;
}

void OverFrameHost::detachAll() {
    active = false;
    const adt::SharedPtr<OverFrameHost> keepHost(refCount() > 0 ? this : nullptr);
    adt::Array<adt::SharedPtr<OverFrame>> released = std::move(frames);
    frames.clear();
    for (adt::SharedPtr<OverFrame>& frame : released)
        if (frame && frame->host.get() == this) frame->host = nullptr;
}

void OverFrameHost::registerFrame(OverFrame* frame) {
    if (!frame || frame->host.get() == this) return;
    const adt::SharedPtr<OverFrame> keepFrame(frame);
    frame->detach();
    if (!active) return;
    frame->host = this;
    frames.add(keepFrame);
}

}  // namespace gui
