// The document browser's print window: page format and output kind of the
// shown document, "ОК" re-runs its report into a document of that kind.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/dock_window.h"
#include "gui/gui_button.h"
#include "gui/gui_window.h"
#include "print_document_frame.h"
#include "print_page_controls.h"

namespace gui {

// The page and output controls alone, starting with A4 and "MS Word".
class PrintPropsDocPanel : public PrintPageControls {
public:
    PrintPropsDocPanel();
    ~PrintPropsDocPanel() override;

    void layout() override;
    void resize(int x, int y, int w, int h) override;
};

// The controls and the buttons "ОК" and "Отмена".
class PrintDocumentPanel : public Widget<Fl_Group> {
public:
    static constexpr int kButtonWidth = 78;
    static constexpr int kButtonHeight = 24;
    static constexpr int kButtonRoom = 44;

    PrintDocumentPanel();
    ~PrintDocumentPanel() override;

    PrintPropsDocPanel& props() { return *_props; }
    Button& okButton() { return *_ok; }
    Button& cancelButton() { return *_cancel; }
    // "ОК": the settings record to the enclosing window's frame.
    void accept();

    void layout() override;
    void resize(int x, int y, int w, int h) override;

private:
    static void buttonClicked(Fl_Widget* button, void* which);

    PrintPropsDocPanel* _props = nullptr;
    Button* _ok = nullptr;
    Button* _cancel = nullptr;
};

// The print window of one shown document.
class PrintDocumentWindow : public Window, public Dockable {
public:
    static constexpr uint32_t kWindowFlags = 0x83C;
    static constexpr int kWidth = 365;
    static constexpr int kHeight = 180;

    PrintDocumentWindow(DockHost* owner, const adt::SharedPtr<PrintDocumentFrame>& frame, const adt::LongString& title);
    ~PrintDocumentWindow() override;

    // Shows the window with no parent.
    void open();
    // Copies the record into the frame, replaces its launcher, launches it
    // and hides.
    void apply(const forms::PrintSettings& settings);
    void hide() override;

    PrintDocumentPanel& panel() { return *_panel; }
    bool shown() const { return _shown; }

    // Dockable.
    int handleIfShown(int event) override { return _shown ? handle(event) : 0; }
    void restoreShown() override {
        if (_shown) showIn(nullptr);
    }
    void hideWithHost() override;
    void detachHost() override { _owner = nullptr; }
    uint8_t dockSide() override { return 0; }

private:
    DockHost* _owner = nullptr;
    adt::SharedPtr<PrintDocumentFrame> _frame;
    bool _shown = false;
    PrintDocumentPanel* _panel = nullptr;
};

}  // namespace gui
