#include "syswin/launch_tiles.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"
#include "gui/menu_window.h"
#include "gui/popup_menu.h"
#include "gui/style_frame.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_pictures.h"
#include "syswin/launch_styles.h"

namespace gui {

namespace {

constexpr uint32_t kIconPanelEdge = LaunchColors::accent;
// Icon sizes a context button may take, smallest first.
constexpr int kContextIconSides[] = {16, 24, 32, 48, 64, 128, 256};

adt::MemoryBuffer tilePictureCopy(const adt::MemoryBuffer& picture) {
    return picture;
}

adt::MemoryBuffer connectionPicture(const LaunchItem& item) {
    const adt::MemoryBuffer icon = item.icon();
    return icon.Size() ? icon : defaultLaunchItemIcon();
}

// The name of the operating-system user that runs the program.
adt::LongString launchSystemUserName() {
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return adt::LongString();
    return adt::LongString(found->pw_name);
}

// The rounded box of a tile or an icon frame; unset colours draw nothing.
void drawTileBox(int x, int y, int w, int h, int radius, uint32_t fill, uint32_t edge) {
    if (fill == Colors::clNone && edge == Colors::clNone) return;
    const SDL_Rect rect{x, y, w, h};
    drawStyledFrame(rect, BorderRadius{false, radius, radius}, fill, edge);
}

int tileCornerRadius(const Panel& panel) {
    return panel.currentStyle()._radius;
}

}  // namespace

adt::LongString launchUserLine(const LaunchItem& item) {
    adt::LongString line("[");
    line += item.domainAuthentication() ? launchSystemUserName() : item.userName();
    line += "]";
    return line;
}

// --- IconPanel ---------------------------------------------------------------

IconPanel::IconPanel(LaunchItemsPanel& owner, const adt::MemoryBuffer& picture)
    : Panel(kIconPanelSizeKind), _image(tilePictureCopy(picture), nullptr) {
    adt::SharedPtr<PanelStyle>& shared = owner.iconPanelStyle();
    if (!shared) {
        adt::SharedPtr<PanelStyle> style(new PanelStyle(PanelStyle::instance()));
        style->_edgeColor = kIconPanelEdge;
        style->_color = kWhite;
        style->_radius = 10;
        shared = style;
    }
    setStyle(shared);
    color(shared->_color);
    _image.fit = true;
    _image.keepAspect = true;
    _image.centred = true;
    add(&_image);
}

IconPanel::~IconPanel() {
    detachChildren();
}

void IconPanel::draw() {
    const PanelStyle& style = currentStyle();
    drawTileBox(x(), y(), w(), h(), style._radius, style._color, style._edgeColor);
    draw_children();
}

void IconPanel::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int d = int(0.8 * std::min(cw, ch));
    const int px = cx + cw / 2 - d / 2, py = cy + ch / 2 - d / 2;
    if (_image.x() != px || _image.y() != py || _image.w() != d || _image.h() != d) _image.resize(px, py, d, d);
    _image.layout();
    Panel::layout();
}

// --- LaunchItemPanel ---------------------------------------------------------

LaunchItemPanel::LaunchItemPanel(LaunchItemsPanel& owner) : Panel(kTileSizeKind), _launchItemsPanel(&owner) {}

LaunchItemPanel::~LaunchItemPanel() {
    if (Fl_Tooltip::widget() == this) Fl_Tooltip::exit_(this);
}

void LaunchItemPanel::draw() {
    if (hasTileFlag(kDragged) && !hasTileFlag(kOffScreen)) return;
    const PanelStyle& style = currentStyle();
    uint32_t fill = style._color, edge = style._edgeColor;
    if (hasTileFlag(kPressed | kDragCapable)) {
        fill = edge = LaunchColors::tilePressed;
    } else if (hasTileFlag(kHover | kMenuOpen) || _launchItemsPanel->sourcePanel() == this) {
        fill = edge = LaunchColors::tileHover;
    }
    drawTileBox(x(), y(), w(), h(), style._radius, fill, edge);
    draw_children();
}

int LaunchItemPanel::handle(int event) {
    LaunchItemsPanel& panel = *_launchItemsPanel;
    switch (event) {
        case FL_PUSH: {
            if (!Fl::event_inside(this)) return 0;
            if (panel.sourcePanel() != this) {
                if (!panel.sourcePanel(this)) return 0;
            } else if (panel.dialog() || panel.connecting()) {
                return 0;
            }
            setTileFlag(kHover, true);
            setTileFlag(kPressed, Fl::event_state(FL_BUTTON1) != 0);
            setTileFlag(kDragCapable, false);
            Fl_Group::handle(FL_PUSH);
            redraw();
            return 1;
        }
        case FL_RELEASE: {
            const int taken = Fl_Group::handle(FL_RELEASE);
            const bool click = !taken && Fl::event_state(FL_BUTTON1) && hasTileFlag(kHover) && hasTileFlag(kPressed);
            setTileFlag(kHover, Fl::event_inside(this) != 0);
            setTileFlag(kPressed | kDragCapable, false);
            redraw();
            if (click) _clickSignal.fire(this);
            return 1;
        }
        case FL_ENTER: {
            const bool mouseHere = Fl::event_inside(this) != 0;
            if (!panel.hasItemsFlag(LaunchItemsPanel::kDeleting) &&
                (hasTileFlag(kMenuOpen) || (panel.launchPanel().mouseLock() && mouseHere &&
                                            !panel.hasItemsFlag(LaunchItemsPanel::kKeyboardSelection))))
                return 2;
            setTileFlag(kHover, true);
            setTileFlag(kPressed | kDragCapable, false);
            updateContextButton();
            redraw();
            return 1;
        }
        case FL_LEAVE: {
            const bool mouseHere = Fl::event_inside(this) != 0;
            if (hasTileFlag(kMenuOpen) ||
                (!panel.hasItemsFlag(LaunchItemsPanel::kReselection) && panel.launchPanel().mouseLock() &&
                 mouseHere && !panel.hasItemsFlag(LaunchItemsPanel::kKeyboardSelection)))
                return 2;
            setTileFlag(kHover | kPressed | kDragCapable, false);
            updateContextButton();
            redraw();
            return 1;
        }
        case FL_MOVE:
            // An enter refused under the mouse lock leaves the toolkit's
            // pointer on the tile: once the lock is gone, the next movement
            // enters it.
            if (!hasTileFlag(kHover) && Fl::event_inside(this)) handle(FL_ENTER);
            return Fl_Group::handle(event);
        default:
            return Fl_Group::handle(event);
    }
}

// --- LaunchConfigItemPanel::IconLabel ----------------------------------------

void LaunchConfigItemPanel::IconLabel::setText(const adt::LongString& text) {
    _text = text;
    label(_text.c_str());
    measure();
    redraw();
}

void LaunchConfigItemPanel::IconLabel::setLabelStyle(adt::SharedPtr<LabelStyle> style) {
    const LabelStyle& applied = style ? *style : LabelStyle::instance();
    labelfont(applied._font);
    labelsize(applied._fontSize);
    labelcolor(Fl_Color(applied._textColor));
    color(Fl_Color(applied._color));
    setStyle(std::move(style));
    measure();
}

void LaunchConfigItemPanel::IconLabel::measure() {
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_font(labelfont(), labelsize());
    _textWidth = _text.IsEmpty() ? 0 : int(fl_width(_text.c_str()));
    fl_font(savedFont, savedSize);
}

void LaunchConfigItemPanel::IconLabel::draw() {
    const bool inactive = !active_r();
    const uint32_t edge = labelStyle()._edgeColor;
    if (edge != Colors::clNone) {
        fl_color(inactive ? inactiveColor(edge) : edge);
        fl_rect(x(), y(), w(), h());
    }
    if (color() != Colors::clNone) {
        fl_color(inactive ? inactiveColor(color()) : color());
        fl_rectf(x() + 1, y() + 1, w() - 2, h() - 2);
    }
    if (_text.IsEmpty()) return;
    int bx = x(), bw = w();
    if (_textWidth < w()) {
        bx = x() + w() / 2 - _textWidth / 2;
        bw = w() - (bx - x());
    }
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    fl_draw_clipped(_text.c_str(), bx, y() - 4, bw, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE, false);
}

// --- LaunchConfigItemPanel::ContextMenuButton --------------------------------

int LaunchConfigItemPanel::ContextMenuButton::state_flags() const {
    using gui::toolkit::ButtonState;
    if (Fl::pushed() == this && value()) return gui::toolkit::kButtonFocused;
    if (Fl::belowmouse() == this) return gui::toolkit::kButtonInactive;
    if (_tile.hasTileFlag(kPressed | kDragCapable)) return gui::toolkit::kButtonPressed;
    return gui::toolkit::kButtonHover;
}

// --- LaunchConfigItemPanel ---------------------------------------------------

LaunchConfigItemPanel::LaunchConfigItemPanel(const LaunchItemPtr& item, LaunchItemsPanel& owner, PopupMenu* menu)
    : LaunchItemPanel(owner),
      _contextButton(*this),
      _iconPanel(owner, connectionPicture(*item)),
      _item(item),
      _menu(menu) {
    ADT_ASSERT(_item);
    const LaunchPanelStyle::ContextButtonStyle& buttonStyle = owner.panelStyle()->contextButtonStyle();
    auto toolkitStyle = launchButtonLook(buttonStyle);
    toolkitStyle->flags |= gui::toolkit::ButtonStyle::kKeepIconColours;
    _contextButton.style(toolkitStyle);
    _contextButton.clear_visible_focus();
    _contextButton.hide();
    _contextButton.callback(
        [](Fl_Widget*, void* tile) { static_cast<LaunchConfigItemPanel*>(tile)->openContextMenu(); }, this);

    _captionLabel.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    _userLabel.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    _captionLabel.setText(_item->title().IsEmpty() ? _item->agent() : _item->title());
    rebuildUserText();

    add(&_contextButton);
    add(&_iconPanel);
    add(&_captionLabel);
    add(&_userLabel);
}

LaunchConfigItemPanel::~LaunchConfigItemPanel() {
    Fl::remove_timeout(watchMenu, this);
    if (_menu && _menu->onItemSelected.receiver == this) _menu->onItemSelected.reset();
    detachChildren();
}

LaunchItem& LaunchConfigItemPanel::launchItem() const {
    ADT_ASSERT(_item);
    return *_item;
}

void LaunchConfigItemPanel::rebuildUserText() {
    _userText = launchUserLine(*_item);
    _userLabel.setText(_userText);
}

void LaunchConfigItemPanel::setTitle(const adt::LongString& text) {
    _item->setTitle(text);
    _captionLabel.setText(text.IsEmpty() ? _item->agent() : text);
    relayout(FL_LAYOUT_ALL);
}

void LaunchConfigItemPanel::setLabelStyle(adt::SharedPtr<LabelStyle> style) {
    _captionLabel.setLabelStyle(style);
    _userLabel.setLabelStyle(std::move(style));
}

void LaunchConfigItemPanel::update(const LaunchItem& edited) {
    LaunchItem& item = *_item;
    item.setUserName(edited.userName());
    item.setServer(edited.server());
    item.setAgent(edited.agent());
    item.setTitle(edited.title());
    item.setAuthorizedKey(edited.authorizedKey());
    item.setShowLoginWindow(edited.showLoginWindow());
    const adt::MemoryBuffer icon = edited.icon();
    const adt::MemoryBuffer current = item.icon();
    if (icon.Size() != current.Size() ||
        (icon.Size() && !std::equal(icon.Data(), icon.Data() + icon.Size(), current.Data())))
        item.setIcon(icon);
    item.setDomainAuthentication(edited.domainAuthentication());
    rebuildUserText();
    setTitle(item.title());
    relayout(FL_LAYOUT_ALL);
}

void LaunchConfigItemPanel::updateContextButton() {
    const bool show = hasTileFlag(kHover) || launchItemsPanel().sourcePanel() == this;
    if (show == (_contextButton.visible() != 0)) return;
    if (show)
        _contextButton.show();
    else
        _contextButton.hide();
    redraw();
}

void LaunchConfigItemPanel::layout() {
    int x, y, w, h;
    clientArea(x, y, w, h);
    const int r = tileCornerRadius(*this);
    const int bw = int(w * (15.0 / 68.0)), bh = int(h * (5.0 / 46.0));
    _contextButton.resize(x + w - bw, y - r + 4, bw, bh);
    int sizeClass = 0;
    for (int i = 0; i < int(std::size(kContextIconSides)); ++i)
        if (kContextIconSides[i] < std::min(bw, bh)) sizeClass = i;
    _contextButton.icon_size(sizeClass);

    const int iw = int(w * (27.0 / 34.0)), ih = int(h * (17.0 / 23.0));
    const int ix = x + w - (w - iw) / 2 - iw;
    const int top = y - r + 8 + bh;
    _iconPanel.resize(ix, top, iw, ih);
    const int lh = int(h * (29.0 / 460.0));
    _captionLabel.resize(ix, top + ih + 12, iw, lh);
    _userLabel.resize(ix, top + ih + 17 + lh, iw, lh);
    LaunchItemPanel::layout();
}

int LaunchConfigItemPanel::handle(int event) {
    if (event == FL_PUSH) {
        if (!Fl::event_inside(this)) return 0;
        _pressX = Fl::event_x();
        _pressY = Fl::event_y();
    } else if (event == FL_DRAG && hasTileFlag(kPressed | kDragCapable)) {
        const int dx = Fl::event_x() - _pressX, dy = Fl::event_y() - _pressY;
        if (std::abs(dx) > 5 || std::abs(dy) > 5) {
            const bool left = Fl::event_state(FL_BUTTON1) != 0;
            setTileFlag(kPressed, false);
            if (left) setTileFlag(kDragCapable, true);
            if (left && _menu && !hasTileFlag(kDragged) && launchItemsPanel().launchPanel().searchText().IsEmpty()) {
                startDrag();
                LaunchItemPanel::handle(event);
                return 1;
            }
        }
    }
    const int result = LaunchItemPanel::handle(event);
    if (result != 0 && result != 2) {
        if (event == FL_ENTER && Fl::event_inside(this) && !hasTileFlag(kDragCapable)) {
            if (_captionLabel.textWidth() > _captionLabel.w())
                Fl_Tooltip::enter_area(this, x(), y(), w(), h(), _captionLabel.text().c_str());
        } else if (event == FL_LEAVE) {
            if (Fl_Tooltip::widget() == this) Fl_Tooltip::exit_(this);
        }
    }
    return result;
}

void LaunchConfigItemPanel::startDrag() {
    launchItemsPanel().beginDrag(*this, x() - Fl::event_x(), y() - Fl::event_y());
}

void LaunchConfigItemPanel::openContextMenu() {
    if (!_menu) return;
    setTileFlag(kMenuOpen, true);
    const char* loginCaption =
        _item->showLoginWindow() ? "Не показывать окно входа" : "Показывать окно ввода логина/пароля";
    const struct {
        int32_t id;
        const char* text;
        uint8_t flags;
    } rows[] = {
        {kMenuEdit, "Изменить", 0},
        {kMenuRename, "Изменить заголовок", 0},
        {kMenuToggleLoginWindow, loginCaption, 0},
        {kMenuClone, "Дублировать подключение", 0},
        {-1, "", MenuItem::Divider},
        {kMenuDelete, "Удалить", 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        _menuItems[i] = MenuItem();
        _menuItems[i].id = rows[i].id;
        _menuItems[i].text = rows[i].text;
        _menuItems[i].flags = rows[i].flags;
    }
    _menuItems[std::size(rows)] = MenuItem();
    _menu->onItemSelected.bind(this, afterPopupMenuExecuted);
    _menu->popup(_contextButton.x() + _contextButton.w() / 2, _contextButton.y() + _contextButton.h(), _menuItems);
    Fl::remove_timeout(watchMenu, this);
    Fl::add_timeout(0, watchMenu, this);
    redraw();
}

int LaunchConfigItemPanel::afterPopupMenuExecuted(core::Callback* signal) {
    ADT_ASSERT_TEXT(signal->receiver && signal->argument, "signal.receiver() && signal.userData()");
    auto* tile = signal->receiverAs<LaunchConfigItemPanel>();
    ADT_ASSERT(tile);
    const auto* item = reinterpret_cast<const MenuItem*>(signal->argument);
    switch (item->id) {
        case kMenuEdit: tile->_editSignal.fire(tile); break;
        case kMenuRename: tile->_renameSignal.fire(tile); break;
        case kMenuDelete: tile->_deleteSignal.fire(tile); break;
        case kMenuClone:
            tile->setTileFlag(kMenuOpen, false);
            tile->_cloneSignal.fire(tile);
            break;
        case kMenuToggleLoginWindow: tile->_toggleLoginWindowSignal.fire(tile); break;
        default: ADT_UNHANDLED_SWITCH(item->id);
    }
    return 1;
}

void LaunchConfigItemPanel::watchMenu(void* data) {
    auto* tile = static_cast<LaunchConfigItemPanel*>(data);
    if (tile->_menu && tile->_menu->window && tile->_menu->window->visible()) {
        Fl::repeat_timeout(0, watchMenu, data);
        return;
    }
    tile->setTileFlag(kMenuOpen, false);
    tile->redraw();
    LaunchItemsPanel& panel = tile->launchItemsPanel();
    if (!panel.dialog()) panel.take_focus();
}

// --- LaunchSystemItemPanel ---------------------------------------------------

LaunchSystemItemPanel::LaunchSystemItemPanel(LaunchItemsPanel& owner)
    : LaunchItemPanel(owner), _iconPanel(owner, addLaunchItemIcon()), _label("Добавить\nподключение") {
    _label.align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
    // The text stands on the tile's own colour, whatever the state.
    _label.color(Fl_Color(Colors::clNone));
    add(&_iconPanel);
    add(&_label);
}

LaunchSystemItemPanel::~LaunchSystemItemPanel() {
    detachChildren();
}

void LaunchSystemItemPanel::layout() {
    int x, y, w, h;
    clientArea(x, y, w, h);
    const int r = tileCornerRadius(*this);
    const int iw = int(w * (27.0 / 34.0)), ih = int(h * (17.0 / 23.0));
    const int ix = x + w - (w - iw) / 2 - iw;
    const int top = y + int(h * (5.0 / 46.0)) - r + 8;
    _iconPanel.resize(ix, top, iw, ih);
    const int labelTop = top + ih + 12;
    _label.resize(ix, labelTop, iw, std::max(0, y + h - labelTop));
    LaunchItemPanel::layout();
}

}  // namespace gui
