// The user's system settings record (configuration kind 109): one tagged
// item, tag 1 with the mouse-wheel lines as a 32-bit little-endian number;
// no header, no end item. The initialisation aligns the stored record with
// this client's value; the wheel-lines setting stores a changed value.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"

namespace app {

// Configuration kind of the record.
constexpr int32_t kSystemSettingsKind = 109;
// Tag of the wheel-lines item.
constexpr uint8_t kSystemSettingsWheelLinesTag = 1;

// The record holding wheelLines.
adt::MemoryBuffer buildSystemSettings(int32_t wheelLines);
// Whether a stored record differs from wheelLines: any tag-1 value other
// than it, or no tag-1 item while wheelLines is not 1. A tag-1 item of
// another size than 4 raises the tagged stream's size error; data that end
// early its end-of-data error.
bool systemSettingsDiffer(const adt::MemoryBuffer& stored, int32_t wheelLines);

}  // namespace app
