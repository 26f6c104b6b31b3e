// Listing a folder of 20,000 entries the way the file dialog does on every
// keystroke in its search field (a type pattern and a search text), beside
// the floor of any listing: readdir, a stat of every entry and std::sort by
// strcmp of the same folder.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ftw.h>
#include <string>
#include <vector>

#include "bench_util.h"
#include "syswin/file_list.h"

namespace {

constexpr int kEntries = 20000;

int removeBenchEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// A folder of kEntries entries: a tenth folders, the rest files with mixed
// extensions; removed at exit.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        const char* tmp = ::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo_bench_files_XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        path = pattern;
        static const char* const kExtensions[] = {".txt", ".png", ".xlsx", ".doc", ".kels"};
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = path + "/entry_" + std::to_string((i * 7919) % kEntries);
            if (i % 10 == 0) {
                ::mkdir(name.c_str(), 0755);
            } else {
                const std::string file = name + kExtensions[i % 5];
                FILE* f = std::fopen(file.c_str(), "w");
                if (f) std::fclose(f);
            }
        }
    }
    ~BenchFolder() {
        if (!path.empty()) ::nftw(path.c_str(), removeBenchEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

const BenchFolder& benchFolder() {
    static BenchFolder folder;
    return folder;
}

void BM_ListFolder_ours(benchmark::State& state) {
    const adt::LongString path(benchFolder().path.c_str());
    gui::FileDialog::Filter filter;
    filter.patterns.add(adt::LongString(".txt"));
    filter.searchText = "entry_1";
    gui::FileDialog::FileMarks marks;
    adt::Array<gui::FileDialog::FileItem> out;
    for (auto _ : state) {
        gui::FileDialog::listFolder(path, filter, out, false, marks);
        benchmark::DoNotOptimize(out.count());
    }
}

void BM_ListFolder_peer(benchmark::State& state) {
    const std::string& path = benchFolder().path;
    std::vector<std::string> names;
    for (auto _ : state) {
        names.clear();
        DIR* dir = ::opendir(path.c_str());
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
            struct stat st;
            ::fstatat(::dirfd(dir), e->d_name, &st, 0);
            names.emplace_back(e->d_name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
        benchmark::DoNotOptimize(names.size());
    }
}

}  // namespace

BENCHMARK(BM_ListFolder_ours)->Name("listFolder20000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder_peer)->Name("listFolder20000/peer")->Unit(benchmark::kMillisecond);
ORVO_BENCH_MAIN()
