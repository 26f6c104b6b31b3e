// scratch until the software painter lands (not committed)
#include "gui/font_table.h"
SDL_Surface* TableFont::renderText(const char*, uint8_t, uint8_t, uint8_t, uint8_t, int, double, bool, int, int) {
    return nullptr;
}
