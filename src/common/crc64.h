// CRC-64 with the ECMA-182 polynomial, most significant bit first. The
// start value and any final inversion belong to the caller (CRC-64/WE
// starts from all ones and inverts).
#pragma once

#include <cstddef>
#include <cstdint>

namespace adt {

void Crc64Update(uint64_t& state, const void* data, size_t length);

}  // namespace adt
