// The start screen's built-in PNG pictures (launch_art/*.svg rendered by
// launch_art/embed_pictures.py).
#pragma once

#include <cstdint>

namespace gui {
namespace launch_art {

extern const uint8_t kLogoPng[];
extern const uint32_t kLogoPngSize;
extern const uint8_t kConnectingPng[];
extern const uint32_t kConnectingPngSize;
extern const uint8_t kWarningPng[];
extern const uint32_t kWarningPngSize;
extern const uint8_t kDeleteConnectionPng[];
extern const uint32_t kDeleteConnectionPngSize;
extern const uint8_t kNoticePng[];
extern const uint32_t kNoticePngSize;
extern const uint8_t kUpdatePng[];
extern const uint32_t kUpdatePngSize;
extern const uint8_t kDefaultItemPng[];
extern const uint32_t kDefaultItemPngSize;
extern const uint8_t kAddItemPng[];
extern const uint32_t kAddItemPngSize;

}  // namespace launch_art
}  // namespace gui
