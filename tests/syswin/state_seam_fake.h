// A server connection whose state the test sets: the state windows and the
// start screen's road read nothing else of it.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/connection_seam.h"

namespace syswintest {

class StateSeam : public core::ConnectionSeam {
public:
    explicit StateSeam(int32_t initialState = 1) : state(initialState) { core::setConnectionSeam(this); }
    ~StateSeam() override { core::setConnectionSeam(nullptr); }
    StateSeam(const StateSeam&) = delete;
    StateSeam& operator=(const StateSeam&) = delete;

    bool hasConnection() const override { return true; }
    int32_t connectionState() const override { return state; }
    bool submitTask(core::NetTask* task) override {
        delete task;
        return false;
    }
    uint32_t serverVersionWord() const override { return 0; }
    double loginUserId() const override { return 0; }
    bool serverCapability(core::ServerCapability) const override { return false; }
    bool httpOpenNode(const adt::LongString&, bool, bool, const adt::LongString&, double) override { return false; }
    void inspectorNote(double, const adt::LongString&) override {}

    int32_t state;
};

}  // namespace syswintest
