// The content of an icon-collection node from arbitrary bytes: every icon
// kept has an id of 1 or more and data the image detection takes for ICO.
#include <cstdint>
#include <exception>

#include "core/id_generator.h"
#include "gui/global_image_list.h"
#include "tools/collection_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageList::installIconFileCheck();
    theme::CollectionIcons icons;
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        icons.readCollection(reader);
    } catch (const std::exception&) {
        // Icons committed before the damage stay; they are checked below.
    }
    // Icons are found by id only; the seeds' ids and their neighbours lie
    // in this range (icons of other ids are read all the same).
    for (int32_t id = -2; id < 300; ++id) {
        const uint8_t* bytes = nullptr;
        uint32_t n = 0;
        const char* svg = nullptr;
        uint32_t svgLength = 0;
        if (!icons.getIconData(id, bytes, n, svg, svgLength)) continue;
        if (id < 1 || n == 0 || svg) __builtin_trap();
        if (tools::detectImageType(bytes, n) != tools::ImageIco) __builtin_trap();
    }
    return 0;
}
