// The icons compiled into the program: the built-in icon table, ascending
// by id, and the message-box icons 1 to 5 (index 0 empty).
#pragma once

#include "gui/global_image_list.h"

constexpr int kBuiltinIconCount = 147;
constexpr int kMessageBoxIconCount = 6;
extern const IconDef kBuiltinIcons[kBuiltinIconCount];
extern const IconDef kMessageBoxIcons[kMessageBoxIconCount];
