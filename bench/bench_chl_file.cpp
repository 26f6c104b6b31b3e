// Change-history files of 300 fields (about 20 MB of entries): opening one
// into the histories beside the floor of that work (zlib inflating every
// entry and a bare walk over the tagged items), and exporting one beside
// zlib deflating the same entries. Ratios at the end are ours / peer.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "core/dm_table_description.h"
#include "syswin/history_data.h"

namespace {

constexpr int kBenchFields = 300;
constexpr int kBenchChanges = 2000;
constexpr int kBenchValuesPerField = 200;
constexpr double kBenchTable = 1001;

class BenchDescriptors : public dm::TableDescriptorCache {
public:
    BenchDescriptors() {
        table = new dm::TableDescriptor;
        table->tableId = kBenchTable;
        table->valid = true;
        for (int i = 0; i < kBenchFields; ++i) {
            dm::FieldDescription& f = table->fields.add();
            f.id = i + 1;
            f.caption = ("Поле " + std::to_string(i + 1)).c_str();
            f.type = i % 3 == 0 ? dm::FieldText : dm::FieldReal;
        }
    }
    adt::SharedPtr<dm::TableDescriptor> getDescriptor(double, const adt::SharedPtr<core::CompletionWaiter>&) override {
        return table;
    }
    adt::SharedPtr<dm::TableDescriptor> table;
};

class BenchView : public gui::HistoryView {
public:
    void setRowIdText(const adt::LongString&) override {}
    void setRecordRowCount(int) override {}
    void setValueRowCount(int) override {}
    void makeRecordRowCurrent(int) override {}
    void showNewValueColumn(bool) override {}
    void endWaitTask() override {}
    void applySettings() override {}
};

// Text that deflate cannot shrink to nothing.
std::string benchText(uint32_t& seed, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245 + 12345;
        s += char('a' + (seed >> 16) % 26);
    }
    return s;
}

struct BenchFile {
    BenchFile() {
        uint32_t seed = 1;
        adt::TaggedBufferWriter record(history);
        for (int c = 0; c < kBenchChanges; ++c) {
            record.PutInt32(3, 1);
            record.PutDouble(4, 45000 + c);
            adt::MemoryTaggedWriter changed;
            for (int k = 0; k < 3; ++k)
                changed.PutString(8, descriptors.table->fields[(c * 7 + k * 13) % kBenchFields].caption);
            record.PutTagged(7, changed);
            record.PutDouble(10, c);
        }
        for (int f = 0; f < kBenchFields; ++f) {
            adt::MemoryBuffer& part = parts.emplace_back();
            adt::TaggedBufferWriter w(part);
            for (int v = 0; v < kBenchValuesPerField; ++v) {
                w.PutInt32(4, 1);
                w.PutDouble(5, 45000 + v * 10 + f % 10);
                if (f % 3 == 0) w.PutString(8, benchText(seed, 900).c_str());
                else w.PutDouble(9, v * 1.5);
            }
        }
        gui::ChlWriter writer(file);
        gui::ChlInfo info;
        info.tableId = kBenchTable;
        info.recordId = 7;
        info.fieldId = 1;
        writer.writeHeader("readme", info);
        writer.writeHistory(history);
        for (int f = 0; f < kBenchFields; ++f) writer.writeField(f + 1, parts[size_t(f)]);
        writer.finish();
        for (const adt::MemoryBuffer& p : parts) entryBytes += p.Size();
        entryBytes += history.Size();
    }

    BenchDescriptors descriptors;
    adt::MemoryBuffer history;
    std::vector<adt::MemoryBuffer> parts;
    adt::MemoryBuffer file;
    uint64_t entryBytes = 0;
};

BenchFile& benchFile() {
    static BenchFile file;
    return file;
}

// The raw deflate streams of every entry, as the archive holds them.
struct BenchDeflated {
    std::vector<std::vector<uint8_t>> streams;
    std::vector<uint32_t> sizes;
};

std::vector<uint8_t> benchDeflate(const uint8_t* data, uint32_t size) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, size));
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = size;
    z.next_out = out.data();
    z.avail_out = uint32_t(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

BenchDeflated& benchDeflated() {
    static BenchDeflated d = [] {
        BenchDeflated r;
        BenchFile& f = benchFile();
        r.streams.push_back(benchDeflate(f.history.Data(), f.history.Size()));
        r.sizes.push_back(f.history.Size());
        for (const adt::MemoryBuffer& p : f.parts) {
            r.streams.push_back(benchDeflate(p.Data(), p.Size()));
            r.sizes.push_back(p.Size());
        }
        return r;
    }();
    return d;
}

void BM_open_ours(benchmark::State& state) {
    BenchFile& f = benchFile();
    dm::setTableDescriptorCache(&f.descriptors);
    BenchView view;
    for (auto _ : state) {
        gui::HistoryData data(view);
        data.extendedLevel = true;
        adt::MemoryBuffer copy(f.file);
        data.openChlBuffer(copy);
        benchmark::DoNotOptimize(data.loadFileStep());
    }
    dm::setTableDescriptorCache(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations() * f.entryBytes));
}

void BM_open_peer(benchmark::State& state) {
    BenchDeflated& d = benchDeflated();
    BenchFile& f = benchFile();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        uint64_t items = 0;
        for (size_t i = 0; i < d.streams.size(); ++i) {
            out.resize(d.sizes[i]);
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = d.streams[i].data();
            z.avail_in = uint32_t(d.streams[i].size());
            z.next_out = out.data();
            z.avail_out = uint32_t(out.size());
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            // The floor of reading: every item visited once.
            adt::TaggedBufferReader reader(out.data(), uint32_t(out.size()));
            while (reader.NextTag()) {
                reader.SkipTag();
                ++items;
            }
        }
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * f.entryBytes));
}

void BM_export_ours(benchmark::State& state) {
    BenchFile& f = benchFile();
    dm::setTableDescriptorCache(&f.descriptors);
    BenchView view;
    gui::HistoryData data(view);
    adt::MemoryBuffer copy(f.file);
    data.openChlBuffer(copy);
    data.loadFileStep();
    gui::ChlOrigin origin;
    for (auto _ : state) {
        adt::MemoryBuffer out;
        data.writeChl(out, origin, 45000);
        benchmark::DoNotOptimize(out.Size());
    }
    dm::setTableDescriptorCache(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations() * f.entryBytes));
}

void BM_export_peer(benchmark::State& state) {
    BenchFile& f = benchFile();
    for (auto _ : state) {
        size_t total = benchDeflate(f.history.Data(), f.history.Size()).size();
        for (const adt::MemoryBuffer& p : f.parts) total += benchDeflate(p.Data(), p.Size()).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * f.entryBytes));
}

}  // namespace

BENCHMARK(BM_open_ours)->Name("open chl/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open_peer)->Name("open chl/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_ours)->Name("export chl/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export_peer)->Name("export chl/peer")->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN()
