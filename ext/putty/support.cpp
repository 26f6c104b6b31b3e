#include "putty/support.h"

#include <time.h>

#include <cstdio>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_memory.h"

namespace crypto {

// ---- Memory -------------------------------------------------------------

void crypto_alloc_failed() {
    throw adt::Exception("eddsa: out of memory");
}

void* safe_alloc(size_t count, size_t size, size_t extra) {
    const size_t limit = UINT32_MAX;
    if (size != 0 && count > limit / size) crypto_alloc_failed();
    size_t total = count * size;
    if (extra > limit - total) crypto_alloc_failed();
    total += extra;
    if (total == 0) total = 1;
    void* p = MemoryManager::alloc(total);
    if (!p) crypto_alloc_failed();
    return p;
}

void safe_free(void* ptr) {
    MemoryManager::free(ptr);
}

void* grow_array(void* ptr, size_t* capacity, size_t element_size, size_t oldlen, size_t extralen,
                 bool sensitive) {
    const size_t s = element_size;
    const size_t maxsize = UINT32_MAX / s;
    const size_t oldsize = *capacity;
    ADT_ASSERT(oldsize <= maxsize);
    ADT_ASSERT(oldlen <= maxsize);
    ADT_ASSERT(extralen <= maxsize - oldlen);

    if (oldsize > oldlen + extralen) return ptr;

    size_t increment = oldlen + extralen - oldsize;
    if (increment < 256 / s) increment = 256 / s;
    if (increment < oldsize / 16) increment = oldsize / 16;
    if (increment > maxsize - oldsize) increment = maxsize - oldsize;
    const size_t newsize = oldsize + increment;

    void* result;
    if (sensitive) {
        result = safe_alloc(newsize, s, 0);
        if (ptr) {
            std::memcpy(result, ptr, oldsize * s);
            secure_clear(ptr, oldsize * s);
            safe_free(ptr);
        }
    } else {
        if (newsize > 2147483647 / s) crypto_alloc_failed();
        size_t bytes = newsize * s;
        if (bytes == 0) bytes = 1;
        result = ptr ? MemoryManager::realloc(ptr, bytes) : MemoryManager::alloc(bytes);
        if (!result) crypto_alloc_failed();
    }
    *capacity = newsize;
    return result;
}

namespace {
void clear_barrier_target(void*, size_t) {}
}  // namespace

// Reaching the empty function through a volatile pointer makes the zeroed
// memory observable, so the stores cannot be removed as dead.
static void (*const volatile clear_barrier)(void*, size_t) = clear_barrier_target;

void secure_clear(void* ptr, size_t length) {
    if (!ptr || length == 0) return;
    std::memset(ptr, 0, length);
    clear_barrier(ptr, length);
}

void secure_free(void* ptr, size_t length) {
    if (!ptr) return;
    secure_clear(ptr, length);
    safe_free(ptr);
}

unsigned mem_equal_ct(const void* a, const void* b, size_t length) {
    auto pa = static_cast<const unsigned char*>(a);
    auto pb = static_cast<const unsigned char*>(b);
    unsigned diff = 0;
    for (size_t i = 0; i < length; ++i) diff |= unsigned(pa[i] ^ pb[i]);
    // diff is 0..255: subtracting 1 borrows into bit 8 only when it is 0.
    return ((diff - 1) >> 8) & 1;
}

// ---- Spans ----------------------------------------------------------------

namespace {
const char empty_text[1] = "";
}

byte_span make_span(const void* ptr, size_t len) {
    return byte_span{ptr, len};
}

byte_span span_from_text(const char* text) {
    return byte_span{text, std::strlen(text)};
}

byte_span empty_span() {
    return byte_span{empty_text, 0};
}

bool span_equals_text(byte_span span, const char* text) {
    size_t n = std::strlen(text);
    return span.len == n && std::memcmp(span.ptr, text, n) == 0;
}

bool span_equals_span(byte_span a, byte_span b) {
    return a.len == b.len && (a.len == 0 || std::memcmp(a.ptr, b.ptr, a.len) == 0);
}

// ---- byte_sink ------------------------------------------------------------

void byte_sink_init(byte_sink* sink, sink_write_fn write, sink_writefmt_fn writefmt) {
    sink->write = write;
    sink->writefmt = writefmt;
    sink->target = sink;
}

void put_data(byte_sink* sink, const void* data, size_t len) {
    byte_sink* t = sink->target;
    t->write(t, data, len);
}

void put_data(byte_sink* sink, byte_span span) {
    put_data(sink, span.ptr, span.len);
}

void put_byte(byte_sink* sink, unsigned value) {
    unsigned char b = static_cast<unsigned char>(value);
    put_data(sink, &b, 1);
}

void put_uint32(byte_sink* sink, uint32_t value) {
    unsigned char b[4];
    store_be32(b, value);
    put_data(sink, b, 4);
}

void put_uint64(byte_sink* sink, uint64_t value) {
    unsigned char b[8];
    store_be64(b, value);
    put_data(sink, b, 8);
}

void put_zero_padding(byte_sink* sink, size_t count) {
    static const unsigned char zeros[16] = {};
    while (count > 0) {
        size_t n = count < sizeof(zeros) ? count : sizeof(zeros);
        put_data(sink, zeros, n);
        count -= n;
    }
}

void put_string(byte_sink* sink, const void* data, size_t len) {
    ADT_ASSERT(len <= UINT32_MAX);
    put_uint32(sink, static_cast<uint32_t>(len));
    put_data(sink, data, len);
}

void put_string(byte_sink* sink, byte_span span) {
    put_string(sink, span.ptr, span.len);
}

void put_ssh_cstring(byte_sink* sink, const char* text) {
    put_string(sink, text, std::strlen(text));
}

void put_ssh_strbuf(byte_sink* sink, strbuf* buf) {
    put_string(sink, buf->u, buf->len);
    strbuf_free(buf);
}

void put_vformatted(byte_sink* sink, const char* format, va_list args) {
    byte_sink* t = sink->target;
    if (t->writefmt) {
        t->writefmt(t, format, args);
        return;
    }
    char* text = heap_vprintf(format, args);
    size_t n = std::strlen(text);
    t->write(t, text, n);
    secure_free(text, n + 1);
}

void put_formatted(byte_sink* sink, const char* format, ...) {
    va_list args;
    va_start(args, format);
    put_vformatted(sink, format, args);
    va_end(args);
}

void put_quoted_literal(byte_sink* sink, byte_span span) {
    auto p = static_cast<const unsigned char*>(span.ptr);
    for (size_t i = 0; i < span.len; ++i) {
        unsigned char c = p[i];
        char out[4];
        size_t n;
        switch (c) {
            case '\n':
                out[0] = '\\', out[1] = 'n', n = 2;
                break;
            case '\r':
                out[0] = '\\', out[1] = 'r', n = 2;
                break;
            case '\t':
                out[0] = '\\', out[1] = 't', n = 2;
                break;
            case '\b':
                out[0] = '\\', out[1] = 'b', n = 2;
                break;
            case '\\':
                out[0] = '\\', out[1] = '\\', n = 2;
                break;
            case '"':
                out[0] = '\\', out[1] = '"', n = 2;
                break;
            default:
                if (c >= 32 && c <= 126) {
                    out[0] = char(c);
                    n = 1;
                } else {
                    out[0] = '\\';
                    out[1] = char('0' + (c >> 6));
                    out[2] = char('0' + ((c >> 3) & 7));
                    out[3] = char('0' + (c & 7));
                    n = 4;
                }
        }
        put_data(sink, out, n);
    }
}

// ---- byte_source ------------------------------------------------------------

void byte_source_init(byte_source* src, const void* data, size_t len) {
    src->data = static_cast<const unsigned char*>(data);
    src->pos = 0;
    src->len = len;
    src->err = SE_NONE;
    src->target = src;
}

void byte_source_init(byte_source* src, byte_span span) {
    byte_source_init(src, span.ptr, span.len);
}

namespace {

// The next len bytes, or null (and the out-of-data state) when they are not
// all there or the source has already failed.
const unsigned char* take(byte_source* src, size_t len) {
    byte_source* t = src->target;
    if (t->err != SE_NONE) return nullptr;
    if (len > t->len - t->pos) {
        t->err = SE_OUT_OF_DATA;
        return nullptr;
    }
    const unsigned char* p = t->data + t->pos;
    t->pos += len;
    return p;
}

}  // namespace

uint8_t get_byte(byte_source* src) {
    const unsigned char* p = take(src, 1);
    return p ? p[0] : 0;
}

uint32_t get_uint32(byte_source* src) {
    const unsigned char* p = take(src, 4);
    return p ? load_be32(p) : 0;
}

uint64_t get_uint64(byte_source* src) {
    const unsigned char* p = take(src, 8);
    return p ? load_be64(p) : 0;
}

byte_span get_data(byte_source* src, size_t len) {
    const unsigned char* p = take(src, len);
    return p ? byte_span{p, len} : empty_span();
}

byte_span get_string(byte_source* src) {
    byte_source* t = src->target;
    if (t->err != SE_NONE) return empty_span();
    size_t start = t->pos;
    uint32_t len = get_uint32(src);
    if (t->err != SE_NONE) return empty_span();
    if (len > t->len - t->pos) {
        // A string that does not fit leaves the position where it began.
        t->pos = start;
        t->err = SE_OUT_OF_DATA;
        return empty_span();
    }
    return get_data(src, len);
}

// ---- strbuf -------------------------------------------------------------------

namespace {

strbuf* strbuf_of(byte_sink* sink) {
    return reinterpret_cast<strbuf*>(reinterpret_cast<char*>(sink) - offsetof(strbuf, sink));
}

void strbuf_sink_write(byte_sink* sink, const void* data, size_t len) {
    strbuf* buf = strbuf_of(sink);
    buf->s = static_cast<char*>(grow_array(buf->s, &buf->size, 1, buf->len + 1, len, buf->sensitive));
    buf->u = reinterpret_cast<unsigned char*>(buf->s);
    if (len) std::memcpy(buf->s + buf->len, data, len);
    buf->len += len;
    buf->s[buf->len] = '\0';
}

// Formats at offset oldlen of a growable buffer, growing it (sensitively)
// until the output fits. Returns the buffer; *outlen gets the text length.
char* grow_vprintf(char* buf, size_t oldlen, size_t* size, size_t* outlen, const char* format, va_list args) {
    buf = static_cast<char*>(grow_array(buf, size, 1, oldlen, 512, true));
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        size_t room = *size - oldlen;
        int n = std::vsnprintf(buf + oldlen, room, format, copy);
        va_end(copy);
        if (n >= 0 && size_t(n) < room) {
            *outlen = size_t(n);
            return buf;
        }
        // glibc reports the full length; a negative answer is an encoding
        // error that more room would not cure.
        ADT_ASSERT_TEXT(n >= 0, "vsnprintf failed");
        buf = static_cast<char*>(grow_array(buf, size, 1, oldlen, size_t(n) + 1, true));
    }
}

void strbuf_sink_writefmt(byte_sink* sink, const char* format, va_list args) {
    strbuf* buf = strbuf_of(sink);
    size_t n = 0;
    buf->s = grow_vprintf(buf->s, buf->len, &buf->size, &n, format, args);
    buf->u = reinterpret_cast<unsigned char*>(buf->s);
    buf->len += n;
}

}  // namespace

strbuf* strbuf_new(bool sensitive) {
    strbuf* buf = snew<strbuf>();
    buf->size = 0;
    buf->len = 0;
    buf->sensitive = sensitive;
    buf->s = static_cast<char*>(grow_array(nullptr, &buf->size, 1, 0, 512, sensitive));
    buf->u = reinterpret_cast<unsigned char*>(buf->s);
    buf->s[0] = '\0';
    byte_sink_init(&buf->sink, strbuf_sink_write, strbuf_sink_writefmt);
    return buf;
}

void strbuf_free(strbuf* buf) {
    if (!buf) return;
    secure_free(buf->s, buf->size);
    secure_free(buf, sizeof(*buf));
}

void strbuf_truncate(strbuf* buf, size_t new_len) {
    ADT_ASSERT(new_len <= buf->len);
    buf->len = new_len;
    buf->s[new_len] = '\0';
}

char* strbuf_to_text(strbuf* buf) {
    char* text = buf->s;
    secure_free(buf, sizeof(*buf));
    return text;
}

// ---- Text helpers -------------------------------------------------------------

char* heap_vprintf(const char* format, va_list args) {
    size_t size = 0, n = 0;
    return grow_vprintf(nullptr, 0, &size, &n, format, args);
}

char* heap_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = heap_vprintf(format, args);
    va_end(args);
    return text;
}

char* heap_concat(const char* first, ...) {
    size_t total = 0;
    va_list args;
    va_start(args, first);
    for (const char* p = first; p; p = va_arg(args, const char*)) {
        size_t n = std::strlen(p);
        if (n > UINT32_MAX - total) crypto_alloc_failed();
        total += n;
    }
    va_end(args);

    char* text = static_cast<char*>(safe_alloc(total, 1, 1));
    char* out = text;
    va_start(args, first);
    for (const char* p = first; p; p = va_arg(args, const char*)) {
        size_t n = std::strlen(p);
        std::memcpy(out, p, n);
        out += n;
    }
    va_end(args);
    *out = '\0';
    return text;
}

char* heap_dup(const char* text) {
    return heap_concat(text, static_cast<const char*>(nullptr));
}

namespace {
const char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Alphabet value, -1 for "=", -2 for anything else.
int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return -1;
    return -2;
}
}  // namespace

void base64_encode_group(const unsigned char* in, int n, char* out) {
    ADT_ASSERT(n >= 1 && n <= 3);
    uint32_t word = uint32_t(in[0]) << 16;
    if (n > 1) word |= uint32_t(in[1]) << 8;
    if (n > 2) word |= in[2];
    out[0] = base64_alphabet[(word >> 18) & 63];
    out[1] = base64_alphabet[(word >> 12) & 63];
    out[2] = n > 1 ? base64_alphabet[(word >> 6) & 63] : '=';
    out[3] = n > 2 ? base64_alphabet[word & 63] : '=';
}

int base64_decode_group(const char* in, unsigned char* out) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = base64_value(in[i]);
        if (v[i] == -2) return 0;
    }
    if (v[0] < 0 || v[1] < 0) return 0;
    if (v[2] < 0 && v[3] >= 0) return 0;
    uint32_t word = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12);
    if (v[2] < 0) {
        out[0] = uint8_t(word >> 16);
        return 1;
    }
    word |= uint32_t(v[2]) << 6;
    if (v[3] < 0) {
        out[0] = uint8_t(word >> 16);
        out[1] = uint8_t(word >> 8);
        return 2;
    }
    word |= uint32_t(v[3]);
    out[0] = uint8_t(word >> 16);
    out[1] = uint8_t(word >> 8);
    out[2] = uint8_t(word);
    return 3;
}

uint64_t wallclock_ms() {
    // 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
    const uint64_t epoch_offset = 116444736000000000ull;
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    uint64_t ticks = uint64_t(ts.tv_sec) * 10000000ull + uint64_t(ts.tv_nsec) / 100 + epoch_offset;
    return ticks / 10000;
}

}  // namespace crypto
