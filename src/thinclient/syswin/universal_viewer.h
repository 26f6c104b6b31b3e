// The universal viewer "Просмотр": an in-app window that shows images and
// PDF documents of records in tabs, with a toolbar to crop, restore, copy,
// zoom, save and print. A top form owns one through its launcher, which
// opens a tab for each item the user asks to view. Cropped or restored
// images go back into their record's blob field; after the form saved its
// data the viewer reloads its images from the records. Its placement lives
// in the owner's configuration. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "core/core_tasks.h"
#include "core/custom_configuration.h"
#include "gui/dock_window.h"
#include "gui/gui_window.h"
#include "gui/tabs_container.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "syswin/database_images.h"
#include "syswin/transaction_listener.h"
#include "syswin/universal_viewer_pages.h"

namespace gui {

// The viewer's host: the top form that docks it and keeps its placement.
class UniversalViewerOwner : public DockHost {
public:
    // The record stored under key in the owner's configuration; false when
    // there is none.
    virtual bool storedRecord(int key, adt::MemoryBuffer& record) = 0;
    // The main window's top group the viewer shows in (null: the toolkit's
    // top-level window).
    virtual Fl_Group* viewerParent() { return nullptr; }
    // The main window is closing: no reload starts any more.
    virtual bool applicationClosing() { return false; }
};

// The viewer; see the file comment.
class UniversalViewer : public Window,
                        public Dockable,
                        public core::CustomConfiguration,
                        public forms::TransactionListener {
public:
    using ITab = UniversalViewerTab;

    static constexpr const char* kTitle = "Просмотр";
    // A dialog-kind window with caption close and maximise buttons.
    static constexpr uint32_t kViewerFlags = 0x86C;
    static constexpr const char* kToolbarItemName = "Изображение";
    // Tool commands, in button order.
    enum Command : int {
        kCrop = 0,
        kRestore = 1,
        kCopy = 2,
        kZoomIn = 3,
        kZoomOut = 4,
        kSave = 5,
        kPrint = 6,
        kCommandCount = 7,
    };
    // Placement record tags.
    enum PlacementTag : uint8_t {
        kTagLeft = 1,
        kTagTop = 2,
        kTagWidth = 3,
        kTagHeight = 4,
        kTagMaximized = 5,
    };

    explicit UniversalViewer(UniversalViewerOwner* owner);
    ~UniversalViewer() override;

    // Selects the page made from the same bytes, else opens one of the kind
    // (kViewerImage, kViewerPdf) and selects it; other kinds open nothing.
    void openTab(const adt::MemoryBuffer& key, int kind, const UniversalViewerSource& source);
    // The command of a tool button on the current page.
    void runCommand(int command);
    // Closes the current tab: focused while tabs remain, else hidden.
    void closeCurrentTab();
    // Brings the tool buttons up to date with the current page.
    void updateButtons();

    int configurationKey() const { return _configurationKey; }
    void setConfigurationKey(int key) { _configurationKey = key; }
    bool placementApplied() const { return _placementApplied; }
    Tabs& tabs() { return *_tabs; }
    Toolbar& toolbar() { return *_toolbar; }
    ToolbarButton& toolButton(int command) { return *_toolButtons[size_t(command)]; }
    int tabCount() const { return _tabs->tabCount(); }
    ITab* currentTab() const;
    UniversalViewerOwner* owner() const { return _owner; }
    bool reloadPending() const { return _reloadTask.isPending(); }
    database::DatabaseImages* imageJob() const { return _imageJob; }
    // The rectangle the window returns to from maximised.
    void normalRect(int& x, int& y, int& w, int& h) const;

    // Window
    int handle(int event) override;
    void show() override;
    void hide() override;
    int maximize(bool& ok) override;

    // Dockable
    int handleIfShown(int event) override;
    void restoreShown() override;
    void hideWithHost() override;
    void detachHost() override;
    uint8_t dockSide() override { return DOCK_FLOATING; }

    // core::CustomConfiguration: the placement record.
    void store(adt::TaggedWriter& writer) override;

    // forms::TransactionListener
    bool busy() override { return _reloadTask.isPending(); }
    int afterTransaction() override;

    // The reload task's owner side (core::FreeNotifyAsyncTask).
    bool asyncStep();
    void asyncTaskGone();

protected:
    void draw() override;

private:
    void buildToolbar();
    // The stored placement at the first show.
    void applyStoredPlacement();
    // Queues the image job over pages unless one is pending.
    void startImageJob(const adt::Array<database::ImagePage*>& pages, bool store);
    void storeCurrentImage();
    void saveCurrent();
    void removeTabPage(Fl_Widget* page);
    void closeAllTabs();
    // The hiding both kinds of hide share: visibility remembered, modal
    // state quit, a redraw asked for.
    void hideWindow();
    static int toolbarCommand(core::Callback* binding);
    static int selectionChanged(core::Callback* binding);
    static void tabClosed(Fl_Widget* button, void* page);

    int _configurationKey = -1;
    bool _placementApplied = false;
    Tabs* _tabs = nullptr;
    UniversalViewerOwner* _owner = nullptr;
    bool _wasVisible = false;
    Toolbar* _toolbar = nullptr;
    adt::Array<ToolbarButton*> _toolButtons;
    core::AsyncTaskHolder<UniversalViewer> _reloadTask;
    database::DatabaseImages* _imageJob = nullptr;
    bool _reloadReported = false;
    adt::UniquePtr<ViewerImagePrint> _print;
    // Saved by maximise: the normal rectangle.
    int _normalX = 0, _normalY = 0, _normalW = 0, _normalH = 0;
};

}  // namespace gui
