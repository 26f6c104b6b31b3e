// The self-update's entry planner over arbitrary archives: whatever the
// names, kinds and sizes, a plan it accepts writes only below the unpack
// folder (no absolute path, no "." or ".." part, no empty part, no NUL),
// within the path and size bounds, with modes no wider than 0755, and
// names each top-level part once.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "adt/adt_exception.h"
#include "common/zip.h"
#include "core/update_files.h"
#include "core/update_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 20) return 0;
    // The first byte sets the unpack folder's length.
    const size_t folderLength = size_t(data[0]) * 16;
    adt::MemoryBuffer archive;
    archive.Append(data + 1, static_cast<uint32_t>(size - 1));
    try {
        zip::ZipReader reader(archive, "");
        core::UpdatePlan plan;
        std::string error;
        if (!core::planUpdatePackage(reader.entries, folderLength, plan, error)) {
            if (error.empty()) std::abort();
            return 0;
        }
        uint64_t total = 0;
        for (const core::UpdatePlanEntry& e : plan.entries) {
            const std::string& p = e.path;
            if (p.empty() || p[0] == '/' || p.back() == '/' || p.find('\\') != std::string::npos)
                std::abort();
            if (std::memchr(p.data(), 0, p.size())) std::abort();
            if (folderLength + 1 + p.size() > core::kUpdatePathLimit) std::abort();
            for (size_t start = 0; start <= p.size();) {
                size_t end = p.find('/', start);
                if (end == std::string::npos) end = p.size();
                std::string part = p.substr(start, end - start);
                if (part.empty() || part == "." || part == "..") std::abort();
                start = end + 1;
            }
            if ((e.mode & ~0755u) != 0) std::abort();
            if (e.size > core::kUpdateEntrySizeLimit) std::abort();
            total += e.size;
        }
        if (total > core::kUpdateTotalSizeLimit) std::abort();
        std::set<std::string> seen;
        for (uint32_t i = 0; i < plan.topLevelNames.count(); ++i) {
            if (!seen.insert(plan.topLevelNames[i].c_str()).second) std::abort();
        }
    } catch (const adt::Exception&) {
    }
    return 0;
}
