// A painter that draws nothing and records every slot call with the
// toolkit's colour, alpha, font and clip at that moment.
#pragma once

#include <string>
#include <vector>

#include "gui/paint/paint_painter.h"

class Font;

namespace guitest {

struct PainterCall {
    std::string slot;
    std::vector<int> ints;
    std::vector<double> reals;
    std::string text;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    Font* font = nullptr;
    bool clipped = false;
    SDL_Rect clip{};

    // "slot(ints; reals; "text") #rrggbb/aa clip=x,y,w,h"
    std::string describe() const;
};

class RecordingPainter : public paint::Painter {
public:
    void drawVertices(int mode, paint::Points points, int count, int dx, int dy) override;
    void drawPoint(int x, int y) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawPolyline(paint::Points points, int count) override;
    void drawLines(paint::Points points, int count) override;
    void drawLineArray(const adt::Array<SDL_Point>& points) override;
    void drawLoop(paint::Points points, int count) override;
    void drawRect(paint::Rect rect) override;
    void fillRect(paint::Rect rect) override;
    void fillGradientRect(paint::Rect rect) override;
    void drawGradientFrame(paint::Rect rect) override;
    void fillShadedTriangle(int x1, int y1, int colour1, int alpha1, int x2, int y2, int colour2, int alpha2,
                            int x3, int y3, int colour3, int alpha3) override;
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void fillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void drawArc(int x, int y, int w, int h, double start, double sweep, bool pie) override;
    void drawImagePart(paint::Image image, int x, int y, int sx, int sy, int w, int h) override;
    void drawImageScaled(paint::Image image, int x, int y, int w, int h) override;
    void drawImageRotated(paint::Image image, int x, int y, int angle) override;
    void drawTextRotated(int angle, const char* text, int length, int x, int y) override;
    void drawText(const char* text, int length, int x, int y) override;
    void setClip(int x, int y, int w, int h) override;
    void clearClip() override;

    std::vector<PainterCall> calls;
    // Every call described, one per line.
    std::string log() const;
    // The calls of one slot.
    std::vector<PainterCall> of(const std::string& slot) const;

private:
    PainterCall& record(const char* slot, std::vector<int> ints, std::vector<double> reals = {},
                        std::string text = {});
    static std::vector<int> points(paint::Points points, int count);
    bool _clipped = false;
    SDL_Rect _clip{};
};

}  // namespace guitest
