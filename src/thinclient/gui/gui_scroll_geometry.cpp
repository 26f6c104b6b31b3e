#include "gui_scroll_geometry.h"

#include <algorithm>

namespace gui {

namespace {

// Buttons fitted to the bar: a square button sits across the strip at
// min(edge + inset, edge + b/2 - 2) and one pixel inside the strip's start,
// two inside its right end, one inside its bottom end.
void placeFittedScrollButtons(ScrollBarParts& parts, bool vertical, int b, int s, int inset) {
    const ScrollRect& st = parts.strip;
    if (vertical) {
        const int across = std::min(st.x + inset, st.x + b / 2 - 2);
        parts.firstButton = {across, st.y + 1, s, s};
        parts.secondButton = {across, st.bottom() - s - 1, s, s};
    } else {
        const int across = std::min(st.y + inset, st.y + b / 2 - 2);
        parts.firstButton = {st.x + 1, across, s, s};
        parts.secondButton = {st.right() - s - 2, across, s, s};
    }
}

// Buttons of a set width: each square centred in the b x b cell at its end.
void placeCentredScrollButtons(ScrollBarParts& parts, bool vertical, int b, int s) {
    const ScrollRect& st = parts.strip;
    const int offset = (b - s) / 2;
    if (vertical) {
        parts.firstButton = {st.x + offset, st.y + offset, s, s};
        parts.secondButton = {st.x + offset, st.bottom() - b + offset, s, s};
    } else {
        parts.firstButton = {st.x + offset, st.y + offset, s, s};
        parts.secondButton = {st.right() - b + offset, st.y + offset, s, s};
    }
}

}  // namespace

ScrollRect horzScrollStrip(const ScrollRect& client, int thickness) {
    return {client.x, client.y + client.h - thickness, std::max(client.w, 0), thickness};
}

ScrollRect vertScrollStrip(const ScrollRect& client, int thickness, bool horzApplies) {
    const int h = horzApplies ? client.h - thickness : client.h;
    return {client.x + client.w - thickness, client.y, thickness, std::max(h, 0)};
}

int scrollButtonSize(int thickness, int buttonWidth, int inset) {
    const int b = thickness;
    const int fitted = std::max(b - 2 * inset, 4);
    if (buttonWidth > b) return b - 2 * inset;  // not raised to 4
    if (buttonWidth > 0) return b - buttonWidth < 2 * inset ? fitted : buttonWidth;
    return fitted;
}

ScrollBarParts scrollBarParts(const ScrollRect& strip, bool vertical, const ScrollBarMetrics& metrics,
                              const ScrollAxis& axis) {
    ScrollBarParts parts;
    parts.strip = strip;
    const int b = metrics.thickness;
    if (metrics.showButtons && b > 0) {
        const int inset = vertical ? metrics.verticalButtonInset : metrics.horizontalButtonInset;
        const int s = scrollButtonSize(b, metrics.buttonWidth, inset);
        if (metrics.buttonWidth > 0)
            placeCentredScrollButtons(parts, vertical, b, s);
        else
            placeFittedScrollButtons(parts, vertical, b, s, inset);
    }

    // The two b-long end cells belong to the buttons even when they are
    // hidden; the thumb runs over what lies between.
    const int start = vertical ? strip.y : strip.x;
    const int length = vertical ? strip.h : strip.w;
    const int track = length - 2 * b;
    int thumbLength = b;
    int thumbStart = start + b;
    if (axis.total > 0) {
        thumbLength = std::max(int(int64_t(axis.page) * track / axis.total), b);
        thumbStart = start + b + int(int64_t(track) * axis.pos / axis.total);
    }
    const int end = start + length - b;
    if (axis.page + axis.pos >= axis.total || thumbStart + thumbLength > end) thumbStart = end - thumbLength;

    // The track parts lie between the buttons and the thumb; without
    // buttons they reach the strip's ends.
    const int backFrom = parts.firstButton.empty()
                             ? start
                             : (vertical ? parts.firstButton.bottom() : parts.firstButton.right());
    const int forwardTo = parts.secondButton.empty()
                              ? start + length
                              : (vertical ? parts.secondButton.y : parts.secondButton.x);
    const int thumbEnd = thumbStart + thumbLength;
    if (vertical) {
        parts.thumb = {strip.x, thumbStart, b, thumbLength};
        parts.pageBack = {strip.x, backFrom, b, std::max(thumbStart - backFrom, 0)};
        parts.pageForward = {strip.x, thumbEnd, b, std::max(forwardTo - thumbEnd, 0)};
    } else {
        parts.thumb = {thumbStart, strip.y, thumbLength, b};
        parts.pageBack = {backFrom, strip.y, std::max(thumbStart - backFrom, 0), b};
        parts.pageForward = {thumbEnd, strip.y, std::max(forwardTo - thumbEnd, 0), b};
    }
    return parts;
}

ScrollRect insetScrollThumb(const ScrollRect& thumb, bool vertical, int inset) {
    ScrollRect r = thumb;
    if (vertical) {
        r.x = std::min(thumb.x + inset, thumb.x + thumb.w / 2 - 2);
        r.w = std::max(thumb.w - 2 * inset, 4);
    } else {
        r.y = std::min(thumb.y + inset, thumb.y + thumb.h / 2 - 2);
        r.h = std::max(thumb.h - 2 * inset, 4);
    }
    return r;
}

int thumbDragTrackLength(int clientExtent, int thickness, bool otherApplies) {
    return clientExtent - 2 * thickness - (otherApplies ? thickness : 0);
}

int thumbDragPosition(int startPos, int moved, const ScrollAxis& axis, int track) {
    // A widget squeezed to its bars has no track to drag over.
    if (track <= 0) return startPos;
    const int64_t p = int64_t(startPos) + int64_t(moved) * axis.total / track;
    return int(std::clamp<int64_t>(p, 0, std::max(axis.maxPos(), 0)));
}

}  // namespace gui
