#include "app/app_system_settings.h"

#include "adt/adt_tagged.h"

namespace app {

adt::MemoryBuffer buildSystemSettings(int32_t wheelLines) {
    adt::MemoryBuffer record;
    adt::TaggedBufferWriter writer(record);
    writer.PutInt32(kSystemSettingsWheelLinesTag, wheelLines);
    writer.Flush();
    return record;
}

bool systemSettingsDiffer(const adt::MemoryBuffer& stored, int32_t wheelLines) {
    adt::TaggedBufferReader reader(stored);
    bool found = false;
    bool differs = false;
    while (uint8_t tag = reader.NextTag()) {
        if (tag != kSystemSettingsWheelLinesTag) {
            reader.SkipTag();
            continue;
        }
        found = true;
        if (reader.GetInt32() != wheelLines) differs = true;
    }
    return found ? differs : wheelLines != 1;
}

}  // namespace app
