// Byte helpers for the server stream tests: expected bytes are written out
// by hand in the tests; these only join, show and feed them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "test_helpers.h"

namespace wire {

using Bytes = std::vector<uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes ascii(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes bytesOf(const adt::MemoryBuffer& b) {
    return Bytes(b.Data(), b.Data() + b.Size());
}

// Everything a writer produced, flushed.
inline Bytes written(const std::function<void(adt::TaggedWriter&)>& fill) {
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter writer(out);
        fill(writer);
        writer.Flush();
    }
    return bytesOf(out);
}

// The bytes in a heap block of exactly their size, so that the sanitizer
// catches a read past the end.
class ExactInput {
public:
    explicit ExactInput(const Bytes& b)
        : _size(uint32_t(b.size())), _data(new uint8_t[b.size() ? b.size() : 1]) {
        if (!b.empty()) std::memcpy(_data.get(), b.data(), b.size());
    }
    const uint8_t* data() const { return _data.get(); }
    uint32_t size() const { return _size; }

private:
    uint32_t _size;
    std::unique_ptr<uint8_t[]> _data;
};

// Result header bytes of the tests: id, rq and flags, then eight words.
inline Bytes resultHeader(uint8_t tag, uint8_t id, uint8_t rq, uint8_t flags) {
    Bytes b{tag, 44, id, 0, 0, 0, rq, 0, 0, 0, flags, 0, 0, 0};
    b.resize(b.size() + 32, 0);
    return b;
}

}  // namespace wire
