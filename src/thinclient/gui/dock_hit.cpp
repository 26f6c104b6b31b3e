// The dock side under a drag.
#include "gui/dock_hit.h"

#include "gui/dock.h"
#include "gui/dock_window.h"

namespace gui {

namespace {

// The hot band along an edge and the hysteresis around the drag's start.
constexpr int kDockBand = 64;
constexpr int kDockStayBefore = 32;
constexpr int kDockStayAfter = 64;

struct DockHitRect {
    bool shown = false;
    int x = 0, y = 0, w = 0, h = 0;
};

DockHitRect dockHitRectOf(Dock* dock) {
    DockHitRect r;
    if (!dock || !dock->visible()) return r;
    r.shown = true;
    r.x = dock->x(), r.y = dock->y(), r.w = dock->w(), r.h = dock->h();
    return r;
}

// a <= v < b.
bool dockHitWithin(int v, int a, int b) {
    return v >= a && v < b;
}

}  // namespace

uint8_t computeDockHit(const DockDragRecord& d, int hostX, int hostY, int hostW, int hostH, Dock* topDock,
                       Dock* rightDock, Dock* leftDock, Dock* bottomDock) {
    const DockHitRect top = dockHitRectOf(topDock), right = dockHitRectOf(rightDock), left = dockHitRectOf(leftDock),
                      bottom = dockHitRectOf(bottomDock);
    const int cx = (d.left + d.right) / 2, cy = (d.top + d.bottom) / 2;
    const int t = kDockBand + (top.shown ? top.y - hostY : 0);
    auto nearStartY = [&] { return dockHitWithin(d.mouseY, d.startY - kDockStayBefore, d.startY + kDockStayAfter); };
    auto nearStartX = [&] { return dockHitWithin(d.mouseX, d.startX - kDockStayBefore, d.startX + kDockStayAfter); };
    const bool rightOfLeftDock = !left.shown || d.left >= left.x + left.w;

    // Step 1: the start side holds while the mouse stays near the start.
    bool rightStepFromTop = false;  // enter the right-dock tests at their top test
    bool toRightStep = false;
    bool toFreeArea = false;
    switch (d.startSide) {
        case 2:
            if (top.shown && rightOfLeftDock) {
                if (right.shown && right.x < d.right)
                    rightStepFromTop = true;
                else if (nearStartY())
                    return 2;
            }
            break;
        case 4:
            if (bottom.shown && rightOfLeftDock) {
                if (right.shown && right.x < d.right)
                    toRightStep = true;
                else if (nearStartY())
                    return 4;
            }
            break;
        case 8:
            if (left.shown && (!top.shown || d.top >= hostY + t) && (!bottom.shown || bottom.y >= d.bottom) &&
                nearStartX())
                return 8;
            break;
        case 16:
            if (right.shown) {
                if (top.shown && d.top < hostY + t) {
                    rightStepFromTop = true;
                } else {
                    if ((!bottom.shown || bottom.y >= d.bottom) && nearStartX()) return 16;
                    toRightStep = true;
                }
            } else {
                toFreeArea = true;
            }
            break;
        default: break;
    }
    if (!rightStepFromTop && !toRightStep && !toFreeArea) {
        if (right.shown)
            toRightStep = true;
        else
            toFreeArea = true;
    }

    int freeWidth = hostW;
    if (rightStepFromTop || toRightStep) {
        // Step 2: the right dock is visible.
        if (top.shown && dockHitWithin(d.right - top.x, 0, top.w) && dockHitWithin(d.top - hostY, 0, t)) return 2;
        if (bottom.shown && dockHitWithin(d.right - bottom.x, 0, bottom.w) &&
            dockHitWithin(d.bottom, bottom.y + bottom.h - kDockBand, bottom.y + bottom.h))
            return 4;
        if (d.right >= right.x + right.w - kDockBand && dockHitWithin(cy - right.y, 0, right.h)) return 16;
        freeWidth = hostW - right.w;
    }

    // Step 3: the docks' outer bands, then the free area's edges.
    int fx = hostX, fy = hostY, fw = freeWidth, fh = hostH;
    if (bottom.shown) {
        if (left.shown && dockHitWithin(d.left - left.x, 0, kDockBand) && dockHitWithin(d.bottom - hostY, 0, left.h))
            return 8;
        if (right.shown && dockHitWithin(d.right - (right.x + right.w), -kDockBand, 0) &&
            dockHitWithin(d.bottom - right.y, 0, right.h))
            return 16;
        if (dockHitWithin(cx - bottom.x, 0, bottom.w) && d.bottom >= bottom.y + bottom.h - kDockBand) return 4;
        fh -= bottom.h;
    }
    if (left.shown) {
        if (top.shown && dockHitWithin(d.left - top.x, 0, top.w) && dockHitWithin(d.top - hostY, 0, t)) return 2;
        if (bottom.shown && dockHitWithin(d.left - bottom.x, 0, bottom.w) &&
            dockHitWithin(d.bottom, bottom.y + bottom.h - kDockBand, bottom.y + bottom.h))
            return 4;
        if (d.left < left.x + kDockBand && dockHitWithin(cy - left.y, 0, left.h)) return 8;
        fx += left.w;
        fw -= left.w;
    }
    if (top.shown) {
        if (left.shown && dockHitWithin(d.left - left.x, 0, kDockBand) && dockHitWithin(d.top - hostY, 0, left.h))
            return 8;
        if (right.shown && dockHitWithin(d.right - (right.x + right.w), -kDockBand, 0) &&
            dockHitWithin(d.top - right.y, 0, right.h))
            return 16;
        const bool nearTop = d.top >= hostY ? d.top < top.y + kDockBand : top.y >= hostY - (kDockBand - 1);
        if (dockHitWithin(cx - top.x, 0, top.w) && nearTop) return 2;
        fy += top.h;
        fh -= top.h;
    }
    if (!right.shown && fw > 0 && hostW > kDockBand && d.right >= fx + fw - kDockBand && dockHitWithin(cy, fy, fy + fh))
        return 16;
    if (!bottom.shown && fh > 0 && hostH > kDockBand && dockHitWithin(cx, fx, fx + fw) && d.bottom >= fy + fh - kDockBand)
        return 4;
    if (!left.shown && fw > 0 && hostW > kDockBand && d.left < fx + kDockBand && dockHitWithin(cy, fy, fy + fh))
        return 8;
    if (top.shown) return 1;
    if (fh <= 0 || hostH <= kDockBand) return 1;
    if (dockHitWithin(cx, fx, fx + fw) && d.top < fy + kDockBand) return 2;
    return 1;
}

}  // namespace gui
