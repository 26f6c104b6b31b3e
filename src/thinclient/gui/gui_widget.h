// The join of a toolkit widget class with the library's interfaces:
// Widget<T> adds client insets, preferred size, placement (align kind,
// anchors, grid record) and callback bindings to T; TextWidget<T> also
// prefers the size of its label text.
//
// A library widget never joins a group by itself: construction resets the
// toolkit's current group and takes the widget out of any group the toolkit
// put it in, so only an explicit parent or a later add places it.
#pragma once

#include <type_traits>

#include "core/core_callback.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/fltk/fl_draw.h"
#include "gui_mixins.h"

namespace gui {

// A toolkit class T with the library's interfaces. Destruction zeroes every
// callback binding that still names the widget before T goes.
template <class T>
class Widget : public T,
               public ClientSize,
               public CalcSize,
               public Alignable,
               public core::CallbackSender,
               public core::CallbackReceiver {
    static_assert(std::is_base_of_v<Fl_Widget, T>, "Widget joins a toolkit widget class");

public:
    // Label form: no parent, the label stored as given (not copied), the
    // size of the size kind.
    explicit Widget(const char* label, int sizeKind = 0)
        : T(0, 0, sizeKindWidth(sizeKind), sizeKindHeight(sizeKind), label) {
        settle(nullptr);
    }
    // Parent form: no label; appended to parent when one is given.
    explicit Widget(Fl_Group* parent, int sizeKind = 0)
        : T(0, 0, sizeKindWidth(sizeKind), sizeKindHeight(sizeKind), nullptr) {
        settle(parent);
    }
    ~Widget() override {
        AlignInfo* info = _alignInfo;
        _alignInfo = nullptr;
        delete info;
    }

    int horizontalPadding() const { return _horizontalPadding; }
    int verticalPadding() const { return _verticalPadding; }
    void setPadding(int horizontal, int vertical) {
        _horizontalPadding = horizontal;
        _verticalPadding = vertical;
    }

    // Resizes at the same position so that the client area is w x h.
    virtual void setClientSize(int w, int h) {
        this->resize(this->x(), this->y(), w + nonClientWidth(), h + nonClientHeight());
    }

    // ClientSize
    int clientLeft() const override { return Fl::box_dx(this->box()) + _horizontalPadding; }
    int clientTop() const override { return Fl::box_dy(this->box()) + _verticalPadding; }
    int nonClientWidth() const override { return Fl::box_dw(this->box()) + 2 * _horizontalPadding; }
    int nonClientHeight() const override { return Fl::box_dh(this->box()) + 2 * _verticalPadding; }
    void clientArea(int& x, int& y, int& w, int& h) const override {
        x = this->x() + clientLeft();
        y = this->y() + clientTop();
        w = this->w() - nonClientWidth();
        h = this->h() - nonClientHeight();
    }
    void freeArea(int& x, int& y, int& w, int& h, int& minW, int& minH) override {
        x = this->x();
        y = this->y();
        w = this->w();
        h = this->h();
        minW = minH = 0;
    }
    Fl_Group* parentGroup() const override { return this->parent(); }
    bool isUnderMouse() const override { return Fl::belowmouse() == static_cast<const Fl_Widget*>(this); }

    // CalcSize
    int calcWidth() override { return this->w(); }
    int calcHeight() override { return this->h(); }
    void calcSize(int& w, int& h) override {
        w = calcWidth();
        h = calcHeight();
    }
    void applyCalcSize() override {
        int w = this->w(), h = this->h();
        calcSize(w, h);
        this->resize(this->x(), this->y(), w, h);
    }

    // Alignable
    void setWidgetAlign(uint32_t v) override {
        this->clear_flag(WIDGET_ALIGN_MASK);
        this->set_flag(v & WIDGET_ALIGN_MASK);
    }
    void setAnchors(uint32_t v) override {
        this->clear_flag(ANCHOR_MASK);
        this->set_flag(v & ANCHOR_MASK);
    }
    AlignInfo* setAlignInfo(AlignInfo* info) override {
        // Handing back the record already held must not free it.
        if (info == _alignInfo) return info;
        AlignInfo* old = _alignInfo;
        _alignInfo = info;
        delete old;
        return info;
    }
    AlignInfo* alignInfo() override { return _alignInfo; }

private:
    void settle(Fl_Group* parent) {
        // The toolkit group constructor opened the new group for implicit
        // children; library widgets are placed explicitly.
        Fl_Group::current(nullptr);
        if (parent) {
            parent->insert(*this, parent->children());
        } else if (Fl_Group* implicit = this->parent()) {
            implicit->remove(*this);
            this->parent(nullptr);
        }
        this->clear_flag(WIDGET_ALIGN_MASK);
        this->align(FL_ALIGN_CENTER);
    }

    AlignInfo* _alignInfo = nullptr;
    int _horizontalPadding = 0;
    int _verticalPadding = 0;
};

// A widget whose text is its toolkit label, padded by 2 on every side and
// preferring the size of that text.
template <class T>
class TextWidget : public Widget<T> {
    // Over the two abstract bases the text widget starts 0 x 0 and keeps a
    // private copy of the label; over the concrete classes it stores the
    // label as given, at the size kind's size.
    static constexpr bool kCopiesLabel = std::is_same_v<T, Fl_Widget> || std::is_same_v<T, Fl_Group>;

public:
    static constexpr int kTextPadding = 2;

    explicit TextWidget(const char* label = nullptr, int sizeKind = 0)
        : Widget<T>(kCopiesLabel ? nullptr : label, kCopiesLabel ? 0 : sizeKind) {
        if constexpr (kCopiesLabel) {
            if (label) this->copy_label(label);
        }
        this->setPadding(kTextPadding, kTextPadding);
    }

    // The label's width in its font and size, truncated, plus the insets.
    int calcWidth() override {
        const Fl_Font savedFont = fl_font();
        const Fl_Fontsize savedSize = fl_size();
        fl_font(this->labelfont(), this->labelsize());
        const int textWidth = int(fl_width(this->label()));
        fl_font(savedFont, savedSize);
        return textWidth + this->nonClientWidth();
    }
    // The label font's line height plus the insets.
    int calcHeight() override { return fl_height(this->labelfont(), this->labelsize()) + this->nonClientHeight(); }
};

extern template class Widget<Fl_Widget>;
extern template class Widget<Fl_Group>;
extern template class Widget<Fl_Box>;
extern template class TextWidget<Fl_Widget>;
extern template class TextWidget<Fl_Group>;
extern template class TextWidget<Fl_Box>;

}  // namespace gui
