// Loading and saving the shared metadata-tree bookmarks.
#include "syswin/metadata_tree_bookmarks.h"

#include <cstring>
#include <memory>

#include "adt/adt_memorybuffer.h"

namespace gui {

namespace {

std::unique_ptr<Bookmarks>& bookmarksSlot() {
    static std::unique_ptr<Bookmarks> slot;
    return slot;
}

}  // namespace

Bookmarks::Bookmarks() {
    _configuration.load(kConfigurationType, this);
}

Bookmarks& Bookmarks::instance() {
    std::unique_ptr<Bookmarks>& slot = bookmarksSlot();
    if (!slot) slot.reset(new Bookmarks());
    return *slot;
}

void Bookmarks::resetForTesting() {
    bookmarksSlot().reset();
}

void Bookmarks::readStored(const void* data, size_t size, double (&ids)[kCount]) {
    if (size == sizeof ids && data) std::memcpy(ids, data, sizeof ids);
    else std::memset(ids, 0, sizeof ids);
}

void Bookmarks::completed(core::CompleteNotifier* cc) {
    adt::MemoryBuffer stored;
    _configuration.get(0, adt::LongString(kKey), stored);
    double ids[kCount];
    readStored(stored.Data(), stored.Size(), ids);
    // A bookmark the user set while the configuration loaded is newer than
    // the stored one: it stays, and goes to the server now.
    bool setEarly = false;
    for (int i = 0; i < kCount; ++i) {
        if (_setBeforeLoad[i]) setEarly = true;
        else _ids[i] = ids[i];
    }
    _loaded = true;
    core::CompleteWaiter::completed(cc);
    if (setEarly) store();
}

void Bookmarks::failed(core::CompleteNotifier* cc) {
    core::CompleteWaiter::failed(cc);
}

void Bookmarks::set(int digit, double id) {
    if (digit < 0 || digit >= kCount) return;
    _ids[digit] = id;
    if (!_loaded) {
        _setBeforeLoad[digit] = true;
        return;
    }
    store();
}

void Bookmarks::store() {
    adt::MemoryBuffer data;
    data.Append(_ids, sizeof _ids);
    _configuration.put(0, adt::LongString(kKey), data);
    _configuration.save();
}

}  // namespace gui
