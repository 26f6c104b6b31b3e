// Reference-counted interfaces: the counted object whose owner deletes it
// (the count only tells whether someone still looks at it), and a readable
// stream of bytes that may still be arriving.
#pragma once

#include <cstdint>

namespace core {

class RefCountInterface {
public:
    virtual ~RefCountInterface() = default;
    // The new count.
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

class IInputStream : public RefCountInterface {
public:
    // Up to size bytes; 0 at the end of the data, a negative value when the
    // data cannot be had.
    virtual int read(void* buffer, uint32_t size) = 0;
    // Drops what was received so far.
    virtual void clearResult() = 0;
};

}  // namespace core
