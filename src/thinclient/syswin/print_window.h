// The grid print setup: a two-page wizard (document properties, then the
// columns to print) that builds the settings record and hands it to the
// printed control. The window is kept by its control between runs; the
// settings stream keeps the user's choices in the control's memory.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "gui/dock_window.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_window.h"
#include "print_columns_tree.h"
#include "print_page_controls.h"
#include "print_target.h"

namespace gui {

// Page 1: the produced document's properties.
class PrintPropsPanel : public PrintPageControls {
public:
    PrintPropsPanel(Grid* source, bool isTree, const adt::LongString& title);
    ~PrintPropsPanel() override;

    void setDefaultTitle(const adt::LongString& title);
    const adt::LongString& defaultTitle() const { return _defaultTitle; }
    bool isTree() const { return _isTree; }
    Grid* source() const { return _source; }
    void applyDocumentKind(int32_t code) override;
    // Recomputes the document name under "Формируемый документ:".
    void refreshDocumentName();
    const char* documentName() const { return _documentName.c_str(); }
    // Turns the title check on or off as a click does.
    void setTitleChecked(bool on);
    // Fills a settings record's options, title and page from the controls.
    void fillSettings(forms::PrintSettings& settings) const;

    CheckButton& titleCheck() { return *_titleCheck; }
    InputGroup& titleInput() { return *_titleInput; }
    CheckButton& colorCheck() { return *_color; }
    CheckButton& totalsCheck() { return *_totals; }
    CheckButton& dateCheck() { return *_date; }
    CheckButton& autoFilterCheck() { return *_autoFilter; }
    CheckButton& childNodesCheck() { return *_childNodes; }
    CheckButton& oneLevelCheck() { return *_oneLevel; }
    CheckButton& fixedColumnsCheck() { return *_fixedColumns; }
    CheckButton& fitCheck() { return *_fit; }

    void layout() override;
    void resize(int x, int y, int w, int h) override;

private:
    static void titleCheckClicked(Fl_Widget* check, void* panel);
    static void titleEdited(Fl_Widget* input, void* panel);

    Grid* _source = nullptr;
    bool _isTree = false;
    adt::LongString _defaultTitle;
    adt::LongString _documentName;
    Label* _documentLabel = nullptr;
    Label* _documentNameLabel = nullptr;
    CheckButton* _titleCheck = nullptr;
    InputGroup* _titleInput = nullptr;
    CheckButton* _color = nullptr;
    CheckButton* _totals = nullptr;
    CheckButton* _date = nullptr;
    CheckButton* _autoFilter = nullptr;
    CheckButton* _childNodes = nullptr;
    CheckButton* _oneLevel = nullptr;
    CheckButton* _fixedColumns = nullptr;
    CheckButton* _fit = nullptr;
};

// Both pages and the wizard's buttons.
class PrintPanel : public Widget<Fl_Group> {
public:
    static constexpr int kButtonWidth = 78;
    static constexpr int kButtonHeight = 24;
    static constexpr int kButtonRoom = 44;

    PrintPanel(Grid* source, bool isTree, const adt::LongString& title);
    ~PrintPanel() override;

    bool propertiesPage() const { return _propertiesPage; }
    void setPropertiesPage(bool on) { _propertiesPage = on; }
    PrintPropsPanel& props() { return *_props; }
    PrintColumnsPanel& columns() { return *_columns; }
    Button& backButton() { return *_back; }
    Button& nextButton() { return *_next; }
    Button& cancelButton() { return *_cancel; }

    void layout() override;
    void resize(int x, int y, int w, int h) override;

private:
    static void buttonClicked(Fl_Widget* button, void* which);

    bool _propertiesPage = true;
    PrintPropsPanel* _props = nullptr;
    PrintColumnsPanel* _columns = nullptr;
    Button* _back = nullptr;
    Button* _next = nullptr;
    Button* _cancel = nullptr;
};

// The print setup window of a form grid or tree.
class PrintWindow : public Window, public Dockable {
public:
    static constexpr uint32_t kWindowFlags = 0x83C;
    static constexpr int kFirstPageHeight = 370;
    static constexpr int kWidth = 540;
    // Word and ODT text documents take at most this many columns.
    static constexpr int kMaxTextColumns = 63;

    // source: the printed grid, which also receives the result through
    // target. The window registers with owner (when given) until it goes.
    PrintWindow(DockHost* owner, Grid* source, PrintTarget* target, bool isTree, const adt::LongString& title);
    ~PrintWindow() override;

    void setTitle(const adt::LongString& title) { _panel->props().setDefaultTitle(title); }
    // The settings stream; reading errors reach the caller unchanged.
    void loadSettings(const adt::MemoryBuffer& buffer);
    void storeSettings(adt::MemoryBuffer& buffer);
    void showFirstPage();
    void showPage(bool first);
    // "Далее >" / "Печать".
    void nextClicked();
    void hide() override;

    PrintPanel& panel() { return *_panel; }
    PrintPropsPanel& props() { return _panel->props(); }
    PrintColumnsTree& tree() { return _panel->columns().tree(); }
    int maxHeight() const { return _maxHeight; }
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
    void accept();

    DockHost* _owner = nullptr;
    Grid* _source = nullptr;
    PrintTarget* _target = nullptr;
    int32_t _nonClientHeight = 50;
    int32_t _maxHeight = kFirstPageHeight;
    bool _shown = false;
    PrintPanel* _panel = nullptr;
};

}  // namespace gui
