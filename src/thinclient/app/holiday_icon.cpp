#include "app/holiday_icon.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "app/holiday_icon_images.h"
#include "app/main_loop_window.h"
#include "gui/fltk/Fl.h"

namespace app {

namespace {

constexpr double kFirstCheckSeconds = 1.0;
constexpr double kTickSeconds = 5.0;
constexpr int kIconModulus = 23;
constexpr int kLastIconIndex = 10;

void systemLocalTime(adt::DateTimeParts& parts) {
    adt::GetLocalTimeParts(parts);
}

struct HolidayState {
    HolidayClock clock = &systemLocalTime;
    unsigned calls = 0;
    int index = 0;
    // Decoded once and kept; null when a picture cannot be decoded.
    SDL_Surface* pictures[kHolidayPictureCount] = {};
    bool decoded[kHolidayPictureCount] = {};
};

HolidayState& holidayState() {
    static HolidayState state;
    return state;
}

SDL_Surface* holidayPicture(int number) {
    HolidayState& h = holidayState();
    if (!h.decoded[number]) {
        h.decoded[number] = true;
        const HolidayPicture& p = kHolidayPictures[number];
        if (SDL_RWops* rw = SDL_RWFromConstMem(p.data, int(p.size))) h.pictures[number] = IMG_Load_RW(rw, 1);
    }
    return h.pictures[number];
}

}  // namespace

void setHolidayClock(HolidayClock clock) {
    holidayState().clock = clock ? clock : &systemLocalTime;
}

bool isHolidaySeason(const adt::DateTimeParts& now) {
    return (now.month == 12 && now.day > 18) || (now.month == 1 && now.day < 20);
}

int holidayIconIndex(int previous, unsigned calls, const adt::DateTimeParts& now) {
    int index = previous;
    if (now.second < 30)
        index = int((calls + unsigned(now.millisecond)) % kIconModulus);
    else if (now.second > 30)
        index = 0;
    if (index > kLastIconIndex) index = 0;
    return index;
}

void holidayIconTimer(void*) {
    adt::DateTimeParts now;
    holidayState().clock(now);
    if (isHolidaySeason(now)) Fl::add_timeout(kTickSeconds, &holidayIconTick);
}

void holidayIconTick(void*) {
    HolidayState& h = holidayState();
    ++h.calls;
    SDL_Window* window = Fl::sdl_window();
    MainLoopWindow* host = mainLoopWindow();
    if (!window || Fl::quit_requested || !host || host->closeRequested()) return;
    Fl::repeat_timeout(kTickSeconds, &holidayIconTick);
    adt::DateTimeParts now;
    h.clock(now);
    const int index = holidayIconIndex(h.index, h.calls, now);
    if (index == h.index) return;
    h.index = index;
    SDL_Surface* picture = index >= 1 && index <= kHolidayPictureCount ? holidayPicture(index - 1) : nullptr;
    if (picture)
        SDL_SetWindowIcon(window, picture);
    else
        Fl::set_window_icons();
}

int currentHolidayIcon() {
    return holidayState().index;
}

unsigned holidayTickCount() {
    return holidayState().calls;
}

void resetHolidayIcon() {
    HolidayState& h = holidayState();
    for (SDL_Surface*& p : h.pictures) {
        if (p) SDL_FreeSurface(p);
        p = nullptr;
    }
    const HolidayClock clock = h.clock;
    h = HolidayState();
    h.clock = clock;
}

}  // namespace app
