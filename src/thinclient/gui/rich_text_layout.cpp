// Laying the runs of a rich text out into lines for a box, and drawing the
// lines: runs are cleaned and merged once, then placed as pieces (a run
// that wraps becomes several), so a new box lays the same runs out again.
#include <cmath>
#include <cstring>
#include <strings.h>

#include "gui/fltk/Enumerations.h"
#include "gui/fltk/fl_draw.h"
#include "adt/adt_exception.h"
#include "gui/paint/paint_font.h"
#include "gui/global_image_list.h"
#include "gui/gui_colors.h"
#include "gui/rich_text.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// Control bytes dropped, each run of blanks one blank.
std::string cleanRichRunText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32) continue;
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

bool sameRichRunLook(const HTMLRenderItem& a, const HTMLRenderItem& b) {
    return a.size == b.size && a.style == b.style && strcasecmp(a.face.c_str(), b.face.c_str()) == 0 &&
           a.textColour == b.textColour && a.backgroundColour == b.backgroundColour;
}

// Bytes of the UTF-8 character starting at text[at].
size_t richCharacterBytes(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return at + n <= text.size() ? n : text.size() - at;
}

int richTextWidth(const std::string& text, size_t length) {
    return length ? int(std::lround(fl_width(text.c_str(), int(length)))) : 0;
}

}  // namespace

void SimpleHTMLRender::setFont(int fontIndex, int size, unsigned colour) {
    _colour = colour;
    if (fontIndex == _fontIndex && size == _size) {
        _dirty = false;
        return;
    }
    _fontIndex = fontIndex;
    _size = size;
    _dirty = true;
    layout();
}

int SimpleHTMLRender::applyRunFont(const HTMLRenderItem& run) const {
    if (run.flags & HTMLRenderItem::ListIcon) return kListIconEdge;
    if (!Font::table()) return 0;
    Font* font = Font::fromIndex(_fontIndex);
    std::string face = font->name();
    int size = font->size();
    int style = font->style();
    if (run.face != "system") face = run.face;
    if (run.size != FL_NORMAL_SIZE) size = run.size;
    style |= run.style & (1 | 2 | 4 | HTMLRenderItem::kSuStyle);
    try {
        if (Font* obtained = Font::obtain(face.c_str(), size, style)) font = obtained;
    } catch (const adt::Exception&) {
        // A face that cannot be made draws in the renderer's font.
    }
    fl_font(font->index(), font->size());
    return fl_height();
}

void SimpleHTMLRender::cleanAndMergeRuns() {
    std::vector<std::unique_ptr<HTMLRenderItem>> kept;
    for (auto& run : _runs) {
        run->text = cleanRichRunText(run->text);
        const bool special = run->flags & (HTMLRenderItem::LineStart | HTMLRenderItem::ListIcon);
        if (!special && run->text.empty()) continue;
        if (!special && !kept.empty() && !(kept.back()->flags & HTMLRenderItem::ListIcon) &&
            sameRichRunLook(*kept.back(), *run)) {
            kept.back()->text = cleanRichRunText(kept.back()->text + run->text);
            continue;
        }
        kept.push_back(std::move(run));
    }
    _runs = std::move(kept);
}

void SimpleHTMLRender::layout() {
    if (!_parsed) return;
    _lineCount = 1;
    cleanAndMergeRuns();
    _placed.clear();
    const bool wrap = _align & kAlignWrap;
    int line = 0, lineX = 0;
    bool lineFull = false;
    std::vector<HTMLRenderItem> queue;
    for (const auto& run : _runs) queue.push_back(*run);
    for (size_t q = 0; q < queue.size(); ++q) {
        HTMLRenderItem piece = queue[q];
        const int height = applyRunFont(piece);
        if ((piece.flags & HTMLRenderItem::LineStart) && !_placed.empty()) {
            ++line;
            ++_lineCount;
            lineX = 0;
            lineFull = false;
        }
        piece.line = line;
        piece.height = height;
        if (piece.flags & HTMLRenderItem::ListIcon) {
            piece.width = kListIconEdge;
            piece.visibleLength = 0;
            lineX += piece.width;
            _placed.push_back(piece);
            continue;
        }
        piece.width = richTextWidth(piece.text, piece.text.size());
        piece.visibleLength = lineFull ? 0 : int(piece.text.size());
        bool breakAfter = false;
        if (!lineFull) {
            size_t blankAt = std::string::npos;
            for (size_t at = 0; at < piece.text.size();) {
                const size_t next = at + richCharacterBytes(piece.text, at);
                if (piece.text[at] == ' ' && at > 0 && lineX + richTextWidth(piece.text, at) <= _boxWidth)
                    blankAt = at;
                if (lineX + richTextWidth(piece.text, next) > _boxWidth) {
                    if (!wrap) {
                        piece.visibleLength = int(at);
                        lineFull = true;
                    } else if (blankAt != std::string::npos) {
                        HTMLRenderItem rest = piece;
                        rest.text = piece.text.substr(blankAt + 1);
                        rest.flags &= ~HTMLRenderItem::LineStart;
                        piece.text.resize(blankAt);
                        piece.width = richTextWidth(piece.text, piece.text.size());
                        piece.visibleLength = int(piece.text.size());
                        queue.insert(queue.begin() + std::ptrdiff_t(q) + 1, rest);
                        breakAfter = true;
                    } else {
                        piece.visibleLength = int(at);
                        breakAfter = true;
                    }
                    break;
                }
                at = next;
            }
        }
        lineX += piece.width;
        _placed.push_back(piece);
        if (breakAfter && q + 1 < queue.size()) {
            ++line;
            ++_lineCount;
            lineX = 0;
            lineFull = false;
            // The next run is on the new line already.
            queue[q + 1].flags &= ~HTMLRenderItem::LineStart;
        }
    }

    _lineHeight = 0;
    for (const HTMLRenderItem& piece : _placed) _lineHeight = std::max(_lineHeight, piece.height);
    if (wrap || _hasBreaks) {
        std::vector<int> widths(size_t(_lineCount), 0);
        for (const HTMLRenderItem& piece : _placed) widths[size_t(piece.line)] += piece.width;
        _textWidth = 0;
        for (int w : widths) _textWidth = std::max(_textWidth, w);
        _textHeight = int(std::ceil(_lineHeight * 1.1 * _lineCount));
    } else {
        _textWidth = 0;
        for (const HTMLRenderItem& piece : _placed) _textWidth += piece.width;
        _textHeight = int(std::ceil(_lineHeight * 1.1));
    }
    _dirty = false;
}

void SimpleHTMLRender::measure(int* w, int* h, int align) {
    if (!w || !h) return;
    const bool wrapChanged = (align & kAlignWrap) != (_align & kAlignWrap);
    _align = align;
    if (*w != _boxWidth || *h != _boxHeight || wrapChanged || _dirty) {
        _boxWidth = *w;
        _boxHeight = *h;
        _dirty = true;
        layout();
    }
    *w = _textWidth;
    *h = _textHeight;
}

void SimpleHTMLRender::draw(int x, int y, int w, int h, int align, bool inactive) {
    if (!_parsed || x < 0 || y < 0 || w < 0 || h < 0) return;
    _inactive = inactive;
    int mw = w, mh = h;
    measure(&mw, &mh, align);
    for (int line = 0; line < _lineCount; ++line)
        if ((line + 1) * _lineHeight <= _boxHeight) drawLine(line, x, y);
}

void SimpleHTMLRender::drawLine(int line, int x, int y) const {
    int e = 0;
    for (const HTMLRenderItem& piece : _placed)
        if (piece.line == line) e += piece.width;
    int left;
    if (_align & kAlignLeft) left = x;
    else if (_align & kAlignRight) left = std::max(x, x + _boxWidth - e);
    else left = std::max(x, x + int(std::ceil((_boxWidth - e) / 2.0)));
    int top;
    if (_align & kAlignTop) top = y + _lineHeight * line;
    else if (_align & kAlignBottom) top = y + _boxHeight + _lineHeight * (line - _lineCount);
    else top = y + int(std::ceil((_boxHeight - _lineCount * _lineHeight) / 2.0)) + _lineHeight * line;

    int runX = left;
    for (const HTMLRenderItem& piece : _placed) {
        if (piece.line != line) continue;
        const int runTop = top + _lineHeight - piece.height;
        if (piece.backgroundColour != ::Colors::flNone) {
            fl_color(_inactive ? fl_inactive(piece.backgroundColour) : piece.backgroundColour);
            fl_rectf(runX, runTop, piece.width, piece.height);
        }
        if (piece.flags & HTMLRenderItem::ListIcon) {
            if (runX + kListIconEdge - x <= _boxWidth && runTop + kListIconEdge - y <= _boxHeight)
                drawImageListIcon(piece.iconId, ImageSize16, runX, runTop, _inactive);
        } else if (piece.visibleLength > 0) {
            applyRunFont(piece);
            unsigned colour = piece.textColour;
            if (colour == 0 && _colour != ::Colors::flNone) colour = _colour;
            fl_color(_inactive ? fl_inactive(colour) : colour);
            const std::string visible = piece.text.substr(0, size_t(piece.visibleLength));
            drawText(visible.c_str(), runX, runTop, piece.width, piece.height, 21);
        }
        runX += piece.width;
    }
}

}  // namespace gui
