// What the metadata tests share: a connection seam that keeps the submitted
// tasks in a task list of its own so a test can answer them, the test clock,
// and small writers of reply bytes.
#pragma once

#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/connection_seam.h"
#include "core/net_tasks.h"
#include "core/request_task.h"
#include "test_request_util.h"
#include "test_helpers.h"

namespace metatest {

class FakeSeam : public core::ConnectionSeam {
public:
    bool hasConnection() const override { return connected; }
    int32_t connectionState() const override { return connected ? 5 : 0; }
    bool submitTask(core::NetTask* task) override {
        if (!connected) {
            delete task;
            return false;
        }
        ++submitted;
        if (auto* r = dynamic_cast<core::RequestTask*>(task)) sent.push_back(r);
        tasks.add(task);
        return true;
    }
    uint32_t serverVersionWord() const override { return version; }
    double loginUserId() const override { return userId; }
    bool serverCapability(core::ServerCapability which) const override { return which == core::CapabilityB; }
    bool httpOpenNode(const adt::LongString& key, bool ticket, bool external, const adt::LongString& extra,
                      double nodeId) override {
        opened.push_back(std::string(key.c_str()) + "|" + (ticket ? "t" : "-") + (external ? "e" : "-") + "|" +
                         extra.c_str() + "|" + std::to_string(int64_t(nodeId)));
        return true;
    }
    void inspectorNote(double nodeId, const adt::LongString& text) override {
        notes.push_back(std::to_string(int64_t(nodeId)) + ":" + text.c_str());
    }

    // The oldest request still running, or null.
    core::RequestTask* pending(size_t skip = 0) {
        prune();
        for (core::RequestTask* r : sent) {
            if (!tasks.contains(r) || r->finished) continue;
            if (skip-- == 0) return r;
        }
        return nullptr;
    }
    int running() {
        prune();
        int n = 0;
        for (core::RequestTask* r : sent) n += tasks.contains(r) && !r->finished;
        return n;
    }
    // Answers a request with a result and lets the list deliver it.
    void complete(core::RequestTask* r, const adt::MemoryBuffer& result,
                  const adt::MemoryBuffer* extra = nullptr) {
        if (result.Size()) r->onData(result.Data(), result.Size());
        if (extra) r->onExtraBlock(extra->Data(), extra->Size());
        if (!r->finished) r->changeState(core::COMPLETE);
        tasks.step();
    }
    void fail(core::RequestTask* r, const char* message, const char* details = "") {
        r->errorMessage = message;
        r->errorDetails = details;
        r->changeState(core::ERROR_RESULT);
        tasks.step();
    }

    // Forgets the tasks the list has deleted.
    void prune() {
        std::vector<core::RequestTask*> live;
        for (core::RequestTask* r : sent)
            if (tasks.contains(r)) live.push_back(r);
        sent.swap(live);
    }

    bool connected = true;
    uint32_t version = 0;
    double userId = 7;
    int submitted = 0;
    std::vector<core::RequestTask*> sent;  // may dangle once finished: look only through pending
    std::vector<std::string> opened;
    std::vector<std::string> notes;
    core::NetTaskList tasks;
};

// A clean request world with the fake seam installed.
struct SeamEnv : reqtest::RequestEnv {
    SeamEnv() { core::setConnectionSeam(&seam); }
    ~SeamEnv() { core::setConnectionSeam(nullptr); }
    FakeSeam seam;
};

// Reply bytes written with the client's own tagged writer.
class Bytes {
public:
    Bytes() : _w(_b) {}
    Bytes& raw(uint8_t tag, const std::vector<uint8_t>& data) {
        _w.PutRaw(tag, data.data(), uint32_t(data.size()));
        return *this;
    }
    Bytes& i32(uint8_t tag, int32_t v) {
        _w.PutInt32(tag, v);
        return *this;
    }
    Bytes& f64(uint8_t tag, double v) {
        _w.PutDouble(tag, v);
        return *this;
    }
    Bytes& i64(uint8_t tag, int64_t v) {
        _w.PutInt64(tag, v);
        return *this;
    }
    Bytes& byte(uint8_t tag, uint8_t v) {
        _w.PutByte(tag, v);
        return *this;
    }
    Bytes& empty(uint8_t tag) {
        _w.PutTag(tag);
        return *this;
    }
    Bytes& text(uint8_t tag, const char* utf8) {
        _w.PutString(tag, adt::LongString(utf8));
        return *this;
    }
    Bytes& nested(uint8_t tag, Bytes& inner) {
        return raw(tag, inner.vec());
    }
    const adt::MemoryBuffer& buffer() {
        _w.Flush();
        return _b;
    }
    std::vector<uint8_t> vec() {
        const adt::MemoryBuffer& b = buffer();
        return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
    }

private:
    adt::MemoryBuffer _b;
    adt::TaggedBufferWriter _w;
};

inline std::vector<uint8_t> paramsOf(const core::Request& r) {
    return std::vector<uint8_t>(r.params, r.params + r.paramsSize);
}
inline std::vector<uint8_t> extraOf(const core::Request& r) {
    return std::vector<uint8_t>(r.extraParams, r.extraParams + r.extraParamsSize);
}

}  // namespace metatest
