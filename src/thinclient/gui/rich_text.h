// The rich-text renderer of captions, cells, labels and tooltips: a small
// HTML subset (<b>, <i>, <u>, <font size face color bgcolor>, <br>, <img
// src> list icons, <su...>) parsed once into runs, laid out into lines for
// a box and an alignment, and drawn through the toolkit's driver. UI
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adt/adt_strings.h"

namespace gui {

// One run of the text: one font, colour and line.
struct HTMLRenderItem {
    enum Flags : int {
        Bold = 0x1,
        Italic = 0x2,
        Underline = 0x4,
        LineStart = 0x10,
        SizeGiven = 0x20,
        FaceGiven = 0x40,
        ColourGiven = 0x80,
        BackgroundGiven = 0x100,
        ListIcon = 0x200,
        InsideSu = 0x400,
    };
    // The run's extra style bit for text inside a <su...> tag.
    static constexpr uint8_t kSuStyle = 0x10;

    std::string text;
    // The face the font tag named (lower case, as read).
    std::string faceName;
    int flags = 0;
    // The face drawn with: the font tag's, else font-table entry 0's.
    std::string face;
    uint8_t size = 0;
    uint8_t style = 0;
    // 0: the renderer's colour.
    unsigned textColour = 0;
    unsigned backgroundColour = 0xFFFFFF1F;
    int width = 0;
    int height = 0;
    int line = 0;
    int visibleLength = 0;
    int iconId = 0;
};

// Parses, lays out and draws one rich text; a value member of its owner.
class SimpleHTMLRender {
public:
    // Alignment bits (the toolkit's label alignment).
    static constexpr int kAlignTop = 0x01, kAlignBottom = 0x02, kAlignLeft = 0x04, kAlignRight = 0x08,
                         kAlignInside = 0x10, kAlignWrap = 0x80;
    static constexpr int kDefaultAlign = kAlignInside | kAlignTop | kAlignLeft;
    // List icons are drawn 16 x 16.
    static constexpr int kListIconEdge = 16;

    SimpleHTMLRender();
    ~SimpleHTMLRender();
    SimpleHTMLRender(const SimpleHTMLRender&) = delete;
    SimpleHTMLRender& operator=(const SimpleHTMLRender&) = delete;

    // Forgets the text, its runs and the layout.
    void clearItems();
    void setText(const adt::LongString& text);
    // Parses the text once; lays it out unless noLayout.
    void parse(bool noLayout = false);
    // A new colour is only stored; a new font index or size lays out again.
    void setFont(int fontIndex, int size, unsigned colour);
    // *w, *h: the box in, the text's size out.
    void measure(int* w, int* h, int align);
    // Draws the lines in the box; nothing unless parsed and every argument
    // is non-negative.
    void draw(int x, int y, int w, int h, int align, bool inactive);

    const std::vector<std::unique_ptr<HTMLRenderItem>>& runs() const { return _runs; }
    // The pieces of the last layout, in drawing order.
    const std::vector<HTMLRenderItem>& placed() const { return _placed; }
    int textWidth() const { return _textWidth; }
    int textHeight() const { return _textHeight; }
    int lineHeight() const { return _lineHeight; }
    int lineCount() const { return _lineCount; }
    bool hasBreaks() const { return _hasBreaks; }
    bool parsed() const { return _parsed; }
    const adt::LongString& text() const { return _text; }

private:
    struct FontAttributes;
    void startRun(const std::string& lower, int counts[4]);
    void resolveFontAttributes(const std::string& lower, HTMLRenderItem& run) const;
    void layout();
    void cleanAndMergeRuns();
    // Makes the run's font current; its height.
    int applyRunFont(const HTMLRenderItem& run) const;
    void drawLine(int line, int x, int y) const;

    int _fontIndex = 0;
    int _size = 0;
    unsigned _colour = 0xFFFFFF1F;
    bool _hasBreaks = false;
    bool _parsed = false;
    bool _dirty = true;
    int _boxWidth = 0;
    int _boxHeight = 0;
    int _textWidth = 0;
    int _textHeight = 0;
    int _lineHeight = 0;
    int _lineCount = 1;
    bool _inactive = false;
    int _align = kDefaultAlign;
    adt::LongString _text;
    std::vector<std::unique_ptr<HTMLRenderItem>> _runs;
    std::vector<int> _openFontTags;
    std::vector<HTMLRenderItem> _placed;
};

// Whether a caption goes through the renderer: it has a "<" and a ">"
// somewhere after it.
bool isHtmlText(const char* text);

// The toolkit colour of a colour name of font tags ("red", "clred"); 0 for
// a name not in the table.
unsigned richTextColourByName(const std::string& lowerName);

}  // namespace gui
