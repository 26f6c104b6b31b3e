// Checks that an expression fails the assertion with the given text.
#pragma once

#include <catch2/catch.hpp>

#include <string>

#include "adt/adt_exception.h"

// The report reads "ASSERT: <text> in <function> at <file>:<line>".
#define REQUIRE_ASSERTION(expr, text)                                                          \
    do {                                                                                       \
        bool raised_ = false;                                                                  \
        try {                                                                                  \
            (void)(expr);                                                                      \
        } catch (const adt::Exception& e_) {                                                   \
            raised_ = true;                                                                    \
            CHECK_THAT(e_.what(), Catch::Contains(std::string("ASSERT: ") + (text) + " in ")); \
        }                                                                                      \
        CHECK(raised_);                                                                        \
    } while (0)
