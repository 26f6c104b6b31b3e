// The viewer's placement: the tagged record in its owner's configuration,
// read at the first show and written when the owner stores.
#include <cstdint>

#include "adt/adt_tagged.h"
#include "syswin/universal_viewer.h"

namespace gui {

namespace {

struct StoredPlacement {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool maximized = false;
};

// False for a record that does not read (nothing stored, then).
bool readPlacement(const adt::MemoryBuffer& record, StoredPlacement& out) {
    try {
        adt::TaggedBufferReader reader(record);
        while (uint8_t tag = reader.NextTag()) {
            switch (tag) {
                case UniversalViewer::kTagLeft:
                    out.left = reader.GetInt32();
                    break;
                case UniversalViewer::kTagTop:
                    out.top = reader.GetInt32();
                    break;
                case UniversalViewer::kTagWidth:
                    out.width = reader.GetInt32();
                    break;
                case UniversalViewer::kTagHeight:
                    out.height = reader.GetInt32();
                    break;
                case UniversalViewer::kTagMaximized:
                    out.maximized = true;
                    reader.SkipTag();
                    break;
                default:
                    reader.SkipTag();
                    break;
            }
        }
    } catch (const adt::Exception&) {
        return false;
    }
    return true;
}

// The screen check of a stored rectangle, in scaled units. The sums are 64
// bits wide: a record is outside input.
bool placementAccepted(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t screenW, int64_t screenH) {
    return right > left && bottom > top && left < screenW && top < screenH && left + right < screenW &&
           top + bottom < screenH;
}

}  // namespace

void UniversalViewer::applyStoredPlacement() {
    _placementApplied = true;
    adt::MemoryBuffer record;
    StoredPlacement stored;
    const bool found = _owner && _owner->storedRecord(_configurationKey, record) && readPlacement(record, stored);
    const int64_t right = int64_t(stored.left) + stored.width;
    const int64_t bottom = int64_t(stored.top) + stored.height;
    if (found && placementAccepted(stored.left, stored.top, right, bottom, workWidth(), workHeight())) {
        resize(stored.left, stored.top, stored.width, stored.height);
        setState(PLACED);
        if (stored.maximized) maximizeClicked();
        return;
    }
    maximizeClicked();
}

void UniversalViewer::store(adt::TaggedWriter& writer) {
    if (!(state() & MAXIMIZED)) {
        writer.PutInt32(kTagLeft, x());
        writer.PutInt32(kTagTop, y());
        writer.PutInt32(kTagWidth, w());
        writer.PutInt32(kTagHeight, h());
        return;
    }
    if (_normalW <= 0 || _normalH <= 0) return;
    writer.PutInt32(kTagLeft, _normalX);
    writer.PutInt32(kTagTop, _normalY);
    writer.PutInt32(kTagWidth, _normalW);
    writer.PutInt32(kTagHeight, _normalH);
    writer.PutTag(kTagMaximized);
}

}  // namespace gui
