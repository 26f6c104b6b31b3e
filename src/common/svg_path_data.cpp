#include "common/svg_path_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace svg {

void toArray(const Matrix& m, double out[6]) {
    out[0] = m.sx;
    out[1] = m.shy;
    out[2] = m.shx;
    out[3] = m.sy;
    out[4] = m.tx;
    out[5] = m.ty;
}

// The endpoint arc of the SVG path grammar, as at most four cubic pieces.
void PathBuilder::arcTo(double rx, double ry, double angle, bool large, bool sweep, double x, double y) {
    double x1 = _x, y1 = _y;
    if (x1 == x && y1 == y) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        lineTo(x, y);
        return;
    }
    double phi = angle * kPi / 180;
    double c = std::cos(phi), s = std::sin(phi);
    double dx2 = (x1 - x) / 2, dy2 = (y1 - y) / 2;
    double xp = c * dx2 + s * dy2;
    double yp = -s * dx2 + c * dy2;
    double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
    double den = rx * rx * yp * yp + ry * ry * xp * xp;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * yp / ry;
    double cyp = -coef * ry * xp / rx;
    double cx = c * cxp - s * cyp + (x1 + x) / 2;
    double cy = s * cxp + c * cyp + (y1 + y) / 2;
    auto vectorAngle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double ux = (xp - cxp) / rx, uy = (yp - cyp) / ry;
    double vx = (-xp - cxp) / rx, vy = (-yp - cyp) / ry;
    double theta = vectorAngle(1, 0, ux, uy);
    double delta = vectorAngle(ux, uy, vx, vy);
    if (!sweep && delta > 0) delta -= 2 * kPi;
    if (sweep && delta < 0) delta += 2 * kPi;
    if (!std::isfinite(theta) || !std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        lineTo(x, y);
        return;
    }
    int pieces = std::clamp(int(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)), 1, 4);
    double step = delta / pieces;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double a, double& px, double& py) {
        px = cx + rx * std::cos(a) * c - ry * std::sin(a) * s;
        py = cy + rx * std::cos(a) * s + ry * std::sin(a) * c;
    };
    auto tangent = [&](double a, double& tx, double& ty) {
        tx = -rx * std::sin(a) * c - ry * std::cos(a) * s;
        ty = -rx * std::sin(a) * s + ry * std::cos(a) * c;
    };
    double a = theta;
    for (int i = 0; i < pieces; ++i) {
        double b = a + step;
        double p1x, p1y, p2x, p2y, t1x, t1y, t2x, t2y;
        point(a, p1x, p1y);
        point(b, p2x, p2y);
        tangent(a, t1x, t1y);
        tangent(b, t2x, t2y);
        if (i == pieces - 1) {
            p2x = x;
            p2y = y;
        }
        cubicTo(p1x + k * t1x, p1y + k * t1y, p2x - k * t2x, p2y - k * t2y, p2x, p2y);
        a = b;
    }
}

void ellipse(PathBuilder& b, double cx, double cy, double rx, double ry) {
    b.moveTo(cx + rx, cy);
    b.cubicTo(cx + rx, cy + ry * kKappa, cx + rx * kKappa, cy + ry, cx, cy + ry);
    b.cubicTo(cx - rx * kKappa, cy + ry, cx - rx, cy + ry * kKappa, cx - rx, cy);
    b.cubicTo(cx - rx, cy - ry * kKappa, cx - rx * kKappa, cy - ry, cx, cy - ry);
    b.cubicTo(cx + rx * kKappa, cy - ry, cx + rx, cy - ry * kKappa, cx + rx, cy);
    b.close();
}

bool parsePathData(StringView d, PathBuilder& b) {
    const char* p = d.begin();
    const char* end = d.end();
    char command = 0;
    double lastControlX = 0, lastControlY = 0;
    char lastCommand = 0;
    auto number = [&](double& v) {
        skipSeparators(p, end);
        return readNumber(p, end, v);
    };
    auto flag = [&](bool& v) {
        skipSeparators(p, end);
        if (p < end && (*p == '0' || *p == '1')) {
            v = *p++ == '1';
            return true;
        }
        return false;
    };
    for (;;) {
        skipSeparators(p, end);
        if (p >= end) return true;
        if (std::strchr("MmZzLlHhVvCcSsQqTtAa", *p) && *p) {
            // Path data starts with a move.
            if (!command && *p != 'M' && *p != 'm') return false;
            command = *p++;
        } else if (!command || command == 'Z' || command == 'z') {
            return false;
        }
        bool relative = command >= 'a';
        double ox = relative ? b.x() : 0, oy = relative ? b.y() : 0;
        char upper = char(relative ? command - 32 : command);
        double v[7];
        bool large = false, sweep = false;
        switch (upper) {
            case 'M':
                if (!number(v[0]) || !number(v[1])) return false;
                b.moveTo(ox + v[0], oy + v[1]);
                command = relative ? 'l' : 'L';  // following pairs are lines
                break;
            case 'L':
                if (!number(v[0]) || !number(v[1])) return false;
                b.lineTo(ox + v[0], oy + v[1]);
                break;
            case 'H':
                if (!number(v[0])) return false;
                b.lineTo(ox + v[0], b.y());
                break;
            case 'V':
                if (!number(v[0])) return false;
                b.lineTo(b.x(), oy + v[0]);
                break;
            case 'C':
                for (int i = 0; i < 6; ++i)
                    if (!number(v[i])) return false;
                b.cubicTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
                lastControlX = ox + v[2];
                lastControlY = oy + v[3];
                break;
            case 'S': {
                for (int i = 0; i < 4; ++i)
                    if (!number(v[i])) return false;
                double cx = b.x(), cy = b.y();
                if (lastCommand == 'C' || lastCommand == 'S') {
                    cx = 2 * b.x() - lastControlX;
                    cy = 2 * b.y() - lastControlY;
                }
                b.cubicTo(cx, cy, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                lastControlX = ox + v[0];
                lastControlY = oy + v[1];
                break;
            }
            case 'Q':
                for (int i = 0; i < 4; ++i)
                    if (!number(v[i])) return false;
                b.quadTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                lastControlX = ox + v[0];
                lastControlY = oy + v[1];
                break;
            case 'T': {
                if (!number(v[0]) || !number(v[1])) return false;
                double qx = b.x(), qy = b.y();
                if (lastCommand == 'Q' || lastCommand == 'T') {
                    qx = 2 * b.x() - lastControlX;
                    qy = 2 * b.y() - lastControlY;
                }
                b.quadTo(qx, qy, ox + v[0], oy + v[1]);
                lastControlX = qx;
                lastControlY = qy;
                break;
            }
            case 'A':
                if (!number(v[0]) || !number(v[1]) || !number(v[2]) || !flag(large) || !flag(sweep) ||
                    !number(v[3]) || !number(v[4]))
                    return false;
                b.arcTo(v[0], v[1], v[2], large, sweep, ox + v[3], oy + v[4]);
                break;
            case 'Z':
                b.close();
                break;
            default:
                return false;
        }
        lastCommand = upper;
    }
}

bool parseTransform(StringView text, Matrix& out) {
    const char* p = text.begin();
    const char* end = text.end();
    Matrix result;
    for (;;) {
        skipSeparators(p, end);
        if (p >= end) break;
        const char* nameStart = p;
        while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
        StringView fn(nameStart, int(p - nameStart));
        while (p < end && isSpace(*p)) ++p;
        if (p >= end || *p != '(') return false;
        ++p;
        double a[6];
        int n = 0;
        for (;;) {
            skipSeparators(p, end);
            if (p < end && *p == ')') {
                ++p;
                break;
            }
            if (n == 6 || !readNumber(p, end, a[n])) return false;
            ++n;
        }
        Matrix m;
        if (fn == StringView("matrix") && n == 6) {
            m = Matrix(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (fn == StringView("translate") && (n == 1 || n == 2)) {
            m = agg::trans_affine_translation(a[0], n == 2 ? a[1] : 0);
        } else if (fn == StringView("scale") && (n == 1 || n == 2)) {
            m = agg::trans_affine_scaling(a[0], n == 2 ? a[1] : a[0]);
        } else if (fn == StringView("rotate") && (n == 1 || n == 3)) {
            double r = a[0] * kPi / 180;
            if (n == 3) m = agg::trans_affine_translation(-a[1], -a[2]);
            m.multiply(agg::trans_affine_rotation(r));
            if (n == 3) m.multiply(agg::trans_affine_translation(a[1], a[2]));
        } else if (fn == StringView("skewX") && n == 1) {
            m = Matrix(1, 0, std::tan(a[0] * kPi / 180), 1, 0, 0);
        } else if (fn == StringView("skewY") && n == 1) {
            m = Matrix(1, std::tan(a[0] * kPi / 180), 0, 1, 0, 0);
        } else {
            return false;
        }
        // The rightmost transform applies first.
        m.multiply(result);
        result = m;
    }
    out = result;
    return true;
}

}  // namespace svg
