// The chain of in-app modal windows: the most recently shown modal window
// is the top and receives input, the ones below it wait. Each window embeds
// one record that links it into the chain; a record can be taken out from
// any position, so windows that close out of order keep the rest intact.
//
// There is no container besides the records themselves and one process-wide
// top pointer. UI thread only.
#pragma once

namespace gui {

class Window;

// One window's place in the modal chain.
class Modality {
public:
    Modality() = default;
    Modality(const Modality&) = delete;
    Modality& operator=(const Modality&) = delete;
    // A record never outlives its place in the chain.
    ~Modality() { clearModal(); }

    // The window that receives input, or null when no modal window is shown.
    static Window* top() { return _top; }

    // Puts owner on top of the chain, first taking its record out of the
    // chain when it is already linked (so showing it again moves it up).
    void push(Window* owner);
    // Takes the record out of the chain: false when it was not linked.
    // Broken links fail the foundation's assertion, which throws.
    bool clearModal();

    bool linked() const { return _window != nullptr; }
    Window* previous() const { return _previous; }
    Window* window() const { return _window; }
    Window* nextModal() const { return _nextModal; }

private:
    // The record embedded in another window of the chain.
    static Modality& recordOf(Window* window);

    // The window below this one (the top when this one was pushed).
    Window* _previous = nullptr;
    // The owning window while linked, else null.
    Window* _window = nullptr;
    // The window pushed directly above this one; null for the top.
    Window* _nextModal = nullptr;

    static inline Window* _top = nullptr;
};

}  // namespace gui
