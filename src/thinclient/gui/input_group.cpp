#include "gui/input_group.h"

#include <algorithm>

#include "gui/global_image_list.h"
#include "gui/style_edit.h"

namespace gui {

InputGroup::InputGroup(Fl_Group* parent) : Widget<Fl_Group>(parent) {
    box(Fl_Boxtype(70));
    _input = new Input(this);
    _input->box(FL_NO_BOX);
    _input->setOwner(this);
    // The strips join the group when setButtons uses them; their buttons
    // are theirs from the start.
    _mainStrip = new Navigator();
    _btn1 = new NavigatorButton();
    _btn2 = new NavigatorButton();
    _mainStrip->add(_btn1);
    _mainStrip->add(_btn2);
    _extraStrip = new Navigator();
    _extBtn = new NavigatorButton();
    _extraStrip->add(_extBtn);
    Fl_Group::current(nullptr);
}

InputGroup::~InputGroup() {
    _input->setOwner(nullptr);
    if (_mainStrip->parent() != this) delete _mainStrip;
    if (_extraStrip->parent() != this) delete _extraStrip;
    _clearKeySignal.reset();
    _editFinishedSignal.reset();
}

int InputGroup::cornerRoom() const {
    const int radius = editStyle()._radius;
    return radius ? std::min(radius, std::min(w(), h()) / 2) : 0;
}

int InputGroup::shownStripCount() const {
    int n = mainStripShown() ? 1 : 0;
    if (_extraIcon && _extraStrip->parent() == this && _extraStrip->visible()) ++n;
    return n;
}

void InputGroup::setButtons(int mainKind, int extraIcon) {
    _mainKind = mainKind;
    _extraIcon = extraIcon;
    _btn1->arrowKind = 0;
    _btn1->setCaption(nullptr);
    _btn2->arrowKind = 0;
    _mainStrip->vertical = false;
    if (mainKind == kEllipsis) {
        _btn1->setCaption("...");
    } else if (mainKind == kStackedArrows) {
        _btn1->arrowKind = 3;
        _btn2->arrowKind = 4;
        _btn1->arrowSize = _btn2->arrowSize = 5;
        _mainStrip->vertical = true;
    } else if (mainKind) {
        _btn1->arrowKind = 4;
    }
    if (mainKind) {
        _mainStrip->noStylePaddings = true;
        if (_mainStrip->parent() != this) add(_mainStrip);
    } else if (_mainStrip->parent() == this) {
        remove(_mainStrip);
    }
    if (extraIcon) {
        _extBtn->image = extraIcon;
        _extraStrip->noStylePaddings = true;
        if (_extraStrip->parent() != this) add(_extraStrip);
    } else if (_extraStrip->parent() == this) {
        remove(_extraStrip);
    }
    Fl_Group::current(nullptr);
    updateButtons();
}

void InputGroup::updateButtons() {
    const bool hidden = !active_r() || (_state & StateReadOnlyLook);
    for (Navigator* strip : {_mainStrip, _extraStrip}) {
        if (strip->parent() != this) continue;
        if (hidden)
            strip->hide();
        else
            strip->show();
    }
    if (_mainKind == kStackedArrows)
        _btn2->show();
    else
        _btn2->hide();
    arrangeChildren();
}

int InputGroup::clientLeft() const {
    return horizontalPadding() + Fl::box_dx(box()) + cornerRoom() + editStyle()._paddingLeft;
}

int InputGroup::clientTop() const {
    const int top = editStyle()._paddingTop;
    return top > 0 ? top : 1;
}

int InputGroup::nonClientWidth() const {
    const EditStyle& st = editStyle();
    const int strips = shownStripCount();
    return st._paddingLeft + st._paddingRight + (strips ? strips * (h() + 1) : cornerRoom());
}

int InputGroup::nonClientHeight() const {
    const EditStyle& st = editStyle();
    return Fl::box_dh(box()) + 2 * verticalPadding() + st._paddingTop + st._paddingBottom;
}

void InputGroup::arrangeChildren() {
    const int side = h();
    const bool rounded = editStyle()._radius != 0;
    int start = x() + w() - side;
    const bool extraShown = _extraIcon && _extraStrip->parent() == this && _extraStrip->visible();
    int extraX = 0;
    if (extraShown) {
        _extBtn->fixedWidth = side;
        _extBtn->fixedHeight = side;
        _extraStrip->arrangeButtons();
        extraX = start + 1;
        _extraStrip->resize(extraX, y(), side, side);
        start -= side + 1;
    }
    if (mainStripShown()) {
        const bool second = _btn2->visible();
        _btn1->fixedWidth = side;
        if (second)
            _btn1->fixedHeight = side / 2;
        else if (rounded && (!extraShown || extraX > start))
            _btn1->fixedHeight = side + 1;
        else
            _btn1->fixedHeight = side;
        _btn2->fixedWidth = side;
        _btn2->fixedHeight = side / 2 - (rounded ? 0 : 1);
        _mainStrip->arrangeButtons();
        _mainStrip->resize(start, y(), side, side);
    }
    int fieldX = x() + clientLeft();
    int fieldW = w() - nonClientWidth();
    if (editStyle()._paddingRight == 0) fieldW -= cornerRoom();
    if (_iconId && _iconWidth) {
        fieldX += _iconWidth + 2;
        fieldW -= _iconWidth + 2;
    }
    fieldX += _textOffset;
    fieldW = std::max(fieldW - _textOffset, 0);
    _input->resize(fieldX, y(), fieldW, h());
}

void InputGroup::layout() {
    const uchar damage = layout_damage();
    if (damage & (0x80 | 0x08 | 0x04)) arrangeChildren();
    if (damage & 0x0F) redraw();
    layout_damage(0);
}

void InputGroup::draw() {
    if (damage() & FL_DAMAGE_ALL) {
        uint32_t flags;
        const bool readOnly = (_state & StateReadOnlyLook) != 0;
        if (!active_r())
            flags = EditStyle::kEditDisabled;
        else if (Fl::focus() == _input || looksFocused())
            flags = readOnly ? 10 : 2;
        else
            flags = (readOnly ? 8 : 0) + ((_state & StateMouseOver) ? 1 : 0);
        if (box() == FL_NO_BOX) flags += 96;
        if (shownStripCount()) flags += 16;
        editStyle().drawFrame(SDL_Rect{x(), y(), w(), h()}, flags);
    }
    if (nonClientWidth() >= w() || nonClientHeight() >= h()) return;
    if (_iconId > 0) drawImageListIcon(_iconId, _iconSizeClass, x() + clientLeft(), y() + clientTop() + 1, !active_r());
    draw_children();
}

int InputGroup::handle(int event) {
    switch (event) {
    case FL_ENTER:
    case FL_MOVE:
        if (active_r())
            _state |= StateMouseOver;
        else
            _state &= ~StateMouseOver;
        break;
    case FL_LEAVE:
        _state &= ~StateMouseOver;
        break;
    default:
        break;
    }
    return Fl_Group::handle(event);
}

void InputGroup::autoHeight() {
    const EditStyle& st = editStyle();
    const int top = st._paddingTop > 0 ? st._paddingTop : 2;
    const int bottom = st._paddingBottom > 0 ? st._paddingBottom : 2;
    const int text = fl_height(labelfont(), labelsize()) + Fl::box_dh(box());
    const int height = (text <= 15 ? 16 : text) + top + bottom;
    if (height != h()) resize(x(), y(), w(), height);
}

bool InputGroup::deleteKeyHook(int key) {
    (void)key;
    _clearKeySignal.fire(this);
    return false;
}

adt::SharedPtr<EditStyle> InputGroup::ownEditStyle() {
    adt::SharedPtr<EditStyle>& style = _input->_style;
    if (!style || !style->_copied) style = adt::SharedPtr<EditStyle>(new EditStyle(_input->style()));
    return style;
}

void InputGroup::setHintVisible(bool visible) {
    if (visible) _input->setHint(tooltip(), true);
    _input->_hintVisible = visible ? 1 : 0;
    _input->redraw();
}

}  // namespace gui
