// Icon size classes: the one mapping from a class to its edge in pixels.
#pragma once

namespace core {

// Class 0..6 gives 16, 24, 32, 48, 64, 128 and 256 logical pixels; any
// other class gives 0.
constexpr int iconSizePixels(int sizeClass) {
    constexpr int kEdges[] = {16, 24, 32, 48, 64, 128, 256};
    return sizeClass >= 0 && sizeClass < 7 ? kEdges[sizeClass] : 0;
}

}  // namespace core
