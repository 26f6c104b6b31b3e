// The framed edit box of forms and system windows: one edit field with up
// to two square button strips at its right end (a main strip with "...",
// one arrow or two stacked arrows, and an extra strip with an icon) and an
// optional icon inside the frame at the left. The group paints the common
// frame, lays the field and strips out, keeps the owner state the field
// consults and offers the hooks the field calls. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "core/core_callback.h"
#include "gui/gui_widget.h"
#include "gui/input_field.h"
#include "gui/input_owner.h"
#include "gui/navigator.h"

namespace gui {

class EditStyle;

// An edit field with button strips inside one frame.
class InputGroup : public Widget<Fl_Group>, public InputOwner, public NavigatorInputHost {
public:
    // Main strip kinds.
    enum MainKind : int { kNoMainStrip = 0, kEllipsis = 1, kArrow = 2, kStackedArrows = 3 };

    explicit InputGroup(Fl_Group* parent = nullptr);
    ~InputGroup() override;

    // Chooses the strips (kind; a non-zero icon id gives the extra strip),
    // then updateButtons.
    void setButtons(int mainKind, int extraIcon);
    // Shows the used strips unless the group is inactive or looks
    // read-only, btn2 only for stacked arrows; then arranges.
    void updateButtons();
    virtual void arrangeChildren();
    // One text line of the label font high, with the frame and paddings.
    virtual void autoHeight();

    void layout() override;
    void draw() override;
    int handle(int event) override;

    // ClientSize
    int clientLeft() const override;
    int clientTop() const override;
    int nonClientWidth() const override;
    int nonClientHeight() const override;

    // InputOwner
    unsigned inputState() const override { return _state; }
    void unfocusHook() override { _editFinishedSignal.fire(this); }
    void acceptHook() override { _editFinishedSignal.fire(this); }
    bool deleteKeyHook(int key) override;

    // NavigatorInputHost; ownEditStyle replaces a shared or missing style
    // of the field by a private copy first, so changes stay in this group.
    adt::SharedPtr<EditStyle> ownEditStyle() override;
    bool inputLooksFocused() override { return Fl::focus() == _input || looksFocused(); }
    bool inputMarkedInvalid() override { return false; }
    NavigatorButton& btn1() override { return *_btn1; }
    NavigatorButton& btn2() override { return *_btn2; }
    NavigatorButton& extBtn() override { return *_extBtn; }
    bool extraStripShown() override { return _extraIcon && _extraStrip->parent() == this && _extraStrip->visible(); }

    // Shows the field's hint (the group's tooltip copied in) or hides it.
    void setHintVisible(bool visible);

    Input& input() { return *_input; }
    const EditStyle& editStyle() const { return _input->style(); }
    Navigator& mainStrip() { return *_mainStrip; }
    Navigator& extraStrip() { return *_extraStrip; }
    bool mainStripShown() const { return _mainKind && _mainStrip->parent() == this && _mainStrip->visible(); }
    int mainKind() const { return _mainKind; }
    uint8_t state() const { return _state; }
    void setState(uint8_t state) { _state = state; }

    core::Callback _clearKeySignal;
    core::Callback _editFinishedSignal;
    int _iconId = 0;
    int _iconSizeClass = 0;
    int _iconWidth = 0;
    int _textOffset = 0;

private:
    // min(radius, half the smaller side) for a rounded style, else 0.
    int cornerRoom() const;
    int shownStripCount() const;

    Input* _input;
    Navigator* _mainStrip;
    NavigatorButton* _btn1;
    NavigatorButton* _btn2;
    Navigator* _extraStrip;
    NavigatorButton* _extBtn;
    int _mainKind = 0;
    int _extraIcon = 0;
    uint8_t _state = StateTemplateKeys;
};

}  // namespace gui
