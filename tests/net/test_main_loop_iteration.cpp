// Objects stepped by the main loop: their four states and what each
// operation does in each of them.
#include <catch2/catch.hpp>

#include <string>

#include "adt/adt_exception.h"
#include "net/main_loop_iteration.h"

namespace {

template <class Base>
class Counting : public Base {
public:
    void initialize() override {
        ++initializeCalls;
        Base::initialize();
    }
    void iterationStep() override { ++steps; }
    void finalize() override { ++finalizeCalls; }

    int initializeCalls = 0;
    int steps = 0;
    int finalizeCalls = 0;
};

using Plain = Counting<net::MainLoopIteration>;
using IO = Counting<net::ConnectionIOThread>;

}  // namespace

TEST_CASE("a main-loop object steps only while running", "[main_loop_iteration]") {
    Plain object;
    CHECK(object.state == 0);
    CHECK(object.stageCode == 0);
    CHECK(object.kind == 0);
    object.iterate();
    CHECK(object.steps == 0);

    object.start();
    CHECK(object.state == 2);
    CHECK(object.initializeCalls == 1);
    object.iterate();
    object.iterate();
    CHECK(object.steps == 2);

    object.start();
    CHECK(object.initializeCalls == 1);

    object.stop();
    CHECK(object.state == 3);
    CHECK(object.finalizeCalls == 1);
    object.iterate();
    CHECK(object.steps == 2);
    // A stopped object is never started again.
    object.start();
    CHECK(object.state == 3);
    CHECK(object.initializeCalls == 1);
}

TEST_CASE("stop works from the created state", "[main_loop_iteration]") {
    Plain object;
    object.stop();
    CHECK(object.state == 3);
    CHECK(object.finalizeCalls == 1);
    object.start();
    CHECK(object.initializeCalls == 0);
}

TEST_CASE("an input/output object needs its connection to initialize", "[main_loop_iteration]") {
    IO io;
    try {
        io.start();
        FAIL("no assertion");
    } catch (const adt::Exception& e) {
        CHECK(std::string(e.what()).find("ASSERT: _connection in ") == 0);
    }
    CHECK(io.state == 1);
    // Starting: neither a step nor a second initialization.
    io.iterate();
    io.start();
    CHECK(io.steps == 0);
    CHECK(io.initializeCalls == 1);

    IO connected;
    connected._connection = reinterpret_cast<net::ServerConnection*>(&connected);
    connected.start();
    CHECK(connected.state == 2);
    connected.iterate();
    CHECK(connected.steps == 1);
}

TEST_CASE("a stage is kept by the object and program-wide", "[main_loop_iteration]") {
    Plain sending;
    sending.setStage(106);
    CHECK(sending.stageCode == 106);
    CHECK(net::networkStage == 106);
    Plain receiving;
    receiving.setStage(111);
    CHECK(sending.stageCode == 106);
    CHECK(net::networkStage == 111);
}
