// A batch of 1,000 notifications (10 topics of 100: half of them known keys
// with a changed text, half new keys) merged into a model of 1,000, beside
// reading the same batch alone. Topics and keys are found through indexes,
// so the merge adds about what reading cost.
#include <string>

#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "syswin/notify_centre.h"
#include "syswin/notify_stream.h"

namespace {

constexpr int kNotifyBenchTopics = 10;
constexpr int kNotifyBenchPerTopic = 100;
constexpr double kNotifyBenchNow = 45000.5;

// Topic t holds keys first..first+count-1, with texts of the given version.
adt::MemoryBuffer notifyBenchStream(int first, int count, const char* version) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter writer(out);
    adt::MemoryTaggedWriter record;
    for (int t = 0; t < kNotifyBenchTopics; ++t) {
        writer.PutDouble(notify::TopicIdTag, 100 + t);
        writer.PutString(notify::TopicCaptionTag, adt::LongString(("Тема " + std::to_string(t)).c_str()));
        writer.PutDouble(notify::TopicNodeTag, 5000 + t);
        writer.PutDouble(notify::TopicButtonIconTag, 3497);
        for (int i = first; i < first + count; ++i) {
            record.Clear();
            record.PutTag(notify::NotifyStartTag);
            record.PutString(notify::NotifyKeyTag,
                             adt::LongString(("doc-" + std::to_string(t) + "-" + std::to_string(i)).c_str()));
            const std::string text =
                std::string("Документ ") + std::to_string(i) + " ожидает согласования, " + version;
            record.PutString(notify::NotifyTextTag, adt::LongString(text.c_str()));
            record.PutDouble(notify::NotifyIconTag, 3490);
            writer.PutTagged(notify::TopicNotifiesTag, record);
        }
    }
    writer.Flush();
    return out;
}

struct NotifyBenchData {
    adt::MemoryBuffer model = notifyBenchStream(0, kNotifyBenchPerTopic, "v1");
    adt::MemoryBuffer batch = notifyBenchStream(kNotifyBenchPerTopic / 2, kNotifyBenchPerTopic, "v2");
};

const NotifyBenchData& notifyBenchData() {
    static const NotifyBenchData data;
    return data;
}

void BM_NotifyMerge_ours(benchmark::State& state) {
    const NotifyBenchData& data = notifyBenchData();
    notify::Notifications model(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        notify::readTopics(data.model, model.topics(), true, kNotifyBenchNow);
        state.ResumeTiming();
        model.addNotifications(data.batch);
    }
    if (model.topics()[0]->notifies().count() != kNotifyBenchPerTopic * 3 / 2)
        state.SkipWithError("the merge did not give the topics expected");
    state.SetItemsProcessed(state.iterations() * kNotifyBenchTopics * kNotifyBenchPerTopic);
}

void BM_NotifyMerge_peer(benchmark::State& state) {
    const NotifyBenchData& data = notifyBenchData();
    notify::TopicList model;
    notify::readTopics(data.model, model, true, kNotifyBenchNow);
    for (auto _ : state) {
        notify::TopicList arrived;
        notify::readTopics(data.batch, arrived, false, kNotifyBenchNow);
        notify::removeEmptyTopics(arrived);
        benchmark::DoNotOptimize(arrived.count());
    }
    state.SetItemsProcessed(state.iterations() * kNotifyBenchTopics * kNotifyBenchPerTopic);
}

}  // namespace

BENCHMARK(BM_NotifyMerge_ours)->Name("notifyBatch1000IntoModel1000/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotifyMerge_peer)->Name("notifyBatch1000IntoModel1000/peer")->Unit(benchmark::kMicrosecond);

ORVO_BENCH_MAIN();
