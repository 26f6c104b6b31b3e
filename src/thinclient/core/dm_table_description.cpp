#include "core/dm_table_description.h"

namespace dm {

namespace {
TableDescriptorCache* installedDescriptorCache = nullptr;
}  // namespace

const FieldDescription* TableDescriptor::findField(int32_t id) const {
    if (id == -1) return keyFieldIndex >= 0 && fields.validIndex(uint32_t(keyFieldIndex)) ? &fields[keyFieldIndex] : nullptr;
    for (const FieldDescription& f : fields)
        if (f.id == id) return &f;
    return nullptr;
}

void setTableDescriptorCache(TableDescriptorCache* cache) {
    installedDescriptorCache = cache;
}

TableDescriptorCache* tableDescriptorCache() {
    return installedDescriptorCache;
}

}  // namespace dm
