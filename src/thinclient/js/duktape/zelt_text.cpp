// Texts of Zelt buffers in the wire form, over their whole length: a script
// string may hold zero bytes, and the tagged stream's own string helpers
// stop at the first one.
#include <cstring>

#include "adt/adt_conv.h"
#include "js/duktape/zelt.h"

namespace {

bool startsWithMarker(const char* bytes, size_t size) {
    return size >= 2 && static_cast<unsigned char>(bytes[0]) == adt::kWireUtf8Marker0 &&
           static_cast<unsigned char>(bytes[1]) == adt::kWireUtf8Marker1;
}

// The Windows-1251 bytes of a UTF-8 text when every character survives
// that code page (and the bytes are well-formed UTF-8); false otherwise.
bool toWindows1251(const char* text, size_t size, adt::LongString& out) {
    char* p = out.Reallocate(static_cast<int>(size));
    int written = 0;
    const char* end = text + size;
    for (const char* s = text; s < end;) {
        uint32_t code = 0;
        int n = adt::DecodeUtf8Char(s, end, code);
        if (n == 0) return false;
        char encoded[4];
        char* encodedEnd = adt::EncodeUtf8Char(code, encoded);
        if (encodedEnd - encoded != n || std::memcmp(encoded, s, static_cast<size_t>(n)) != 0) return false;
        unsigned char ansi = adt::AnsiCharFromCodePoint(code);
        if (adt::AnsiCharToCodePoint(ansi) != code) return false;
        p[written++] = static_cast<char>(ansi);
        s += n;
    }
    out.SetLength(written);
    return true;
}

}  // namespace

void zeltPutText(adt::TaggedWriter& w, uint8_t tag, const char* text, size_t size) {
    // A text that begins like the UTF-8 marker goes in the UTF-8 form, so
    // the reader does not take its first two bytes for the marker.
    if (!startsWithMarker(text, size)) {
        if (adt::IsAsciiText(text, static_cast<int>(size))) {
            w.PutRaw(tag, text, static_cast<uint32_t>(size));
            return;
        }
        adt::LongString ansi;
        if (toWindows1251(text, size, ansi)) {
            w.PutRaw(tag, ansi.c_str(), static_cast<uint32_t>(ansi.Length()));
            return;
        }
    }
    if (size > UINT32_MAX - 2) throw adt::Exception("Tag size too long");
    adt::LongString marked;
    char* p = marked.Reallocate(static_cast<int>(size + 2));
    p[0] = static_cast<char>(adt::kWireUtf8Marker0);
    p[1] = static_cast<char>(adt::kWireUtf8Marker1);
    std::memcpy(p + 2, text, size);
    w.PutRaw(tag, marked.c_str(), static_cast<uint32_t>(size + 2));
}

void zeltGetText(adt::TaggedReader& r, adt::LongString& out) {
    adt::LongString bytes;
    r.GetRawString(bytes);
    const char* data = bytes.c_str();
    auto size = static_cast<size_t>(bytes.Length());
    if (startsWithMarker(data, size)) {
        out.Assign(data + 2, static_cast<int>(size - 2));
    } else if (adt::IsAsciiText(data, static_cast<int>(size))) {
        out = bytes;
    } else {
        adt::AnsiToUtf8LongString(adt::StringView(data, static_cast<int>(size)), out);
    }
}
