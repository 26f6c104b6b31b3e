#include "syswin/users_table.h"

#include "core/node_info.h"
#include "core/node_info_cache.h"
#include "core/node_types.h"
#include "gui/fltk/Fl.h"

namespace gui {

void UsersTable::add(double id) {
    if (id == 0 || id != id) return;
    auto& slot = _entries[id];
    if (!slot) {
        slot = adt::SharedPtr<UserEntry>(new UserEntry);
        slot->id = id;
    }
    resolvePending();
}

adt::SharedPtr<UsersTable::UserEntry> UsersTable::find(double id) const {
    auto found = _entries.find(id);
    return found == _entries.end() ? adt::SharedPtr<UserEntry>() : found->second;
}

void UsersTable::clear() {
    if (_retryArmed) Fl::remove_timeout(retryTimeout, this);
    _retryArmed = false;
    _entries.clear();
}

bool UsersTable::resolvePending() {
    bool loading = false;
    core::NodeInfo info;
    for (auto& [id, entry] : _entries) {
        if (!entry->pending) continue;
        const int32_t state = core::nodeInfoCache().getNodeInfo(id, info);
        if (state == core::CachePending) {
            loading = true;
            continue;
        }
        entry->pending = false;
        if (state == core::CacheReady) {
            entry->name = info.name;
            entry->icon = info.imageId > 0 ? info.imageId : core::defaultNodeImage(info.type, -1);
        }
    }
    if (loading && !_retryArmed) {
        Fl::add_timeout(kRetrySeconds, retryTimeout, this);
        _retryArmed = true;
    }
    return !loading;
}

void UsersTable::retryTimeout(void* table) {
    auto* self = static_cast<UsersTable*>(table);
    self->_retryArmed = false;
    self->resolvePending();
}

}  // namespace gui
