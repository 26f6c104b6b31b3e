// Timeouts on the frame clock, stepped pass by pass with the frame time the
// test sets.
#include <catch2/catch.hpp>

#include <stdexcept>

#include "toolkit_fixture.h"

using namespace guitest;

namespace {

struct Calls {
    std::vector<std::pair<uint32_t, intptr_t>> runs;  // frame time, data
};
Calls* calls = nullptr;

void record(void* data) {
    calls->runs.emplace_back(Fl::frame_time, reinterpret_cast<intptr_t>(data));
}

void* tag(intptr_t v) {
    return reinterpret_cast<void*>(v);
}

// Removes every timeout of the test's callbacks afterwards.
struct TimeoutScope {
    Calls c;
    ToolkitState state;
    TimeoutScope() {
        calls = &c;
        Fl::remove_timeout(record);
    }
    ~TimeoutScope() {
        Fl::remove_timeout(record);
        calls = nullptr;
    }
    // One pass at a frame time.
    bool pass(uint32_t t) {
        Fl::frame_time = t;
        return Fl::run_timeouts();
    }
};

}  // namespace

TEST_CASE("A timeout runs on the first pass at or after its delay", "[fltk][timeout]") {
    TimeoutScope s;
    s.pass(999);
    Fl::frame_time = 1000;
    Fl::add_timeout(0.25, record, tag(1));
    // Pending until the end of the pass that follows; then due at 1250.
    CHECK(!s.pass(1000 + 1));
    CHECK(!s.pass(1249));
    CHECK(s.pass(1260));
    REQUIRE(s.c.runs.size() == 1);
    CHECK(s.c.runs[0].first == 1260);
    CHECK(!s.pass(2000));
    CHECK(s.c.runs.size() == 1);
}

TEST_CASE("Two passes in one millisecond run the timeouts once", "[fltk][timeout]") {
    TimeoutScope s;
    s.pass(10);
    Fl::add_timeout(0, record, tag(1));
    s.pass(11);
    Fl::add_timeout(0, record, tag(2));
    s.pass(12);
    Fl::add_timeout(0, record, tag(3));
    CHECK(!s.pass(12));
    CHECK(s.c.runs.size() == 1);
    s.pass(13);
    CHECK(s.c.runs.size() == 2);
    s.pass(14);
    CHECK(s.c.runs.size() == 3);
}

TEST_CASE("remove_timeout with null data removes every data", "[fltk][timeout]") {
    TimeoutScope s;
    s.pass(100);
    Fl::add_timeout(0, record, tag(1));
    Fl::add_timeout(0, record, tag(2));
    s.pass(101);  // now active
    Fl::add_timeout(0, record, tag(3));  // still pending
    CHECK(Fl::has_timeout(record, tag(1)));
    // Both null remove nothing.
    Fl::remove_timeout(nullptr, nullptr);
    CHECK(Fl::has_timeout(record, tag(3)));
    Fl::remove_timeout(record);
    CHECK(!Fl::has_timeout(record, tag(1)));
    CHECK(!Fl::has_timeout(record, tag(3)));
    s.pass(102);
    s.pass(103);
    CHECK(s.c.runs.empty());

    SECTION("null callback with data removes that data of every callback") {
        Fl::add_timeout(0, record, tag(5));
        Fl::add_timeout(0, record, tag(6));
        Fl::remove_timeout(nullptr, tag(5));
        s.pass(104);
        s.pass(105);
        REQUIRE(s.c.runs.size() == 1);
        CHECK(s.c.runs[0].second == 6);
    }
}

TEST_CASE("Adding the same callback and data again re-arms the pending entry", "[fltk][timeout]") {
    TimeoutScope s;
    s.pass(0);
    Fl::frame_time = 100;
    Fl::add_timeout(1.0, record, tag(1));
    Fl::frame_time = 500;
    Fl::add_timeout(0.1, record, tag(1));
    s.pass(501);
    CHECK(!s.pass(599));
    CHECK(s.pass(600));
    CHECK(!s.pass(1200));
    CHECK(s.c.runs.size() == 1);
}

namespace {
int rearms = 0;
void rearm(void*) {
    calls->runs.emplace_back(Fl::frame_time, 0);
    if (++rearms < 3) Fl::repeat_timeout(0, rearm);
}
void thrower(void*) {
    throw std::runtime_error("timeout failed");
}
void nested(void*) {
    calls->runs.emplace_back(Fl::frame_time, 9);
    // A nested modal loop runs the timeouts of a later millisecond.
    Fl::frame_time += 5;
    Fl::add_timeout(0, record, tag(8));
    Fl::run_timeouts();
}
}  // namespace

TEST_CASE("A callback that re-arms itself runs again on the next pass", "[fltk][timeout]") {
    TimeoutScope s;
    rearms = 0;
    s.pass(1);
    Fl::add_timeout(0, rearm);
    s.pass(2);
    CHECK(s.pass(3));
    CHECK(s.c.runs.size() == 1);
    CHECK(s.pass(4));
    CHECK(s.pass(5));
    CHECK(!s.pass(6));
    REQUIRE(s.c.runs.size() == 3);
    CHECK(s.c.runs[1].first == 4);
    CHECK(s.c.runs[2].first == 5);
}

TEST_CASE("A throwing callback's entry is freed", "[fltk][timeout]") {
    TimeoutScope s;
    s.pass(1);
    Fl::add_timeout(0, thrower);
    s.pass(2);
    CHECK_THROWS_WITH(s.pass(3), "timeout failed");
    CHECK(!Fl::has_timeout(thrower));
    CHECK(!s.pass(4));
}

TEST_CASE("A nested pass from inside a callback neither re-runs it nor loses what it added", "[fltk][timeout]") {
    TimeoutScope s;
    s.pass(1);
    Fl::add_timeout(0, nested);
    Fl::add_timeout(0.5, record, tag(7));
    s.pass(2);
    CHECK(s.pass(3));
    // The nested pass at 8 left the running callback alone and made the
    // pending record(8) active; it runs on the next pass.
    CHECK(s.pass(9));
    REQUIRE(s.c.runs.size() == 2);
    CHECK(s.c.runs[0].second == 9);
    CHECK(s.c.runs[1] == std::make_pair(uint32_t(9), intptr_t(8)));
    Fl::remove_timeout(nested);
}

TEST_CASE("The tab-bar timer sends event 100 to its widget", "[fltk][timeout]") {
    ToolkitState state;
    EventLog log;
    Probe p(log, "p", 0, 0, 1, 1);
    Fl::tab_bar_timer(&p);
    CHECK(log.joined() == "p:TIMER");
}
