// Writes the entries of a checked client package below the unpack folder,
// one time slice at a time, so that a large package never holds up a
// frame for long. Files are created without following links and get the
// plan's modes only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/update_package.h"

namespace zip {
class ZipReader;
}

namespace core {

class UpdateUnpacker {
public:
    enum Result : int { UnpackDone = 0, UnpackMore = 1, UnpackFailed = 2 };

    // The reader and the plan made from its entries outlive the unpacker;
    // folder is the unpack folder, which exists.
    UpdateUnpacker(zip::ZipReader& reader, const UpdatePlan& plan, std::string folder)
        : _reader(reader), _plan(plan), _folder(std::move(folder)) {}

    // Writes entries until every one is written, more than sliceMs have
    // passed, or one cannot be written (failedPath() names the path). An
    // entry whose data does not match its stated size raises an error.
    Result step(uint32_t sliceMs);

    const std::string& failedPath() const { return _failedPath; }
    // Entries written so far.
    size_t written() const { return _next; }

private:
    bool writeEntry(const UpdatePlanEntry& entry);

    zip::ZipReader& _reader;
    const UpdatePlan& _plan;
    std::string _folder;
    std::string _failedPath;
    size_t _next = 0;
};

}  // namespace core
