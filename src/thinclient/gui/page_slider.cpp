#include "gui/page_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/gles2_render.h"
#include "gui/gui_mixins.h"
#include "gui/gui_scroll.h"
#include "gui/offscreen_painter.h"
#include "gui/paint/gui_sdl_surface.h"

namespace gui {

namespace {

// A vertical move over a page belongs to the scrollables around it. Slider
// owners are passed over: this slider's own owner is one of them.
bool passSlideDragUp(Fl_Widget* page, int event) {
    for (Fl_Widget* p = page->parent(); p; p = p->parent()) {
        if (auto* s = dynamic_cast<Scrollable*>(p)) {
            if (auto* c = dynamic_cast<ClientSize*>(p)) return (s->handleScrollBars(*c, event) & 0xFF) != 0;
        }
        if (auto* d = dynamic_cast<ScrollableDelegate*>(p)) {
            if (d->handleScrollEvent(event) & 0xFF) return true;
        }
    }
    return false;
}

void requestSlideRedraw() {
    Fl::damage(FL_DAMAGE_ALL);
}

// W × elapsed / divisor, unsigned as the animation has always computed it;
// 64 bits so that a long stall cannot wrap.
int32_t slideDistance(int32_t width, uint32_t elapsed, uint32_t divisor) {
    if (divisor == 0 || width <= 0) return 0;
    const uint64_t d = uint64_t(uint32_t(width)) * elapsed / divisor;
    return int32_t(std::min<uint64_t>(d, uint64_t(INT32_MAX / 2)));
}

// Composites colour at alpha over one straight-alpha B, G, R, A pixel.
void blendGlowPixel(uint8_t* p, uint32_t colour, uint8_t alpha) {
    const double sa = alpha / 255.0, da = p[3] / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    const uint8_t src[3] = {uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};  // B, G, R
    for (int i = 0; i < 3; ++i) p[i] = uint8_t((src[i] * sa + p[i] * da * (1 - sa)) / oa + 0.5);
    p[3] = uint8_t(oa * 255 + 0.5);
}

// The half of the ellipse in the box (boxX, 0, w, h) that faces into the
// page: filled, then its arc (not the chord) one logical pixel wide. The
// painter's own arcs are circular, so the glow is rasterised here.
void paintHalfEllipseGlow(paint::OffScreen& image, int boxX, int w, int h, bool leftHalf) {
    const adt::SharedPtr<SdlSurface>& holder = image.surface();
    SDL_Surface* surface = holder ? holder->surface() : nullptr;
    if (!surface || w <= 0 || h <= 0) return;
    const double s = image.pixelScale();
    const double cx = (boxX + w / 2.0 - image.originX()) * s, cy = (h / 2.0 - image.originY()) * s;
    const double rx = w * s / 2.0, ry = h * s / 2.0;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int py = 0; py < surface->h; ++py) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + size_t(py) * size_t(surface->pitch);
        for (int px = 0; px < surface->w; ++px) {
            const double x = px + 0.5 - cx, y = py + 0.5 - cy;
            if (leftHalf ? x > 0 : x < 0) continue;
            const double v = (x * x) / (rx * rx) + (y * y) / (ry * ry);
            // Distance to the ellipse, to first order.
            const double gx = 2 * x / (rx * rx), gy = 2 * y / (ry * ry);
            const double grad = std::sqrt(gx * gx + gy * gy);
            const double distance = grad > 0 ? (v - 1) / grad : -rx;
            uint8_t* p = row + size_t(px) * 4;
            if (v <= 1) blendGlowPixel(p, Slider::kGlowFill, Slider::kGlowFillAlpha);
            if (std::fabs(distance) <= s / 2) blendGlowPixel(p, Slider::kGlowEdge, Slider::kGlowEdgeAlpha);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace

Slider::Slider() = default;

Slider::~Slider() {
    unbind();
    _effectImage.reset();
}

void Slider::unbind() {
    _slides = nullptr;
    _active = false;
    _kind = kNone;
    Fl::remove_timeout(&Slider::animationTimer, this);
    // With its timer gone nothing would ever clear the flag, and every later
    // drag would be swallowed.
    _animating = false;
}

void Slider::stop() {
    if (_animating) return;
    if (_active && _kind != kNone) {
        _effectImage.reset();
        requestSlideRedraw();
    }
    _active = false;
    _kind = kNone;
    Fl::remove_timeout(&Slider::animationTimer, this);
}

void Slider::invalidateEffect() {
    _effectImage.reset();
    requestSlideRedraw();
}

int Slider::handleEvent(int event) {
    switch (event) {
        case FL_RELEASE:
            if (!_active) return 0;
            _stamp = Fl::frame_time;
            _speedDivisor = 0;
            _releaseDistance = std::abs(_currentX - _startX);
            if (_kind != kNone) animationStep();
            return 1;
        case FL_DRAG:
            return dragUpdate() ? 1 : 0;
        default:
            return 0;
    }
}

bool Slider::dragUpdate() {
    if (_animating) return true;
    _stamp = Fl::frame_time;
    bool started = false;
    if (!_active) {
        if (!_slides || !_slides->currentSlide()) {
            stop();
            return false;
        }
        int x = 0, y = 0, w = 0, h = 0;
        _slides->slideArea(x, y, w, h);
        // The screen as the toolkit holds it, in device pixels.
        const int screenW = Fl::window_pixel_w, screenH = Fl::window_pixel_h;
        const bool usable =
            w > 4 && h > 4 && x + w > 4 && screenW - x > 4 && y + h > 4 && screenH - y > 4;
        if (!usable) {
            stop();
            return false;
        }
        _areaX = x;
        _areaY = y;
        _areaW = w;
        _areaH = h;
        _startX = _currentX = Fl::event_x();
        _startY = _currentY = Fl::event_y();
        _pullCount = 0;
        _active = true;
        started = true;
    }

    const int px = Fl::event_x(), py = Fl::event_y();
    if (px == _currentX) {
        _currentY = py;
        Fl_Widget* page = _slides ? _slides->currentSlide() : nullptr;
        if (page && passSlideDragUp(page, FL_DRAG)) return true;
        return started;
    }

    const int32_t direction = px < _currentX ? kPullLast : kPullFirst;
    if (direction == _kind) {
        // The pull continues outward: the glow grows.
        _startX = px;
        if (_pullCount < kMaxPull) {
            ++_pullCount;
            invalidateEffect();
        } else {
            _pullCount = kMaxPull;
        }
    } else {
        _pullCount = 0;
    }
    _currentX = px;
    _currentY = py;
    if (_pullCount != 0) return true;

    int32_t kind = _kind;
    if (px < _startX) {
        if (_slides && _slides->nextSlide()) {
            kind = kToNext;
        } else {
            kind = kPullLast;
            _startX = _currentX;
            _pullCount = std::max(_pullCount, 1);
        }
    } else if (px > _startX) {
        if (_slides && _slides->previousSlide()) {
            kind = kToPrevious;
        } else {
            kind = kPullFirst;
            _startX = _currentX;
            _pullCount = std::max(_pullCount, 1);
        }
    }
    if (kind != _kind) {
        _kind = kind;
        invalidateEffect();
    }
    return true;
}

void Slider::animationTimer(void* data) {
    static_cast<Slider*>(data)->animationStep();
}

void Slider::animationStep() {
    double delay;
    if (_speedDivisor < kSpeedDivisorStep) {
        _speedDivisor = kSpeedDivisorStep;
        delay = 0;
    } else {
        _speedDivisor = std::min(_speedDivisor + kSpeedDivisorStep, kSpeedDivisorMax);
        delay = kSlideDelay;
    }
    const uint32_t elapsed = Fl::frame_time - _stamp;
    _animating = false;
    invalidateEffect();

    const int32_t d = _currentX - _startX;
    const int32_t X = _areaX, W = _areaW;
    const int32_t moved = slideDistance(W, elapsed, _speedDivisor);
    // A slow start still moves: at most one pixel per step early on.
    auto stepOf = [this](int32_t step) { return step <= 0 && _speedDivisor <= 15000 ? 1 : step; };

    switch (_kind) {
        case kPullFirst:
        case kCurrentOnly:
        case kPullLast:
        case kCurrentOnly2:
            if (_pullCount > 0) {
                --_pullCount;
                _animating = true;
                Fl::repeat_timeout(kGlowDelay, &Slider::animationTimer, this);
            } else {
                stop();
            }
            return;
        case kToPrevious: {
            const int32_t p = X + d;
            if (p >= X + W) {
                if (_slides) _slides->slideCurrent(_slides->previousSlide());
                stop();
                return;
            }
            if (p >= X + W / 4) {
                const int32_t step = stepOf(std::abs(d) + moved - _releaseDistance);
                if (p + step > X + W) _currentX = _startX + W;
                else _currentX += step;
            } else if (p > X) {
                const int32_t back = stepOf(moved + _releaseDistance - std::abs(d));
                if (p - back < X) _currentX = _startX;
                else _currentX -= back;
            } else {
                stop();
                return;
            }
            break;
        }
        case kToNext: {
            const int32_t r = X + W + d;
            if (r <= X) {
                if (_slides) _slides->slideCurrent(_slides->nextSlide());
                stop();
                return;
            }
            if (r <= X + 3 * W / 4) {
                const int32_t step = stepOf(std::abs(d) + moved - _releaseDistance);
                if (r - step < X) _currentX = _startX - W;
                else _currentX -= step;
            } else {
                if (r >= X + W - 2) {
                    stop();
                    return;
                }
                const int32_t back = stepOf(moved + _releaseDistance - std::abs(d));
                if (r + back > X + W) _currentX = _startX;
                else _currentX += back;
            }
            break;
        }
        default:
            stop();
            return;
    }
    _animating = true;
    Fl::repeat_timeout(delay, &Slider::animationTimer, this);
}

void Slider::slideProgress(double& towardPrevious, double& towardNext) const {
    towardPrevious = towardNext = 0;
    if (!(_active || _animating) || _areaW <= 0) return;
    const double share = std::min(double(std::abs(_currentX - _startX)) / _areaW, 1.0);
    if (_kind == kToPrevious) towardPrevious = share;
    else if (_kind == kToNext) towardNext = share;
}

bool Slider::drawSlideEffect() {
    if (!_active || !_slides) return false;
    Fl_Widget* current = _slides->currentSlide();
    switch (_kind) {
        case kPullFirst:
        case kPullLast:
            if (current) _slides->drawSlide(current);
            drawEdgeGlow(_kind == kPullLast);
            return true;
        case kCurrentOnly:
        case kCurrentOnly2:
            if (current) _slides->drawSlide(current);
            return true;
        case kToPrevious:
        case kToNext: {
            const int x = _areaX + (_currentX - _startX);
            drawSlideAt(current, x, _areaY);
            if (_kind == kToPrevious) drawSlideAt(_slides->previousSlide(), x - _areaW, _areaY);
            else drawSlideAt(_slides->nextSlide(), x + _areaW, _areaY);
            return true;
        }
        case kToPreviousVert:
        case kToNextVert: {
            const int y = _areaY + (_currentY - _startY);
            drawSlideAt(current, _areaX, y);
            if (_kind == kToPreviousVert) drawSlideAt(_slides->previousSlide(), _areaX, y - _areaH);
            else drawSlideAt(_slides->nextSlide(), _areaX, y + _areaH);
            return true;
        }
        default:
            return false;
    }
}

void Slider::drawSlideAt(Fl_Widget* page, int x, int y) {
    if (!page) return;
    // The page moves for this one drawing without its parent hearing of it,
    // and gets its place and visibility back whatever the drawing does.
    struct RestorePage {
        Fl_Resize_Record saved;
        bool wasVisible;
        ~RestorePage() {
            Fl_Widget::resize_detached(saved);
            if (!wasVisible) saved.widget->clear_visible();
        }
    } restore{{page, page->x(), page->y(), page->w(), page->h()}, page->visible()};
    page->set_visible();
    Fl_Widget::resize_detached({page, x, y, _areaW, _areaH});
    _slides->drawSlide(page);
}

void Slider::drawEdgeGlow(bool rightEdge) {
    const int a = kGlowStep * _pullCount;
    if (a <= 0 || _areaH <= 1) return;
    if (_effectImage && _effectImage->pixelScale() != Fl::pixel_scale) _effectImage.reset();
    if (!_effectImage) {
        paint::OffScreenCapture capture(_effectImage, 0, 0, a + 2, _areaH + 2);
        if (!capture.installed()) return;
        paintHalfEllipseGlow(*_effectImage, rightEdge ? 0 : -a / 2, a, _areaH - 1, rightEdge);
        capture.end();
    }
    if (!_effectImage) return;
    const int x = rightEdge ? _areaX + _areaW - a / 2 : _areaX;
    const int y = _areaY - 1;
    paint::Painter* painter = paint::activePainter;
    if (painter && !painter->usesGl && _effectImage->surface()) painter->drawImage(_effectImage->surface(), x, y);
    else _effectImage->drawTexture(x, y);
}

}  // namespace gui
