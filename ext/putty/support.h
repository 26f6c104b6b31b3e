// The crypto code's own small base: checked allocation, clearing that the
// optimiser keeps, byte spans, the byte_sink / byte_source interfaces with
// the SSH wire types, the growable strbuf and a few text helpers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace crypto {

// ---- Memory -------------------------------------------------------------

// Throws adt::Exception "eddsa: out of memory"; every allocation failure of
// the crypto code ends here.
[[noreturn]] void crypto_alloc_failed();

// count * size + extra bytes (at least 1); sizes beyond 32 bits are treated
// as out of memory. Never returns null.
void* safe_alloc(size_t count, size_t size, size_t extra = 0);
void safe_free(void* ptr);

template <class T>
T* snewn(size_t count) {
    return static_cast<T*>(safe_alloc(count, sizeof(T), 0));
}
template <class T>
T* snew() {
    return snewn<T>(1);
}

// Grows an array of element_size-byte elements so that oldlen + extralen
// elements fit (strictly below the capacity); capacity is updated. A
// sensitive array is copied and the old memory cleared instead of being
// reallocated in place.
void* grow_array(void* ptr, size_t* capacity, size_t element_size, size_t oldlen, size_t extralen,
                 bool sensitive);

template <class T>
void grow_array_to(T*& ptr, size_t& capacity, size_t oldlen, size_t extralen, bool sensitive = false) {
    ptr = static_cast<T*>(grow_array(ptr, &capacity, sizeof(T), oldlen, extralen, sensitive));
}

// Zeroes memory in a way the compiler may not drop as a dead store.
void secure_clear(void* ptr, size_t length);
// secure_clear, then safe_free.
void secure_free(void* ptr, size_t length);

// 1 when the buffers are equal, else 0; the time taken depends only on length.
unsigned mem_equal_ct(const void* a, const void* b, size_t length);

// ---- Spans ----------------------------------------------------------------

struct byte_span {
    const void* ptr;
    size_t len;
};

byte_span make_span(const void* ptr, size_t len);
// The span of a zero-terminated text, without the zero.
byte_span span_from_text(const char* text);
// Points at a static empty text.
byte_span empty_span();
bool span_equals_text(byte_span span, const char* text);
bool span_equals_span(byte_span a, byte_span b);

// ---- byte_sink ------------------------------------------------------------

struct byte_sink;
using sink_write_fn = void (*)(byte_sink* sink, const void* data, size_t len);
using sink_writefmt_fn = void (*)(byte_sink* sink, const char* format, va_list args);

struct byte_sink {
    sink_write_fn write;
    sink_writefmt_fn writefmt;  // may be null
    byte_sink* target;          // the sink that really takes the bytes
};

// A plain sink: the target is the sink itself.
void byte_sink_init(byte_sink* sink, sink_write_fn write, sink_writefmt_fn writefmt = nullptr);

void put_data(byte_sink* sink, const void* data, size_t len);
void put_data(byte_sink* sink, byte_span span);
void put_byte(byte_sink* sink, unsigned value);
void put_uint32(byte_sink* sink, uint32_t value);
void put_uint64(byte_sink* sink, uint64_t value);
void put_zero_padding(byte_sink* sink, size_t count);
// SSH strings: a 32-bit big-endian length, then the bytes.
void put_string(byte_sink* sink, const void* data, size_t len);
void put_string(byte_sink* sink, byte_span span);
void put_ssh_cstring(byte_sink* sink, const char* text);
struct strbuf;
// Writes the buffer's contents as an SSH string, then frees the buffer.
void put_ssh_strbuf(byte_sink* sink, strbuf* buf);
void put_formatted(byte_sink* sink, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put_vformatted(byte_sink* sink, const char* format, va_list args);
// The bytes escaped as inside a double-quoted literal, without the quotes.
void put_quoted_literal(byte_sink* sink, byte_span span);

// ---- byte_source ------------------------------------------------------------

enum source_error : int {
    SE_NONE = 0,
    SE_OUT_OF_DATA = 1,
    SE_INVALID_FORMAT = 2,
};

struct byte_source {
    const unsigned char* data;
    size_t pos;
    size_t len;
    source_error err;  // sticky: once set, reads give zero or the empty span
    byte_source* target;
};

void byte_source_init(byte_source* src, const void* data, size_t len);
void byte_source_init(byte_source* src, byte_span span);
inline size_t get_avail(const byte_source* src) {
    return src->target->len - src->target->pos;
}
inline const void* get_ptr(const byte_source* src) {
    return src->target->data + src->target->pos;
}
inline source_error get_err(const byte_source* src) {
    return src->target->err;
}

uint8_t get_byte(byte_source* src);
uint32_t get_uint32(byte_source* src);
uint64_t get_uint64(byte_source* src);
byte_span get_data(byte_source* src, size_t len);
byte_span get_string(byte_source* src);

// ---- strbuf -------------------------------------------------------------------

// Growable byte buffer; the bytes are always followed by a zero at s[len].
// Users read s, u and len directly and write through sink.
struct strbuf {
    size_t size;
    char* s;
    unsigned char* u;
    size_t len;
    byte_sink sink;
    bool sensitive;
};

strbuf* strbuf_new(bool sensitive = false);
// Clears the whole capacity before releasing it.
void strbuf_free(strbuf* buf);
void strbuf_truncate(strbuf* buf, size_t new_len);
// The text as a heap string for the caller (release with safe_free); the
// record is released.
char* strbuf_to_text(strbuf* buf);
inline byte_span strbuf_span(const strbuf* buf) {
    return byte_span{buf->u, buf->len};
}

// ---- Text helpers -------------------------------------------------------------

char* heap_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* heap_vprintf(const char* format, va_list args);
// Concatenation of a null-terminated list of texts.
char* heap_concat(const char* first, ...) __attribute__((sentinel));
char* heap_dup(const char* text);

// RFC 4648 groups: n (1..3) bytes to 4 characters; 4 characters to the
// number of bytes written (1..3), or 0 for an invalid group.
void base64_encode_group(const unsigned char* in, int n, char* out);
int base64_decode_group(const char* in, unsigned char* out);

// Milliseconds since 1601-01-01 UTC.
uint64_t wallclock_ms();

// ---- Byte order -----------------------------------------------------------------

inline uint32_t load_be32(const void* p) {
    auto b = static_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
inline uint32_t load_le32(const void* p) {
    auto b = static_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline uint64_t load_be64(const void* p) {
    auto b = static_cast<const unsigned char*>(p);
    return (uint64_t(load_be32(b)) << 32) | load_be32(b + 4);
}
inline uint64_t load_le64(const void* p) {
    auto b = static_cast<const unsigned char*>(p);
    return uint64_t(load_le32(b)) | (uint64_t(load_le32(b + 4)) << 32);
}
inline void store_be32(void* p, uint32_t v) {
    auto b = static_cast<unsigned char*>(p);
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}
inline void store_le32(void* p, uint32_t v) {
    auto b = static_cast<unsigned char*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}
inline void store_be64(void* p, uint64_t v) {
    auto b = static_cast<unsigned char*>(p);
    store_be32(b, uint32_t(v >> 32));
    store_be32(b + 4, uint32_t(v));
}
inline void store_le64(void* p, uint64_t v) {
    auto b = static_cast<unsigned char*>(p);
    store_le32(b, uint32_t(v));
    store_le32(b + 4, uint32_t(v >> 32));
}

}  // namespace crypto
