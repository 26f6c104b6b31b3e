// The launch file from arbitrary bytes: damage ends the reading quietly
// with the items before it, and once written back the file reads and writes
// as the same bytes (the first write may still drop a mark that stood
// before any connection).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "adt/adt_memorybuffer.h"
#include "gui/run_state.h"
#include "syswin/launch_configuration.h"

namespace {

void ignoreLaunchLoadError(const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool quiet = (gui::LaunchConfiguration::setLoadErrorReporter(ignoreLaunchLoadError), true);
    (void)quiet;
    gui::runState().wheelLines = 1;
    adt::MemoryBuffer first;
    {
        gui::LaunchConfiguration config{adt::LongString()};
        config.load(data, static_cast<uint32_t>(size));
        if (gui::runState().wheelLines < 1) std::abort();
        config.serialize(first);
    }
    adt::MemoryBuffer second;
    {
        gui::LaunchConfiguration again{adt::LongString()};
        again.load(first.Data(), first.Size());
        again.serialize(second);
    }
    adt::MemoryBuffer third;
    {
        gui::LaunchConfiguration last{adt::LongString()};
        last.load(second.Data(), second.Size());
        last.serialize(third);
    }
    if (!(second == third)) std::abort();
    return 0;
}
