// SVG icons whose elements may take their colours from the widget's state
// colours (normal, hover, pushed, focused) instead of their own.
#pragma once

#include <cstdint>
#include <optional>

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"

// The caller's colours for one render. Colours are 0xRRGGBB00 (the lowest
// byte is not used); bit k of the mask tells that colour k was given.
struct SvgParameters {
    enum State : uint8_t {
        Normal = 76,    // elements use their "_color" key
        Hover = 103,    // "_hover_color"
        Pushed = 235,   // "_push_color"
        Focused = 244,  // "_focus_color"
    };
    static constexpr int kSlotCount = 4;
    // The keys that SVG texts use to name the four colours.
    static const char* const kSlotKeys[kSlotCount];

    uint32_t colors[kSlotCount] = {0, 0, 0, 0};
    State state = Normal;
    uint8_t setMask = 0;

    // Slots outside 0..3 are ignored.
    void setColor(int slot, uint32_t color);
    std::optional<uint32_t> color(int slot) const;
    // The colour whose key equals the text exactly, when it was given.
    std::optional<uint32_t> colorForKey(adt::StringView key) const;
};

class SvgIcon {
public:
    class Internal;

    SvgIcon();
    ~SvgIcon();
    SvgIcon(const SvgIcon&) = delete;
    SvgIcon& operator=(const SvgIcon&) = delete;

    // Replaces the image with the one parsed from the text (96 dots per
    // inch); false, with no image, when the text is not a readable SVG.
    bool parse(const adt::LongString& text);
    // Clears width x height pixels (R, G, B, A, not premultiplied) and draws
    // the image scaled to the height when it is taller than that, to the
    // width otherwise. False when there is no image.
    bool render(void* pixels, int width, int height, int stride, const SvgParameters& parameters) const;

    bool hasImage() const;
    // The image size in pixels; 0 without an image.
    double width() const;
    double height() const;
    // Why the last parse failed; empty after a successful one.
    const adt::LongString& errorText() const { return _errorText; }

    Internal& internal() { return *_internal; }

private:
    adt::UniquePtr<Internal> _internal;
    adt::LongString _errorText;
};
