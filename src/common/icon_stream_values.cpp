#include "common/icon_stream_values.h"

#include <cstdio>
#include <charconv>
#include <cstring>

namespace {

bool readBytes(adt::InputStream& stream, void* data, uint32_t size) {
    return stream.Read(data, size) == size;
}

}  // namespace

bool readIconColor(IconColor& color, adt::InputStream& stream, bool withAlpha, bool grey) {
    if (withAlpha && !grey) {
        uint8_t b[4];
        if (!readBytes(stream, b, 4)) return false;
        uint32_t x = b[0] | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        color.r = static_cast<uint8_t>(x >> 24);
        color.g = static_cast<uint8_t>(x >> 16);
        color.b = static_cast<uint8_t>(x >> 8);
        color.a = static_cast<uint8_t>(x);
        return true;
    }
    if (withAlpha) {
        if (!readBytes(stream, &color.r, 1) || !readBytes(stream, &color.a, 1)) return false;
        color.g = color.b = color.r;
        return true;
    }
    color.a = 255;
    if (!readBytes(stream, &color.r, 1)) return false;
    if (grey) {
        color.g = color.b = color.r;
        return true;
    }
    return readBytes(stream, &color.g, 1) && readBytes(stream, &color.b, 1);
}

bool readIconFloat24(adt::InputStream& stream, float& value) {
    uint8_t b[3];
    if (!readBytes(stream, b, 3)) return false;
    uint32_t v = uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    if (v == 0) {
        value = 0.0f;
        return true;
    }
    uint32_t sign = v >> 23 & 1;
    uint32_t exponent = v >> 17 & 0x3F;
    uint32_t mantissa = v & 0x1FFFF;
    uint32_t bits = sign << 31 | (exponent + 95) << 23 | mantissa << 6;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool readIconCoord(adt::InputStream& stream, float& value) {
    uint8_t b0;
    if (!readBytes(stream, &b0, 1)) return false;
    if (b0 < 0x80) {
        value = static_cast<float>(static_cast<double>(b0) - 32.0);
        return true;
    }
    uint8_t b1;
    if (!readBytes(stream, &b1, 1)) return false;
    value = static_cast<float>(static_cast<double>((b0 & 0x7F) * 256 + b1) / 102.0 - 128.0);
    return true;
}

void writeIconColorText(const IconColor& color, adt::StringBuffer& text) {
    text.AppendFormat("0x%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
}

void writeIconFloatText(float value, adt::StringBuffer& text) {
    // "%f" digits without the locale's decimal separator.
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return;
    int n = static_cast<int>(r.ptr - buffer);
    // Values too large for the buffer have no fraction to trim.
    if (std::memchr(buffer, '.', static_cast<size_t>(n))) {
        while (n > 1) {
            char last = buffer[n - 1];
            if (last == '0') {
                --n;
                continue;
            }
            if (last == '.') --n;
            break;
        }
    }
    text.Append(buffer, n);
}

bool writeIconMatrixText(adt::InputStream& stream, adt::StringBuffer& text) {
    text.Append('[');
    for (int i = 0; i < 6; ++i) {
        float v;
        if (!readIconFloat24(stream, v)) return false;
        if (i) text.Append(", ");
        writeIconFloatText(v, text);
    }
    text.Append(']');
    return true;
}
