// A server task's progress reports from arbitrary bytes, with a receiver
// and without one.
#include <cstdint>
#include <exception>

#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/core_request_tasks.h"

namespace {

class Sink : public core::TaskStateProcess {
public:
    void beginStage() override { ++depth; }
    void endStage() override { --depth; }
    void setText1(const adt::LongString& t) override { length += t.Length(); }
    void setValue4(int32_t v) override { sum += v; }
    void setValue5(int32_t v) override { sum += v; }
    void setValue6(int32_t v) override { sum += v; }
    void setText3(const adt::LongString& t) override { length += t.Length(); }
    void setText2(const adt::LongString& t) override { length += t.Length(); }
    void addMessage(const adt::LongString& t) override { length += t.Length(); }
    void setText16(const adt::LongString& t) override { length += t.Length(); }
    int64_t depth = 0, length = 0, sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    adt::SetLogBasePath("/proc/orvo-fuzz/log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    adt::SharedPtr<Sink> sink(new Sink);
    for (Sink* receiver : {sink.get(), static_cast<Sink*>(nullptr)}) {
        try {
            adt::TaggedBufferReader reader(data, uint32_t(size));
            core::readServerTaskProgress(reader, receiver, 5);
        } catch (const std::exception&) {
        }
    }
    // The task's own handling never lets a damaged report escape.
    core::ExecuteServerTaskCallbackTask task(nullptr, 5, adt::MemoryBuffer(), sink);
    adt::TaggedBufferReader reader(data, uint32_t(size));
    task.onPartialResult(reader);
    return 0;
}
