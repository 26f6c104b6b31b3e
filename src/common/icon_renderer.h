// Qumo vector icons: a small text description (styles, paths, shapes in a
// 64 x 64 unit space) parsed once and rendered at any square size.
#pragma once

#include <cstdint>

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"

class QumoRenderer {
public:
    // A 2-D affine matrix: x' = sx*x + shx*y + tx, y' = shy*x + sy*y + ty.
    struct Transform {
        double sx = 0, shy = 0, shx = 0, sy = 0, tx = 0, ty = 0;
    };

    // One transformer as the description states it; the drawing side is
    // made from it when the shape is added.
    class Transformer {
    public:
        enum Kind : int32_t { Affine = 0, Perspective = 1, Contour = 2, Stroke = 3 };
        explicit Transformer(int32_t kind) : kind(kind) {}
        virtual ~Transformer() = default;
        int32_t kind;
    };
    class AffineTransformer : public Transformer, public Transform {
    public:
        AffineTransformer() : Transformer(Affine) {}
    };
    class PerspectiveTransformer : public Transformer {
    public:
        PerspectiveTransformer() : Transformer(Perspective) {}
        double sx = 0, shy = 0, w0 = 0, shx = 0, sy = 0, w1 = 0, tx = 0, ty = 0, w2 = 0;
    };
    class ContourTransformer : public Transformer {
    public:
        ContourTransformer() : Transformer(Contour) {}
        double width = 0;
        int32_t lineJoin = 0;
        uint8_t miterLimit = 0;
    };
    class StrokeTransformer : public Transformer {
    public:
        StrokeTransformer() : Transformer(Stroke) {}
        double width = 0;
        int32_t lineJoin = 0;
        int32_t lineCap = 0;
        uint8_t miterLimit = 0;
    };

    // What the parser collected for one shape.
    struct ShapeDescription {
        adt::LongString style;
        adt::Array<adt::LongString> paths;
        uint8_t hinting = 0;
        bool hasTransform = false;
        Transform transform;
        bool hasTranslation = false;
        double translation[2] = {0, 0};
        bool hasLod = false;
        double lod[2] = {0, 4};
        adt::Array<adt::UniquePtr<Transformer>> transformers;
    };

    class Internal;

    QumoRenderer();
    virtual ~QumoRenderer();
    QumoRenderer(const QumoRenderer&) = delete;
    QumoRenderer& operator=(const QumoRenderer&) = delete;

    // Adds one description to the model. False at the first error; what was
    // read before it stays.
    bool parse(adt::StringView text);
    // Clears size x size premultiplied B, G, R, A pixels and draws every
    // shape; a negative stride stores the rows bottom-up. A description
    // whose drawing takes more than the work limit is drawn only as far as
    // the limit reaches: false, renderErrorText() says why, and the first
    // such render of a renderer writes it to the log.
    bool render(void* pixels, int size, int stride);
    // Empty after a render that drew everything.
    const adt::LongString& renderErrorText() const { return _renderErrorText; }
    // What the log line of a refused render calls the icon.
    void setName(const adt::LongString& name) { _name = name; }
    const adt::LongString& name() const { return _name; }

    // Where the last parse stopped: the byte offset in its text (-1 after a
    // parse without error) and a text naming line, column and cause.
    int errorOffset() const { return _errorOffset; }
    const adt::LongString& errorText() const { return _errorText; }

    Internal& internal() { return *_internal; }
    const Internal& internal() const { return *_internal; }

private:
    adt::UniquePtr<Internal> _internal;
    int _errorOffset = -1;
    adt::LongString _errorText;
    adt::LongString _name;
    adt::LongString _renderErrorText;
    bool _renderErrorLogged = false;
};
