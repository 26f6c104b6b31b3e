// Golden pictures: screenshots compared byte for byte with PNG files kept
// under a test area's golden folder, at pixel scale 1 and 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace guitest {

// Straight R, G, B, A rows, 4 * width bytes each.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Decodes PNG bytes; false for bytes that are not a picture.
bool decodePng(const std::string& png, Picture& out);
bool loadPng(const std::string& path, Picture& out);
bool savePng(const std::string& path, const Picture& picture);

// Compares the screenshot's pixels with goldenDir/name.png. Empty when they
// are equal; otherwise a message naming the actual picture and a diff
// (differing pixels red over a faded copy) written beside the test build.
// With ORVO_UPDATE_GOLDEN=1 the golden is written instead.
std::string compareGolden(const std::string& goldenDir, const std::string& name, const std::string& png);

// Where mismatching pictures go.
std::string goldenOutputDir();

}  // namespace guitest
