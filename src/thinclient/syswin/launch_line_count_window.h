// The window that asks how many lines one mouse-wheel notch scrolls: a
// label, an integer field holding the current count and "Сохранить". The
// main window's menu opens the plain window, the start screen's settings
// menu its restyled form; both read lineCount() back after result 1.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/gui_label.h"
#include "gui/gui_window.h"
#include "gui/input_group.h"
#include "gui/style_button.h"
#include "gui/style_edit.h"
#include "gui/style_panel.h"
#include "gui/style_window.h"

namespace gui {

// See the file comment.
class LineCountScrollByMouseWheelSettingWindow : public Window {
public:
    static constexpr const char* kCaption = "Количество строк, прокручиваемое колёсиком мыши";
    // Caption bar with the close button, sized by hand, centred.
    static constexpr uint32_t kWindowFlags = SIZE_TO_CONTENT | CENTERED | CLOSE_BUTTON;  // 56
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 150;
    static constexpr int kMargin = 10;

    // The label, the field and the button in a grid of three rows (the
    // middle one takes the free room).
    class LineCountScrollByMouseWheelSettingPanel : public Group {
    public:
        static constexpr int kRowGap = 10;
        static constexpr int kButtonWidth = 100;
        static constexpr int kButtonHeight = 25;

        explicit LineCountScrollByMouseWheelSettingPanel(int32_t lineCount);
        ~LineCountScrollByMouseWheelSettingPanel() override;

        Label& label() { return _label; }
        InputGroup& input() { return _input; }
        Button& button() { return _button; }
        // Row heights; the restyled window sets them.
        int _labelRowHeight = 25;
        int _buttonRowHeight = kButtonHeight;

        void layout() override;
        void show() override;

    private:
        static void onSaveClick(Fl_Widget*, void* panel);

        Label _label;
        InputGroup _input;
        Button _button;
    };

    explicit LineCountScrollByMouseWheelSettingWindow(int32_t lineCount);
    ~LineCountScrollByMouseWheelSettingWindow() override;

    LineCountScrollByMouseWheelSettingPanel& panel() { return _panel; }
    // 1 for an empty field; else the number its text starts with, and 1
    // when that is below 1.
    int32_t lineCount();
    // The count a text stands for, as lineCount reads it.
    static int32_t lineCountOfText(const char* text);

    int margin() const { return _margin; }
    void setMargin(int margin) { _margin = margin; }
    void setWindowHeight(int height) { _windowHeight = height; }

    void calcSize(int& w, int& h) override;
    void layout() override;
    // The field takes the keyboard focus.
    void show() override;
    // Escape cancels, as the close button does.
    int handle(int event) override;

private:
    LineCountScrollByMouseWheelSettingPanel _panel;
    int _margin = kMargin;
    int _windowHeight = kHeight;
};

// The start screen's form of the window: its label, button, field and
// window looks, taller rows and no margin.
class LaunchPanelLineScrollCountWindow : public LineCountScrollByMouseWheelSettingWindow {
public:
    static constexpr int kButtonHeight = 40;
    static constexpr int kFieldHeight = 30;
    // Added to the rows' heights for the gaps, the caption and the frame.
    static constexpr int kExtraHeight = 90;

    // editStyle must be a private copy: the field's height is set on it.
    LaunchPanelLineScrollCountWindow(int32_t lineCount, const adt::SharedPtr<LabelStyle>& labelStyle,
                                     const adt::SharedPtr<ButtonStyle>& buttonStyle,
                                     const adt::SharedPtr<EditStyle>& editStyle,
                                     const adt::SharedPtr<WindowStyle>& windowStyle);
    ~LaunchPanelLineScrollCountWindow() override;

    // What the start screen keeps of an accepted count: below 2 is the
    // default 1.
    static int32_t storedLineCount(int32_t count) { return count < 2 ? 1 : count; }

private:
    adt::SharedPtr<ButtonStyle> _buttonStyle;
};

}  // namespace gui
