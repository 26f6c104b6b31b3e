#include <catch2/catch.hpp>

#include <cstring>

#include "common/crc64.h"

TEST_CASE("CRC-64 matches the catalogue check values of its ECMA-182 polynomial", "[crc64]") {
    const char* check = "123456789";
    // CRC-64/WE: start from all ones, complement at the end.
    uint64_t we = ~0ull;
    adt::Crc64Update(we, check, 9);
    CHECK(~we == 0x62EC59E3F1A4F00Aull);
    // CRC-64/ECMA-182: start from zero, no complement.
    uint64_t ecma = 0;
    adt::Crc64Update(ecma, check, 9);
    CHECK(ecma == 0x6C40DF5F0B497347ull);

    // Fed in pieces it gives the same; no bytes leave the state alone.
    uint64_t pieces = ~0ull;
    adt::Crc64Update(pieces, check, 4);
    adt::Crc64Update(pieces, check + 4, 0);
    adt::Crc64Update(pieces, check + 4, 5);
    CHECK(pieces == we);
    uint64_t untouched = 0x1234;
    adt::Crc64Update(untouched, nullptr, 0);
    CHECK(untouched == 0x1234);
}
