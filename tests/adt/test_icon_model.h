// A canonical text of a parsed icon model, for comparisons with fixture
// files. Numbers print with six decimals; styles and paths by name.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/icon_renderer_internal.h"

namespace icontest {

inline std::string number(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.6f", v);
    std::string s = b;
    if (s == "-0.000000") s = "0.000000";
    return s;
}

inline std::string matrix(const agg::trans_affine& m) {
    return "[" + number(m.sx) + " " + number(m.shy) + " " + number(m.shx) + " " + number(m.sy) + " " +
           number(m.tx) + " " + number(m.ty) + "]";
}

inline std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

inline std::string dumpModel(QumoRenderer::Internal& model) {
    using Internal = QumoRenderer::Internal;
    std::vector<std::string> styles, paths;
    model.styles.forEach([&](const adt::UniquePtr<Internal::Style>& s) {
        std::string line = "style " + std::string(s->name.c_str());
        if (!s->gradient) {
            line += " color " + hex(s->color);
        } else {
            line += " gradient " + std::to_string(s->gradient->type) + " matrix " + matrix(*s->gradient) +
                    " stops";
            for (const auto& stop : s->gradient->stops)
                line += " " + hex(stop.color) + "@" + number(stop.offset);
        }
        styles.push_back(line);
    });
    model.paths.forEach([&](const adt::UniquePtr<Internal::Path>& p) {
        std::string line = "path " + std::string(p->name.c_str()) + " closed " + std::to_string(p->closed);
        for (const auto& pt : p->points) {
            line += " [" + number(pt.x) + " " + number(pt.y);
            if (!pt.plain)
                line += " " + number(pt.inX) + " " + number(pt.inY) + " " + number(pt.outX) + " " +
                        number(pt.outY);
            line += "]";
        }
        paths.push_back(line);
    });
    std::sort(styles.begin(), styles.end());
    std::sort(paths.begin(), paths.end());
    std::string out;
    for (const auto& s : styles) out += s + "\n";
    for (const auto& p : paths) out += p + "\n";
    for (const auto& holder : model.shapes) {
        const Internal::Shape& shape = *holder;
        out += "shape " + std::string(shape.style->name.c_str()) + " paths";
        for (const Internal::Path* p : shape.paths) out += " " + std::string(p->name.c_str());
        out += " hinting " + std::to_string(shape.hinting) + " matrix " + matrix(shape) + " lod " +
               number(shape.lodMin) + " " + number(shape.lodMax) + " transformers";
        for (const auto& t : shape.transformers) {
            if (auto* a = dynamic_cast<const Internal::AffineTransformer*>(t.get())) {
                out += " affine" + matrix(a->matrix());
            } else if (auto* p = dynamic_cast<const Internal::PerspectiveTransformer*>(t.get())) {
                const auto& m = p->matrix();
                out += " perspective[" + number(m.sx) + " " + number(m.shy) + " " + number(m.w0) + " " +
                       number(m.shx) + " " + number(m.sy) + " " + number(m.w1) + " " + number(m.tx) + " " +
                       number(m.ty) + " " + number(m.w2) + "]";
            } else if (auto* c = dynamic_cast<const Internal::ContourTransformer*>(t.get())) {
                out += " contour[" + number(c->width()) + " " + std::to_string(c->lineJoin()) + " " +
                       std::to_string(c->miterLimit()) + "]";
            } else if (auto* s = dynamic_cast<const Internal::StrokeTransformer*>(t.get())) {
                out += " stroke[" + number(s->width()) + " " + std::to_string(s->lineJoin()) + " " +
                       std::to_string(s->lineCap()) + " " + std::to_string(s->miterLimit()) + "]";
            }
        }
        out += "\n";
    }
    return out;
}

}  // namespace icontest
