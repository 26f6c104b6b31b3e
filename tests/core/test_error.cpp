// Kept errors: filled from exceptions, merged, raised, logged and deferred.
#include <catch2/catch.hpp>

#include <new>
#include <stdexcept>
#include <string>

#include "core/core_error.h"
#include "core/core_tasks.h"
#include "log_capture.h"

namespace {

bool startsWith(const adt::LongString& s, const char* prefix) {
    return std::string(s.c_str()).rfind(prefix, 0) == 0;
}

template <class E>
core::Error caught(const E& thrown) {
    core::Error e;
    try {
        throw thrown;
    } catch (const std::exception& x) {
        e.fromException(x);
    }
    return e;
}

// The detailed exception's parts are reachable once the foundation offers
// them; until then only the composed text is.
template <class E>
constexpr bool kHasParts = requires(const E& x) {
    x.part1();
    x.part2();
    x.part3();
};
constexpr bool kDetailedParts = kHasParts<adt::DetailedException>;

}  // namespace

TEST_CASE("fromException fills message and details by the exception's kind", "[core][error]") {
    core::Error plain = caught(std::runtime_error("plain text"));
    CHECK(plain.message == "plain text");
    CHECK(plain.details.IsEmpty());

    core::Error own = caught(adt::Exception("own text"));
    CHECK(own.message == "own text");
    CHECK(startsWith(own.details, "Callstack:\n\tat ["));

    core::Error memory = caught(std::bad_alloc());
    CHECK(memory.message == "Недостаточно памяти для выполнения операции");
    CHECK(memory.details.IsEmpty());
}

TEST_CASE("fromDetailedException joins the detail parts before the call stack", "[core][error]") {
    if constexpr (!kDetailedParts) {
        WARN("adt::DetailedException does not expose its parts yet");
        return;
    }
    core::Error e = caught(adt::DetailedException("msg", "x", ""));
    CHECK(e.message == "msg");
    CHECK(startsWith(e.details, "x\nCallstack:\n\tat ["));

    core::Error both = caught(adt::DetailedException("msg", "first", "second"));
    CHECK(startsWith(both.details, "first\nsecond\nCallstack:"));

    core::Error secondOnly = caught(adt::DetailedException("msg", "only"));
    CHECK(startsWith(secondOnly.details, "only\nCallstack:"));
    CHECK(core::detailedExceptionDetails(adt::DetailedException("m", "a", "b")) == "a\nb");
    CHECK(core::detailedExceptionDetails(adt::DetailedException("m", "", "b")) == "b");
    CHECK(core::detailedExceptionDetails(adt::DetailedException("m", "a", "")) == "a");
}

TEST_CASE("raise throws by what the error holds", "[core][error]") {
    core::Error messageOnly("message", "");
    try {
        messageOnly.raise();
        FAIL("nothing thrown");
    } catch (const adt::DetailedException&) {
        FAIL("detailed exception for an error without details");
    } catch (const adt::Exception& e) {
        CHECK(std::string(e.what()) == "message");
    }

    core::Error detailsOnly("", "details");
    CHECK_THROWS_AS(detailsOnly.raise(), adt::DetailedException);

    core::Error both("m", "d");
    try {
        both.raise();
        FAIL("nothing thrown");
    } catch (const adt::DetailedException& e) {
        CHECK(std::string(e.what()) == "m\nd");
    }

    CHECK_NOTHROW(core::Error().raise());
}

TEST_CASE("merge keeps the first error and loses none of the later ones", "[core][error]") {
    core::Error empty;
    core::Error first("first", "d1");
    empty.merge(first);
    CHECK(empty.message == "first");
    CHECK(empty.details == "d1");

    core::Error kept("kept", "");
    kept.merge(core::Error());
    CHECK(kept.message == "kept");
    CHECK(kept.details.IsEmpty());

    core::Error a("a", "da");
    a.merge(core::Error("b", "db"));
    CHECK(a.message == "a");
    CHECK(a.details == "da\nb\ndb");
}

TEST_CASE("log and defer do nothing for an empty error", "[core][error]") {
    core::clearDeferredErrors();
    LogCapture log;
    core::Error().log();
    core::Error().defer();
    CHECK(log.lines().empty());
    CHECK(core::deferredErrorCount() == 0);

    core::Error("boom", "").log();
    core::Error("boom2", "why").log();
    CHECK(log.count("boom") == 2);
    CHECK(log.count("boom2\nwhy") == 1);

    core::Error("later", "because").defer();
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(core::deferredErrorAt(0).details == "because");
    core::clearDeferredErrors();
}

TEST_CASE("script exception texts", "[core][error]") {
    core::Error e;
    e.fromScriptException("m", "second", "third");
    CHECK(e.details == "second\nthird");
    e.fromScriptException("m", "", "third");
    CHECK(e.details == "third");
    e.fromScriptException("m", "second", "");
    CHECK(e.details == "second");
}

TEST_CASE("ErrorImpl: shared error with no second text", "[core][error]") {
    adt::SharedPtr<core::IError> e = core::ErrorImpl::create("failed");
    CHECK(e->refCount() == 1);
    CHECK(e->message() == "failed");
    CHECK(e->text() == e->message());
    CHECK(e->secondText() == nullptr);
    CHECK(e->details().IsEmpty());

    adt::SharedPtr<core::IError> fromEx;
    try {
        throw adt::Exception("from exception");
    } catch (const std::exception& x) {
        fromEx = core::ErrorImpl::create(x);
    }
    CHECK(fromEx->message() == "from exception");
    CHECK(startsWith(fromEx->details(), "Callstack:"));
    CHECK(fromEx->secondText() == nullptr);
}
