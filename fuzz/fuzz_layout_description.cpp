// Layout descriptions and placement records of forms (outside input): the
// first byte picks the layout kind, the rest is split into a settings
// record and four placement records; a malformed record must end in the
// reader's error, and whatever was read must lay out without a fault.
#include <cstdint>
#include <cstring>
#include <memory>

#include "adt/adt_tagged.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/gui_group.h"
#include "gui/layout_factory.h"

namespace {

// A box that keeps its placement record.
class FuzzBox : public gui::Widget<Fl_Box> {
public:
    FuzzBox(int w, int h) : gui::Widget<Fl_Box>(static_cast<Fl_Group*>(nullptr), 0) { size(w, h); }
};

// The next slice: a 2-byte length, then that many bytes (cut to what is
// left).
bool nextSlice(const uint8_t*& data, size_t& size, const uint8_t*& slice, size_t& length) {
    if (size < 2) return false;
    length = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (length > size) length = size;
    slice = data;
    data += length;
    size -= length;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    const uint8_t kind = data[0] % 5;
    ++data;
    --size;

    const uint8_t* slice = nullptr;
    size_t length = 0;
    if (!nextSlice(data, size, slice, length)) return 0;
    std::unique_ptr<gui::Layout> layout;
    try {
        adt::TaggedBufferReader reader(slice, uint32_t(length));
        layout = forms::createLayout(kind, reader);
    } catch (const adt::TaggedReaderException&) {
        return 0;
    }
    if (!layout) return 0;

    auto group = std::make_unique<gui::Group>();
    group->resize(0, 0, 300, 200);
    group->setLayout(layout.release());
    for (int i = 0; i < 4; ++i) {
        auto* box = new FuzzBox(10 + 7 * i, 8 + 3 * i);
        group->add(box);
        if (!nextSlice(data, size, slice, length)) continue;
        gui::AlignInfo* info = gui::Alignable::newAlignInfo(*box);
        try {
            adt::TaggedBufferReader reader(slice, uint32_t(length));
            info->readDescription(reader);
        } catch (const adt::TaggedReaderException&) {
        }
    }
    // Two passes: the second starts from what the first placed.
    group->layoutObject()->layout(*group);
    group->layoutObject()->layout(*group);
    return 0;
}
