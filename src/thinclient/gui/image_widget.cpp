// The image widget's picture: decoding, the scaled copy for the fitted
// look, placing the picture in the box, drawing and pointer events.
#include "gui/image_widget.h"

#include <algorithm>
#include <cmath>

#include "gui/font_table.h"
#include "gui/global_image_list.h"
#include "gui/gui_image_transform.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// Mouse buttons as Fl::event_button numbers them.
constexpr int kImageLeftButton = 1;
constexpr int kImageRightButton = 3;

// The menu rows in merger order; dividers carry id -1.
MenuItem gImageMenuView{ImageMenuView, "Просмотр"};
MenuItem gImageMenuDivider1{-1, "", MenuItem::Divider};
MenuItem gImageMenuCopy{ImageMenuCopy, "Копировать"};
MenuItem gImageMenuPaste{ImageMenuPaste, "Вставить"};
MenuItem gImageMenuClear{ImageMenuClear, "Очистить"};
MenuItem gImageMenuDivider2{-1, "", MenuItem::Divider};
MenuItem gImageMenuCentred{ImageMenuCentred, "По центру"};
MenuItem gImageMenuFit{ImageMenuFit, "Показать полностью"};
MenuItem gImageMenuDivider3{-1, "", MenuItem::Divider};
MenuItem gImageMenuPasteFile{ImageMenuPasteFile, "Вставить из файла..."};
MenuItem gImageMenuPasteNode{ImageMenuPasteNode, "Вставить из узла..."};
MenuItem gImageMenuSave{ImageMenuSave, "Сохранить в файл..."};

const DynamicMenuItem kImageMenuTable[] = {
    {&gImageMenuView},     {&gImageMenuDivider1}, {&gImageMenuCopy},      {&gImageMenuPaste},
    {&gImageMenuClear},    {&gImageMenuDivider2}, {&gImageMenuCentred},   {&gImageMenuFit},
    {&gImageMenuDivider3}, {&gImageMenuPasteFile}, {&gImageMenuPasteNode}, {&gImageMenuSave},
    {nullptr},
};

// Flattened pictures and their scaled copies: 3 bytes a pixel, B, G, R in
// memory, as the bicubic scaler takes them.
SDL_Surface* makeImageBackgroundSurface(int w, int h) {
    return SDL_CreateRGBSurface(0, w, h, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

}  // namespace

Image::Image() : Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), 0) {
    _menu.onPopup.bind(this, onMenuPrepare);
    _menu.onItemSelected.bind(this, onMenuChosen);
}

Image::Image(adt::MemoryBuffer&& data, Fl_Widget* owner) : Image() {
    _data.MoveFrom(data);
    _owner = owner;
    _menuItems.tables.add(kImageMenuTable);
    if (owner) _contextMenu = &_menu;
    decode();
    relayout(FL_LAYOUT_ALL);
}

Image::~Image() {
    // A pending paste retry must not reach a dead widget.
    Fl::remove_timeout(nullptr, this);
}

IImageViewer* Image::viewer() const {
    return dynamic_cast<IImageViewer*>(_owner);
}

void Image::decode() {
    _surface.clear();
    if (!_data.IsEmpty()) _surface.loadFromMemory(_data, false);
    _naturalW = _surface.width();
    _naturalH = _surface.height();
}

void Image::reload() {
    decode();
    // The copy was made of the previous picture.
    _scaled.clear();
    _copyValid = false;
    relayout(FL_LAYOUT_ALL);
}

void Image::rebuildScaledCopy() {
    _copyValid = false;
    _scaled.clear();
    if (!(fit || (stretch && keepAspect))) return;
    const int w = _surface.width(), h = _surface.height();
    if (w <= 0 || h <= 0) return;
    const double c = std::min(double(this->w()) / w, double(this->h()) / h);
    if (c > 1 || std::fabs(w * c - w) * w / 100 < 0.15) return;
    const int sw = int(w * c), sh = int(h * c);
    if (sw <= 0 || sh <= 0) return;

    uchar r = 255, g = 255, b = 255;
    if (parent() && parent()->parent()) Fl::get_color(parent()->parent()->color(), r, g, b);
    SDL_Surface* flat = makeImageBackgroundSurface(w, h);
    if (!flat) return;
    SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, r, g, b));
    SDL_BlitSurface(_surface.sdl(), nullptr, flat, nullptr);
    SDL_Surface* scaled = makeImageBackgroundSurface(sw, sh);
    if (!scaled) {
        SDL_FreeSurface(flat);
        return;
    }
    scaleImageOnBackground(flat, scaled, c, r, g, b);
    SDL_FreeSurface(flat);
    _scaled.setSdlSurface(SdlSurface::wrap(scaled));
    _copyValid = true;
}

void Image::placeImage() {
    const Surface& source = (_copyValid && !_scaled.isEmpty()) ? _scaled : _surface;
    const int W = this->w(), H = this->h();
    const int w = source.width(), h = source.height();
    _imageX = x();
    _imageY = y();
    _imageW = w;
    _imageH = h;
    if ((keepAspect && stretch) || ((fit || keepAspect) && (w > W || h > H))) {
        if (w != 0 && h != 0) {
            if (double(H) / h <= double(W) / w) {
                _imageH = H;
                _imageW = int(double(H) / h * w);
            } else {
                _imageW = W;
                _imageH = int(double(h) * W / w);
            }
        }
    } else if (stretch) {
        _imageW = W;
        _imageH = H;
    }
    if (centred) {
        _imageX += (W - _imageW) / 2;
        _imageY += (H - _imageH) / 2;
    }
}

void Image::refreshWith(bool rebuild) {
    if (rebuild) rebuildScaledCopy();
    placeImage();
}

void Image::refresh() {
    refreshWith((layout_damage() & (FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL)) != 0);
}

void Image::layout() {
    if (autoSize && !_surface.isEmpty()) {
        int W = w(), H = h();
        switch (widgetAlign(*this)) {
            case WIDGET_ALIGN_LEFT:
            case WIDGET_ALIGN_RIGHT: W = _naturalW; break;
            case WIDGET_ALIGN_TOP:
            case WIDGET_ALIGN_BOTTOM: H = _naturalH; break;
            case WIDGET_ALIGN_CLIENT:
            case WIDGET_ALIGN_CENTER: break;
            default:
                W = _naturalW;
                H = _naturalH;
                break;
        }
        if (W != w() || H != h()) Fl_Widget::resize(x(), y(), W, H);
    }
    refresh();
    if (layout_damage() & FL_LAYOUT_GEOMETRY) damage(FL_DAMAGE_ALL);
    layout_damage(0);
}

void Image::resize(int X, int Y, int W, int H) {
    Fl_Widget::resize(X, Y, W, H);
    refresh();
}

void Image::drawPlaceholder() {
    const int X = x(), Y = y(), W = w(), H = h();
    fl_push_clip(X, Y, W, H);
    if (state == 1 || state == 2) {
        drawImageListIcon(9082, ImageSize32, X + W / 2 - 16, Y + H / 2 - 16);
    } else if (state == 3 || state == 4) {
        drawImageListIcon(9081, ImageSize32, X + W / 2 - 16, Y + H / 2 - 16);
    } else {
        fl_color(labelcolor());
        if (TableFont::count() > 0) TableFont::selectVariant(0, FL_NORMAL_SIZE, 0x01);
        drawText("Неизвестный формат", X, Y, W, H, 0);
    }
    fl_pop_clip();
}

void Image::draw() {
    const int X = x(), Y = y(), W = w(), H = h();
    // Data that could not be decoded, whatever kind it claimed, shows the
    // placeholder rather than an empty box.
    if (_surface.isEmpty()) {
        if (!_data.IsEmpty()) drawPlaceholder();
        return;
    }
    if (_copyValid && !_scaled.isEmpty()) {
        const bool overflows = _imageW > W || _imageH > H;
        const int at = overflows ? X : std::max(_imageX, X);
        const int top = overflows ? Y : std::max(_imageY, Y);
        // The copy is made in logical pixels: drawn at its own pixel size
        // on a scaled display it would come out a fraction of the box.
        if (Fl::pixel_scale == 1)
            _scaled.drawAt(at, top);
        else
            _scaled.draw(at, top, _scaled.width(), _scaled.height());
    } else if (_imageW <= W && _imageH <= H) {
        _surface.draw(std::max(_imageX, X), std::max(_imageY, Y), _imageW, _imageH);
    } else {
        _surface.drawPart(X, Y, X - _imageX, Y - _imageY, std::min(W, _imageW), std::min(H, _imageH));
    }
}

int Image::handle(int event) {
    switch (event) {
        case FL_PUSH:
            Fl::double_click_request = 1;
            if (Fl::event_button() == kImageLeftButton && Fl::event_clicks() > 0 && !_data.IsEmpty()) {
                view();
                return 1;
            }
            return 0;
        case FL_RELEASE:
            if (_contextMenu && Fl::event_button() == kImageRightButton) {
                _contextMenu->popupAtMouse(_menuItems.data());
                return 1;
            }
            return 0;
        case FL_ENTER:
        case FL_LEAVE: return 1;
        default: return 0;
    }
}

int Image::onMenuPrepare(core::Callback* binding) {
    if (Image* image = binding->receiverAs<Image>()) {
        image->prepareMenu();
        image->_menu.items = image->_menuItems.data();
    }
    return 0;
}

int Image::onMenuChosen(core::Callback* binding) {
    Image* image = binding->receiverAs<Image>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (image && item) image->runCommand(item->id);
    return 0;
}

}  // namespace gui
