// Reading a rich text into runs: tags switch styles and start runs, font
// tags give size, face and colours, <br> starts lines and <img> adds list
// icons. Tags and attribute values are read from a lower-case copy, run
// texts from the text itself.
#include <cstdlib>
#include <cstring>

#include "gui/fltk/Enumerations.h"
#include "gui/paint/paint_font.h"
#include "gui/gui_colors.h"
#include "gui/rich_text.h"

namespace gui {

namespace {

struct RichTextColourName {
    const char* name;
    unsigned colour;
};
// Toolkit colours (0xRRGGBB00) of the names font tags may use.
constexpr RichTextColourName kRichTextColourNames[] = {
    {"red", 0xFF000000},    {"black", 0},           {"blue", 0x0000FF00},  {"green", 0x00800000},
    {"aqua", 0x7FFFD400},   {"yellow", 0xFFFF0000}, {"white", 0xFFFFFF00}, {"maroon", 0x80000000},
    {"lime", 0x32CD3200},   {"silver", 0xC0C0C000}, {"gray", 0x80808000},  {"olive", 0x80800000},
    {"navy", 0x00008000},   {"purple", 0x9370D800}, {"teal", 0x00808000},
};

// Counters of the open style tags.
enum RichTextCount { CountBold = 0, CountItalic = 1, CountUnderline = 2, CountSu = 3 };

bool isRichTagLetter(char c) {
    return c == 'b' || c == 'f' || c == 'h' || c == 'i' || c == 's' || c == 'u';
}

bool richStartsWith(const std::string& s, size_t at, const char* prefix) {
    return s.compare(at, std::strlen(prefix), prefix) == 0;
}

// Where find occurs in s from `from` and before `limit`; npos otherwise.
size_t richFindBefore(const std::string& s, const char* find, size_t from, size_t limit) {
    const size_t at = s.find(find, from);
    return at < limit ? at : std::string::npos;
}

// An attribute value after its "=": an optional quote, then up to the
// closing quote, or (unquoted) up to a blank or the tag's end.
std::string richAttributeValue(const std::string& lower, size_t at) {
    char quote = 0;
    if (at < lower.size() && (lower[at] == '"' || lower[at] == '\'')) quote = lower[at++];
    size_t end = at;
    while (end < lower.size()) {
        const char c = lower[end];
        if (quote ? c == quote : (c == '"' || c == '\'' || c == ' ' || c == '>')) break;
        ++end;
    }
    return lower.substr(at, end - at);
}

int richHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#rrggbb" or a colour name; six hexadecimal digits are needed.
unsigned richColourValue(const std::string& value) {
    if (!value.empty() && value[0] == '#') {
        unsigned rgb = 0;
        for (size_t i = 1; i <= 6; ++i) {
            const int d = i < value.size() ? richHexDigit(value[i]) : -1;
            if (d < 0) return 0;
            rgb = rgb << 4 | unsigned(d);
        }
        return rgb << 8;
    }
    return richTextColourByName(value);
}

// The C library's text-to-integer reading, without its overflow.
int richAtoi(const std::string& s, size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    bool negative = false;
    if (at < s.size() && (s[at] == '-' || s[at] == '+')) negative = s[at++] == '-';
    long long v = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
        v = v * 10 + (s[at++] - '0');
        if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    }
    return int(negative ? -v : v);
}

}  // namespace

unsigned richTextColourByName(const std::string& lowerName) {
    const char* name = lowerName.c_str();
    if (richStartsWith(lowerName, 0, "cl")) name += 2;
    for (const RichTextColourName& entry : kRichTextColourNames)
        if (std::strcmp(entry.name, name) == 0) return entry.colour;
    return 0;
}

bool isHtmlText(const char* text) {
    if (!text) return false;
    const char* open = std::strchr(text, '<');
    return open && std::strchr(open, '>');
}

SimpleHTMLRender::SimpleHTMLRender() {
    if (Font::table()) _size = Font::fromIndex(0)->size();
}

SimpleHTMLRender::~SimpleHTMLRender() = default;

void SimpleHTMLRender::clearItems() {
    _runs.clear();
    _placed.clear();
    _openFontTags.clear();
    _text.Clear();
    _hasBreaks = false;
    _parsed = false;
    _boxWidth = _boxHeight = 0;
    _textWidth = _textHeight = 0;
    _lineHeight = 0;
    _lineCount = 1;
    _inactive = false;
    _dirty = true;
    _align = kDefaultAlign;
}

void SimpleHTMLRender::setText(const adt::LongString& text) {
    clearItems();
    _text = text;
    parse();
}

void SimpleHTMLRender::resolveFontAttributes(const std::string& lower, HTMLRenderItem& run) const {
    // Innermost first; the first tag that gives an attribute wins it.
    for (size_t k = _openFontTags.size(); k-- > 0;) {
        const size_t tag = size_t(_openFontTags[k]);
        size_t limit = lower.size();
        const size_t close = lower.find("</font>", tag);
        if (close != std::string::npos) limit = close;
        const size_t next = lower.find("<font", tag + 1);
        if (next != std::string::npos && next < limit) limit = next;

        size_t at;
        if (!(run.flags & HTMLRenderItem::SizeGiven) &&
            (at = richFindBefore(lower, "size=", tag, limit)) != std::string::npos) {
            const std::string value = richAttributeValue(lower, at + 5);
            const int n = richAtoi(value, 0);
            static constexpr int kHtmlSizes[] = {8, 10, 12, 14, 16};
            run.size = uint8_t(n >= 1 && n <= 5 ? kHtmlSizes[n - 1] : n);
            run.flags |= HTMLRenderItem::SizeGiven;
        }
        if (!(run.flags & HTMLRenderItem::FaceGiven) &&
            (at = richFindBefore(lower, "face=", tag, limit)) != std::string::npos) {
            run.faceName = richAttributeValue(lower, at + 5);
            run.face = run.faceName;
            run.flags |= HTMLRenderItem::FaceGiven;
        }
        if (!(run.flags & HTMLRenderItem::ColourGiven) &&
            (at = richFindBefore(lower, " color=", tag, limit)) != std::string::npos) {
            run.textColour = richColourValue(richAttributeValue(lower, at + 7));
            run.flags |= HTMLRenderItem::ColourGiven;
        }
        if (!(run.flags & HTMLRenderItem::BackgroundGiven) &&
            (at = richFindBefore(lower, "bgcolor=", tag, limit)) != std::string::npos) {
            run.backgroundColour = richColourValue(richAttributeValue(lower, at + 8));
            run.flags |= HTMLRenderItem::BackgroundGiven;
        }
    }
}

void SimpleHTMLRender::startRun(const std::string& lower, int counts[4]) {
    auto run = std::make_unique<HTMLRenderItem>();
    if (Font::table()) {
        const Font* base = Font::fromIndex(0);
        run->face = base->name();
        run->size = uint8_t(base->size());
        run->style = uint8_t(base->style());
    }
    if (counts[CountBold] > 0) run->flags |= HTMLRenderItem::Bold;
    if (counts[CountItalic] > 0) run->flags |= HTMLRenderItem::Italic;
    if (counts[CountUnderline] > 0) run->flags |= HTMLRenderItem::Underline;
    if (counts[CountSu] > 0) run->flags |= HTMLRenderItem::InsideSu;
    resolveFontAttributes(lower, *run);
    _runs.push_back(std::move(run));
}

void SimpleHTMLRender::parse(bool noLayout) {
    if (_parsed) return;
    // Line feeds are line breaks.
    std::string text;
    text.reserve(size_t(_text.Length()));
    for (int i = 0; i < _text.Length(); ++i) {
        if (_text.c_str()[i] == '\n') text += " <br>";
        else text += _text.c_str()[i];
    }
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');

    int counts[4] = {0, 0, 0, 0};
    _openFontTags.clear();
    startRun(lower, counts);
    bool inTag = false, pendingBreak = false;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (inTag) {
            if (c != '>') continue;
            inTag = false;
            if (i + 1 >= n) continue;
            startRun(lower, counts);
            if (pendingBreak) {
                pendingBreak = false;
                _runs.back()->flags |= HTMLRenderItem::LineStart;
                startRun(lower, counts);
            }
            continue;
        }
        const bool closing = c == '<' && i + 2 < n && lower[i + 1] == '/' && isRichTagLetter(lower[i + 2]);
        const bool opening = c == '<' && i + 1 < n && isRichTagLetter(lower[i + 1]);
        if (!opening && !closing) {
            _runs.back()->text += c;
            continue;
        }
        inTag = true;
        if (closing) {
            auto drop = [&](int which) { counts[which] = counts[which] > 0 ? counts[which] - 1 : 0; };
            switch (lower[i + 2]) {
                case 'b': drop(CountBold); break;
                case 'i': drop(CountItalic); break;
                case 'u': drop(CountUnderline); break;
                case 's': drop(CountSu); break;
                case 'f':
                    if (!_openFontTags.empty()) _openFontTags.pop_back();
                    break;
                default: break;
            }
            continue;
        }
        if (richStartsWith(lower, i, "<b>")) ++counts[CountBold];
        else if (richStartsWith(lower, i, "<i>")) ++counts[CountItalic];
        else if (richStartsWith(lower, i, "<u>")) ++counts[CountUnderline];
        else if (richStartsWith(lower, i, "<su")) ++counts[CountSu];
        else if (richStartsWith(lower, i, "<fo")) _openFontTags.push_back(int(i));
        else if (richStartsWith(lower, i, "<br")) {
            pendingBreak = true;
            _hasBreaks = true;
        } else if (richStartsWith(lower, i, "<im")) {
            // The icon is a run of its own, at once; reading goes on at the
            // tag's ">". Without one the rest of the text is dropped.
            const size_t end = lower.find('>', i);
            startRun(lower, counts);
            HTMLRenderItem& icon = *_runs.back();
            icon.flags |= HTMLRenderItem::ListIcon;
            const size_t src = richFindBefore(lower, "src=", i, end);
            if (src != std::string::npos) {
                size_t at = src + 4;
                if (at < n && (lower[at] == '"' || lower[at] == '\'')) ++at;
                if (at < n && lower[at] == 'i') at += 4;
                icon.iconId = at < n ? richAtoi(lower, at) : 0;
            }
            if (end == std::string::npos) break;
            i = end - 1;
        }
    }
    for (auto& run : _runs) {
        if (run->flags & HTMLRenderItem::Bold) run->style |= 1;
        if (run->flags & HTMLRenderItem::Italic) run->style |= 2;
        if (run->flags & HTMLRenderItem::Underline) run->style |= 4;
        if (run->flags & HTMLRenderItem::InsideSu) run->style |= HTMLRenderItem::kSuStyle;
    }
    _parsed = true;
    _dirty = true;
    if (!noLayout) layout();
}

}  // namespace gui
