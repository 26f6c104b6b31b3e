// The built-in holiday pictures of the window icon.
#pragma once

#include <cstddef>

namespace app {

struct HolidayPicture {
    const unsigned char* data;
    size_t size;
};

constexpr int kHolidayPictureCount = 5;
extern const HolidayPicture kHolidayPictures[kHolidayPictureCount];

}  // namespace app
