// An icon request's reply as the server sends it: read into the image
// list and the collection, then every id it names rendered at several
// sizes, enabled and disabled, at pixel scales 1 and 2.
#include <cstddef>
#include <cstdint>
#include <set>

#include "gui/fltk/Fl.h"
#include "gui/global_image_list.h"
#include "tools/collection_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageList& list = ImageList::instance();
    list.resetForTesting();
    theme::CollectionIcons::instance().resetForTesting();

    std::set<int32_t> ids;
    try {
        adt::TaggedBufferReader reader(data, uint32_t(size));
        while (uint8_t tag = reader.NextTag()) {
            if (tag == 1 && reader.GetSize() == 4) ids.insert(reader.GetInt32());
            else reader.SkipTag();
        }
    } catch (const adt::Exception&) {
    }
    {
        core::CustomRequestTaskWithArgs task(&list, ImageList::kIconsRequest, adt::MemoryBuffer(), 0);
        task.result.Assign(data, uint32_t(size));
        list.requestComplete(&task);
    }
    for (int scale : {1, 2}) {
        Fl::pixel_scale = scale;
        for (int32_t id : ids)
            for (int pixels : {16, 24, 48})
                for (bool disabled : {false, true}) list.getIconImage(id, pixels * scale, disabled, nullptr);
    }
    Fl::pixel_scale = 1;
    return 0;
}
