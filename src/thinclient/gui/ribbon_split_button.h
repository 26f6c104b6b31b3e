// The ribbon's command button: an image, a caption and an optional drop-down
// arrow, stacked (large button) or side by side (small button). With an
// arrow callback it splits into a button part (the image) and an arrow part
// (caption and arrow), each with its own hover and pressed look, tooltip and
// callback.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/fltk/Fl_Button.h"
#include "gui/gui_widget.h"
#include "gui/paint/gui_sdl_surface.h"
#include "gui/style_button.h"

namespace gui {

// A part's rectangle (left, top, right, bottom); empty means the part is
// absent.
struct SplitButtonRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const SplitButtonRect&) const = default;

    // Indices into SplitButtonRects.
    enum Index : int { ImageRect = 0, TextRect = 1, ArrowRect = 2 };
};

// The image, text and arrow rectangles of a layout, relative to the
// button's origin.
struct SplitButtonRects {
    SplitButtonRect rects[3];

    SplitButtonRect& operator[](int i) { return rects[i]; }
    const SplitButtonRect& operator[](int i) const { return rects[i]; }
    bool operator==(const SplitButtonRects&) const = default;
};

// Arrow directions in the flags' low bits, as the arrow painter takes them.
enum class ArrowType : uint8_t { atNone = 0, atLeft = 1, atRight = 2, atUp = 3, atDown = 4 };

// Icon size class of a button image: 0..6 measure 16 to 256 pixels.
using ImageSize = int;

// A ribbon command button, optionally split into a button and an arrow part.
class SplitButton : public TextWidget<Fl_Button> {
public:
    enum class LayoutType : uint8_t { Vertical = 1, Horizontal = 2 };
    enum class ImageSource : uint8_t { ImageId = 0, Surface = 1 };
    enum State : uint8_t {
        Idle = 0,
        ButtonHover = 1,
        ButtonPressed = 2,
        ArrowHover = 4,
        ArrowPressed = 8,
    };
    enum Flags : uint16_t {
        kArrowDirectionMask = 0x07,
        kAutoSize = 0x08,
        kOwnsArrowTooltip = 0x20,
        kToggleOnButtonPart = 0x40,
        kToggleOnArrowPart = 0x80,
        kSurfaceInDevicePixels = 0x100,
    };
    struct ArrowInfo {
        ArrowType arrowDirection = ArrowType::atNone;
        int arrowSize = 0;
    };

    // At (0, 0), 100 x 26, box 2, paddings 2 and 2, auto-size with the
    // toggle on the button part; the label is copied.
    SplitButton(const char* label, LayoutType layoutType);
    ~SplitButton() override;

    LayoutType layoutType() const { return _layoutType; }
    ImageSource imageSource() const { return _imageSource; }
    int imageId() const { return _imageId; }
    ImageSize imageSize() const { return _imageSize; }
    const adt::SharedPtr<SdlSurface>& imageSurface() const { return _imageSurface; }
    void imageId(int id);
    void imageSize(ImageSize size);
    void imageSurface(adt::SharedPtr<SdlSurface> surface);
    void imageSource(ImageSource source);

    bool hasImage() const;
    int imageWidth() const;
    int imageHeight() const;

    ArrowInfo arrowInfo() const { return {ArrowType(_flags & kArrowDirectionMask), _arrowSize}; }
    void arrowInfo(ArrowInfo info);
    int minArrowBoxSize() const;
    int arrowBoxOffset() const;
    uint32_t arrowColor() const { return _arrowColor; }
    void arrowColor(uint32_t colour);

    // The arrow part's callback: set, the button is split in two parts.
    void arrowCallback(Fl_Callback* callback, void* userData = nullptr);
    Fl_Callback* arrowCallback() const { return _arrowCallback; }
    bool isSplit() const { return _arrowCallback != nullptr; }
    // A copy is kept and freed with the button.
    void arrowTooltip(const char* text);
    const char* arrowTooltip() const { return _arrowTooltip; }

    uint16_t flags() const { return _flags; }
    // The flags other than the arrow direction (kept).
    void setFlags(uint16_t flags);
    bool autoSize() const { return _flags & kAutoSize; }

    const adt::SharedPtr<ButtonStyle>& style() const { return _style; }
    void style(adt::SharedPtr<ButtonStyle> style);
    const ButtonStyle& currentStyle() const { return _style ? *_style : ButtonStyle::instance(); }

    const SplitButtonRects& rects() const { return _rects; }
    State state() const { return _state; }
    void setState(State state);
    bool idle() const { return _state == Idle; }

    // The natural size of the content.
    void calculateSplitButtonSize(int& w, int& h);
    // The rectangles of the chosen layout: the content layout with
    // contentSizing, else the parts sharing the current size.
    SplitButtonRects calculateButtonRects(bool contentSizing);
    // Drops the rectangles and asks for a new layout (at once without
    // auto-size).
    void relayoutButton();

    // The state to draw: a set toggle adds its part's pressed look.
    State actualState() const;
    const char* actualTooltip() const;
    // The pressed state of the part the toggle belongs to.
    State necessaryForToggleButtonPart() const;
    // Runs the callback of the part in the current state.
    void doCallback();

    // Virtual operations added to the toolkit's.
    void setClientSize(int w, int h) override;
    virtual SplitButtonRect textRect() const;
    virtual SplitButtonRect arrowRect() const;
    virtual void resetState();
    virtual void updatePushState();

    // Toolkit operations
    void layout() override;
    void draw() override;
    int handle(int event) override;

    // The pixel scale the layout measures in.
    static int pixelScale();

private:
    void updateHoverState();
    void handleDrag();
    void storeRects(const SplitButtonRects& rects);
    // The image size in logical pixels (device pixels halved with the flag).
    void logicalImageSize(int& w, int& h) const;
    void measureCaption(int& w, int& h) const;
    SplitButtonRects contentLayoutVertical() const;
    SplitButtonRects contentLayoutHorizontal() const;
    SplitButtonRects fitLayoutVertical() const;
    SplitButtonRects fitLayoutHorizontal() const;
    // A part's draw space in window coordinates.
    SplitButtonRect drawSpace(int index) const;
    void drawSplitButtonImage(const SplitButtonRect& space, State state) const;
    void drawSplitButtonText(const SplitButtonRect& space) const;
    void drawSplitButtonArrow(const SplitButtonRect& space) const;
    bool inactiveLook() const { return !active_r(); }

    int32_t _imageId = 0;
    ImageSize _imageSize = 0;
    SplitButtonRects _rects;
    int32_t _arrowSize = 0;
    uint32_t _arrowColor = 0;
    Fl_Callback* _arrowCallback = nullptr;
    void* _arrowUserData = nullptr;
    char* _arrowTooltip = nullptr;
    adt::SharedPtr<ButtonStyle> _style;
    LayoutType _layoutType;
    State _state = Idle;
    uint16_t _flags = kAutoSize | kToggleOnButtonPart;
    ImageSource _imageSource = ImageSource::ImageId;
    adt::SharedPtr<SdlSurface> _imageSurface;
};

}  // namespace gui
