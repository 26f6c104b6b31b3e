// The metadata tree's stored values read from arbitrary bytes: the
// bookmarks (80 bytes or nothing), the selected node (8 bytes or nothing),
// the recent nodes (tag-5 items) and the quick-access panel's toolbar
// metrics. Readers either take the value or leave it; the metrics reader
// may raise adt::Exception on damage.
#include <cstdint>
#include <cstdlib>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "syswin/metadata_tree_bookmarks.h"
#include "syswin/tree_window.h"
#include "tools/toolbar_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double ids[gui::Bookmarks::kCount];
    gui::Bookmarks::readStored(data, size, ids);
    if (size != sizeof ids)
        for (double id : ids)
            if (id != 0) std::abort();

    double selected = -1;
    if (gui::readSelectedNodeId(data, size, selected) != (size == sizeof(double))) std::abort();

    adt::Array<double> recent;
    gui::readRecentNodeIds(data, size, recent);
    if (recent.count() > size / 10) std::abort();  // each id takes an item of 10 bytes at least
    for (double id : recent)
        if (id == 0) std::abort();

    tools::ToolbarMetrics metrics;
    bool shown = false;
    int32_t width = 0;
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        metrics.read(reader, shown, width);
    } catch (const adt::Exception&) {
    }
    return 0;
}
