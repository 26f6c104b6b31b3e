#include "syswin/launch_pictures.h"

#include "syswin/launch_pictures_data.h"

namespace gui {

namespace {

struct LaunchPictureBytes {
    const uint8_t* data;
    const uint32_t* size;
};

// In LaunchPicture order.
const LaunchPictureBytes kLaunchPictureTable[] = {
    {launch_art::kLogoPng, &launch_art::kLogoPngSize},
    {launch_art::kConnectingPng, &launch_art::kConnectingPngSize},
    {launch_art::kWarningPng, &launch_art::kWarningPngSize},
    {launch_art::kDeleteConnectionPng, &launch_art::kDeleteConnectionPngSize},
    {launch_art::kNoticePng, &launch_art::kNoticePngSize},
    {launch_art::kUpdatePng, &launch_art::kUpdatePngSize},
};

adt::MemoryBuffer copyLaunchPng(const uint8_t* data, uint32_t size) {
    adt::MemoryBuffer bytes;
    bytes.Assign(data, size);
    return bytes;
}

}  // namespace

adt::MemoryBuffer launchPicture(LaunchPicture picture) {
    const auto index = static_cast<uint32_t>(picture);
    if (index >= sizeof kLaunchPictureTable / sizeof kLaunchPictureTable[0]) return adt::MemoryBuffer();
    return copyLaunchPng(kLaunchPictureTable[index].data, *kLaunchPictureTable[index].size);
}

adt::MemoryBuffer defaultLaunchItemIcon() {
    return copyLaunchPng(launch_art::kDefaultItemPng, launch_art::kDefaultItemPngSize);
}

adt::MemoryBuffer addLaunchItemIcon() {
    return copyLaunchPng(launch_art::kAddItemPng, launch_art::kAddItemPngSize);
}

}  // namespace gui
