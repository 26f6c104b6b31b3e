// Icon descriptions and binary HVIF icons from arbitrary bytes: parsing
// either succeeds or reports an error position inside the text, and
// whatever was parsed renders without faults within the work limit. A unit
// that runs for seconds is a failure too: the target sets libFuzzer's time
// limits itself unless the command line gives them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/icon_renderer.h"
#include "common/icon_renderer_internal.h"
#include "common/icon_writer.h"

namespace {

void render(QumoRenderer& r) {
    std::vector<uint8_t> pixels(24 * 24 * 4);
    for (int stride : {24 * 4, -24 * 4}) {  // bottom-up rows in the same memory
        bool whole = r.render(pixels.data(), 24, stride);
        const QumoRenderer::Internal& model = r.internal();
        if (model.budget.used() > model.workLimit || whole != r.renderErrorText().IsEmpty()) abort();
    }
}

}  // namespace

// An icon renders in milliseconds even under the fuzzer's instrumentation,
// a hostile one within the work limit in well under a second: a unit over 5
// seconds fails the run, and units over 1 second are reported and kept as
// slow-unit files.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char timeout[] = "-timeout=5";
    static char slowUnits[] = "-report_slow_units=1";
    bool hasTimeout = false, hasSlowUnits = false;
    for (int i = 0; i < *argc; ++i) {
        args.push_back((*argv)[i]);
        hasTimeout = hasTimeout || std::strncmp((*argv)[i], "-timeout=", 9) == 0;
        hasSlowUnits = hasSlowUnits || std::strncmp((*argv)[i], "-report_slow_units=", 19) == 0;
    }
    if (!hasTimeout) args.push_back(timeout);
    if (!hasSlowUnits) args.push_back(slowUnits);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    QumoRenderer r;
    if (!r.parse(adt::StringView(text, int(size)))) {
        if (r.errorOffset() < 0 || size_t(r.errorOffset()) > size || r.errorText().IsEmpty()) abort();
    }
    render(r);

    adt::MemoryBuffer binary;
    if (size) binary.Assign(data, uint32_t(size));
    adt::LongString converted("unchanged");
    if (hvifToQumo(binary, converted)) {
        QumoRenderer fromBinary;
        fromBinary.parse(converted);
        render(fromBinary);
    } else if (converted != "unchanged") {
        abort();
    }
    return 0;
}
