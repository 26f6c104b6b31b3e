// The library's static text: plain lines or rich text, an optional icon from
// the global image list before it, on the label style's background. An
// auto-size label measures its text in its layout step and resizes itself,
// leaving to its container's layout what the layout owns. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui_widget.h"
#include "rich_text.h"
#include "style_panel.h"

namespace gui {

// Static text with an optional icon; sizes itself to its text on request.
class Label : public TextWidget<Fl_Box> {
public:
    // labelFlags bits.
    // The layout step sizes the widget to its text.
    static constexpr uint8_t kAutoSize = 0x01;
    // The text is rich text for the renderer.
    static constexpr uint8_t kRichText = 0x02;
    // A computed width of 0 is applied as it is.
    static constexpr uint8_t kKeepZeroSize = 0x04;
    // The text is a live figure whose values seldom repeat: its runs are
    // drawn without being kept in the shared text cache.
    static constexpr uint8_t kTransientText = 0x08;

    // Labels take size kind 5 (120 x 20).
    static constexpr int kSizeKind = 5;
    // Inside, top, left.
    static constexpr Fl_Align kDefaultAlign = FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_LEFT;

    // The text is stored as given, not copied (the toolkit's label rule).
    explicit Label(const char* text = nullptr);

    uint8_t labelFlags() const { return _labelFlags; }
    void setLabelFlags(uint8_t flags) { _labelFlags = flags; }
    bool autoSize() const { return (_labelFlags & kAutoSize) != 0; }
    bool richText() const { return (_labelFlags & kRichText) != 0; }
    bool keepZeroSize() const { return (_labelFlags & kKeepZeroSize) != 0; }
    bool transientText() const { return (_labelFlags & kTransientText) != 0; }
    // Turns rich text on or off; the render parses the label text anew.
    void setRichText(bool on);

    int imageId() const { return _imageId; }
    int imageSize() const { return _imageSize; }
    // Icon id (0 or less: none) and size class 0..6 (16 to 256 pixels).
    void setImage(int id, int sizeClass) {
        _imageId = id;
        _imageSize = sizeClass;
    }

    // Null: the current label style.
    const adt::SharedPtr<LabelStyle>& style() const { return _style; }
    void setStyle(adt::SharedPtr<LabelStyle> style) { _style = std::move(style); }
    const LabelStyle& labelStyle() const { return _style ? *_style : LabelStyle::instance(); }

    // Results of the last auto-size measurement.
    int maxLineWidth() const { return _maxLineWidth; }
    int lineHeight() const { return _lineHeight; }
    int lineCount() const { return _lineCount; }
    SimpleHTMLRender& render() { return _render; }

    // ClientSize: the box, the paddings and the style's paddings.
    int clientLeft() const override;
    int clientTop() const override;
    int nonClientWidth() const override;
    int nonClientHeight() const override;

    // CalcSize: the measured lines, or the whole text in the label font.
    int calcWidth() override;
    int calcHeight() override;

    void layout() override;

protected:
    void draw() override;
    // Draws the plain label text into the client area.
    virtual void drawText();
    // Limits of auto-size, 0 meaning none; the label has none.
    virtual void autoSizeLimits(int& minW, int& minH, int& maxW, int& maxH);

private:
    // Counts the lines of the plain text and measures the widest.
    void measureLines();
    // The plain text in the box with the widget's alignment, skipped when
    // wholly clipped away and clipped to the box on request.
    void drawPlainText(int x, int y, int w, int h);

    int _imageId = 0;
    int _imageSize = 0;
    uint8_t _labelFlags = 0;
    adt::SharedPtr<LabelStyle> _style;
    int _maxLineWidth = 0;
    int _lineHeight = 0;
    int _lineCount = 1;
    SimpleHTMLRender _render;
};

}  // namespace gui
