// The universal viewer: construction, tabs, tool buttons and commands,
// events and hiding, and the image store and reload.
#include "syswin/universal_viewer.h"

#include <algorithm>
#include <cfloat>

#include "adt/adt_log.h"
#include "core/core_files.h"
#include "gui/file_dialog.h"
#include "gui/fltk/Fl.h"
#include "gui/menu_item.h"

namespace gui {

namespace {

struct ToolDescription {
    int command;
    const char* text;
    int icon;
};

// In button order; each button's caption and tooltip are its text.
constexpr ToolDescription kTools[UniversalViewer::kCommandCount] = {
    {UniversalViewer::kCrop, "Обрезать изображение", 101},
    {UniversalViewer::kRestore, "Вернуть исходное изображение", 109},
    {UniversalViewer::kCopy, "Копировать в буфер обмена", 102},
    {UniversalViewer::kZoomIn, "Увеличить масштаб", 3623},
    {UniversalViewer::kZoomOut, "Уменьшить масштаб", 3625},
    {UniversalViewer::kSave, "Скачать", 117},
    {UniversalViewer::kPrint, "Печать", 3253},
};

// Zoom steps leave this much room to the limits.
constexpr double kZoomMargin = 0.1;

// The save dialog's offer for each kind of page.
struct SaveOffer {
    const char* filter;
    const char* tip;
    const char* defaultName;
    const char* extension;
};
constexpr SaveOffer kImageOffer = {"png", "Изображение(*.png)", "Изображение", "png"};
constexpr SaveOffer kPdfOffer = {"pdf", "Документ (*.pdf)", "Документ", "pdf"};

void saveWithDialog(const SaveOffer& offer, const adt::MemoryBuffer& bytes) {
    const char* tips[] = {offer.tip};
    adt::LongString chosen;
    const nfdresult_t result =
        NFD_SaveDialog(offer.filter, nullptr, offer.defaultName, tips, 1, chosen, nullptr, offer.extension, 0);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) {
        const char* text = NFD_GetError();
        adt::WriteLog(adt::LogErrorLevel, text ? text : "");
        throw adt::Exception(text ? text : "");
    }
    // Paths are UTF-8 on this platform: the wide form is the same text.
    core::replaceFileAtomically(chosen.c_str(), bytes);
}

}  // namespace

UniversalViewer::UniversalViewer(UniversalViewerOwner* owner)
    : Window(adt::LongString(kTitle), kViewerFlags), _owner(owner) {
    _tabs = new Tabs();
    if (_owner) _owner->registerDockable(this);
    buildToolbar();
    _tabs->changeCallback.bind(this, [](core::Callback* binding) {
        if (auto* viewer = binding->receiverAs<UniversalViewer>()) viewer->updateButtons();
        return 0;
    });
    const int width = workWidth() / 2;
    const int height = int(workHeight() / 1.5);
    resize((workWidth() - width) / 2, (workHeight() - height) / 2, width, height);
    _toolbar->setWidgetAlign(WIDGET_ALIGN_TOP);
    _tabs->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_toolbar);
    add(_tabs);
}

UniversalViewer::~UniversalViewer() {
    // A pending task is cut loose: it finishes at once without the viewer.
    _reloadTask.detach();
    delete _imageJob;
    _imageJob = nullptr;
    if (_owner) _owner->unregisterDockable(this);
    _tabs->changeCallback.reset();
    _toolbar->onCommand.reset();
}

void UniversalViewer::buildToolbar() {
    _toolbar = new Toolbar();
    ToolbarItem* item = _toolbar->newItem(kToolbarItemName);
    for (const ToolDescription& tool : kTools) {
        MenuItem record;
        record.id = tool.command;
        record.text = tool.text;
        record.hint = tool.text;
        record.image = tool.icon;
        _toolButtons.add(static_cast<ToolbarButton*>(item->addButton(&record)));
    }
    _toolbar->onCommand.bind(this, toolbarCommand);
    _toolbar->arrangeItems();
}

int UniversalViewer::toolbarCommand(core::Callback* binding) {
    if (auto* viewer = binding->receiverAs<UniversalViewer>()) viewer->runCommand(int(binding->argument));
    return 0;
}

int UniversalViewer::selectionChanged(core::Callback* binding) {
    if (auto* viewer = binding->receiverAs<UniversalViewer>()) viewer->updateButtons();
    return 0;
}

UniversalViewerTab* UniversalViewer::currentTab() const {
    return dynamic_cast<UniversalViewerTab*>(_tabs->currentPage());
}

void UniversalViewer::openTab(const adt::MemoryBuffer& key, int kind, const UniversalViewerSource& source) {
    for (int i = 1; i < _tabs->children(); ++i) {
        auto* tab = dynamic_cast<UniversalViewerTab*>(_tabs->child(i));
        if (tab && tab->key().Size() == key.Size() &&
            (key.Size() == 0 || std::equal(key.Data(), key.Data() + key.Size(), tab->key().Data()))) {
            _tabs->setActiveTabOf(_tabs->child(i));
            return;
        }
    }
    Fl_Group* page = nullptr;
    if (kind == kViewerImage) {
        auto* image = new DBScrollableImage(key, source);
        image->onSelectionChanged.bind(this, selectionChanged);
        image->onImageCropped.bind(this, selectionChanged);
        image->onImageRestored.bind(this, selectionChanged);
        page = image;
    } else if (kind == kViewerPdf && pdfPageFactory) {
        if (PdfPage* pdf = pdfPageFactory(key)) page = pdf->pageWidget();
    }
    if (!page) return;
    _tabs->addTab(page, source.caption.c_str(), &tabClosed);
    _tabs->setActiveTabOf(page);
    updateButtons();
}

void UniversalViewer::tabClosed(Fl_Widget*, void* data) {
    auto* page = static_cast<Fl_Widget*>(data);
    Fl_Group* tabs = page ? page->parent() : nullptr;
    if (auto* viewer = dynamic_cast<UniversalViewer*>(tabs ? tabs->parent() : nullptr)) {
        viewer->_tabs->setActiveTabOf(page);
        viewer->closeCurrentTab();
    }
}

void UniversalViewer::removeTabPage(Fl_Widget* page) {
    if (auto* image = dynamic_cast<DBScrollableImage*>(page)) {
        if (_imageJob) _imageJob->forgetPage(image);
    }
    _tabs->removeTab(page);
}

void UniversalViewer::closeCurrentTab() {
    if (Fl_Widget* page = _tabs->currentPage()) removeTabPage(page);
    if (_tabs->tabCount() > 0) {
        _tabs->setActiveTab(0);
        take_focus();
        updateButtons();
    } else {
        hide();
    }
}

void UniversalViewer::closeAllTabs() {
    while (_tabs->tabCount() > 0) {
        Fl_Widget* page = _tabs->child(_tabs->children() - 1);
        removeTabPage(page);
    }
}

void UniversalViewer::updateButtons() {
    bool changed = false;
    auto set = [&](int command, bool enabled) { _toolButtons[size_t(command)]->setEnabled(&changed, enabled); };
    UniversalViewerTab* tab = currentTab();
    if (auto* image = dynamic_cast<DBScrollableImage*>(tab)) {
        database::ImageSample* sample = image->imageSample();
        const uint8_t flags = image->imageFlags();
        set(kCrop, sample && sample->canChange() && (flags & DBScrollableImage::kHasSelection));
        set(kRestore, (flags & DBScrollableImage::kCropped) != 0);
        if (!_toolButtons[kCopy]->visible()) {
            _toolButtons[kCopy]->show();
            changed = true;
        }
        set(kCopy, true);
        const ImageScale s = image->host()->imageScale();
        const double larger = std::max(s.horizontalScale, s.verticalScale);
        const double smaller = std::min(s.horizontalScale, s.verticalScale) - kZoomMargin;
        set(kZoomIn, image->host()->maxScale() > larger + kZoomMargin);
        set(kZoomOut, smaller >= image->host()->minScale() && smaller > 0 && smaller >= DBL_EPSILON);
        if (!_toolButtons[kSave]->visible()) {
            _toolButtons[kSave]->show();
            changed = true;
        }
        set(kSave, true);
        set(kPrint, viewerImagePrinter != nullptr);
    } else if (dynamic_cast<PdfPage*>(tab)) {
        set(kCrop, false);
        set(kRestore, false);
        set(kCopy, false);
        set(kZoomIn, true);
        set(kZoomOut, true);
        set(kSave, true);
        set(kPrint, true);
    } else {
        for (int c = 0; c < kCommandCount; ++c) set(c, false);
    }
    if (changed) {
        _toolbar->markChanged();
        _toolbar->arrangeItems();
    }
}

void UniversalViewer::runCommand(int command) {
    UniversalViewerTab* tab = currentTab();
    auto* image = dynamic_cast<DBScrollableImage*>(tab);
    auto* pdf = dynamic_cast<PdfPage*>(tab);
    switch (command) {
        case kCrop:
            if (!image) return;
            image->cropToSelection();
            storeCurrentImage();
            break;
        case kRestore:
            if (!image) return;
            // restoreImage runs the page's change handler.
            image->restoreImage();
            storeCurrentImage();
            break;
        case kCopy:
            if (image) image->copyToClipboard();
            break;
        case kZoomIn:
            if (image) image->zoomIn();
            if (pdf) pdf->zoomIn();
            break;
        case kZoomOut:
            if (image) image->zoomOut();
            if (pdf) pdf->zoomOut();
            break;
        case kSave:
            saveCurrent();
            break;
        case kPrint:
            if (image) {
                _print.reset();
                if (viewerImagePrinter && _owner)
                    _print.reset(viewerImagePrinter(*_owner, image->currentImageBytes()));
            }
            if (pdf) pdf->print();
            break;
        default:
            return;
    }
    updateButtons();
    redraw();
}

void UniversalViewer::saveCurrent() {
    UniversalViewerTab* tab = currentTab();
    if (auto* image = dynamic_cast<DBScrollableImage*>(tab)) {
        saveWithDialog(kImageOffer, image->selectedImagePng());
    } else if (auto* pdf = dynamic_cast<PdfPage*>(tab)) {
        saveWithDialog(kPdfOffer, pdf->documentBytes());
    }
}

void UniversalViewer::storeCurrentImage() {
    auto* image = dynamic_cast<DBScrollableImage*>(currentTab());
    if (!image || _reloadTask.isPending()) return;
    adt::Array<database::ImagePage*> pages;
    pages.add(image);
    startImageJob(pages, true);
}

void UniversalViewer::startImageJob(const adt::Array<database::ImagePage*>& pages, bool store) {
    if (_reloadTask.isPending()) return;
    delete _imageJob;
    _imageJob = new database::DatabaseImages(pages, store);
    _reloadTask.schedule(this);
}

bool UniversalViewer::asyncStep() {
    return !_imageJob || _imageJob->step();
}

void UniversalViewer::asyncTaskGone() {
    _reloadTask.forget();
    delete _imageJob;
    _imageJob = nullptr;
    updateButtons();
}

int UniversalViewer::afterTransaction() {
    if (_owner && _owner->applicationClosing()) return 0;
    if (_reloadTask.isPending()) return 1;
    if (_reloadReported) {
        _reloadReported = false;
        return 0;
    }
    adt::Array<database::ImagePage*> pages;
    for (int i = 1; i < _tabs->children(); ++i)
        if (auto* image = dynamic_cast<DBScrollableImage*>(_tabs->child(i))) pages.add(image);
    startImageJob(pages, false);
    _reloadReported = true;
    return 1;
}

int UniversalViewer::handle(int event) {
    if (event == FL_PUSH && Fl::event_inside(this)) {
        // Window::handle raises it; the keyboard follows the click.
        take_focus();
    }
    if (event == FL_KEYBOARD && (Fl::event_state() & FL_CTRL) && (Fl::event_key() == 'w' || Fl::event_key() == 'W')) {
        closeCurrentTab();
        return 1;
    }
    return Window::handle(event);
}

void UniversalViewer::draw() {
    updateButtons();
    Window::draw();
}

void UniversalViewer::show() {
    if (!_placementApplied) applyStoredPlacement();
    Window::show();
    _toolbar->arrangeItems();
}

void UniversalViewer::hideWindow() {
    _wasVisible = visible() != 0;
    // Window::hide quits the modal chain when the window was modal.
    Window::hide();
    Fl::damage(FL_DAMAGE_ALL);
}

void UniversalViewer::hide() {
    hideWindow();
    closeAllTabs();
}

int UniversalViewer::maximize(bool& ok) {
    _normalX = x();
    _normalY = y();
    _normalW = w();
    _normalH = h();
    return Window::maximize(ok);
}

void UniversalViewer::normalRect(int& nx, int& ny, int& nw, int& nh) const {
    nx = _normalX;
    ny = _normalY;
    nw = _normalW;
    nh = _normalH;
}

int UniversalViewer::handleIfShown(int event) {
    return _wasVisible ? handle(event) : 0;
}

void UniversalViewer::restoreShown() {
    if (!_wasVisible) return;
    showIn(_owner ? _owner->viewerParent() : nullptr);
}

void UniversalViewer::hideWithHost() {
    hideWindow();
}

void UniversalViewer::detachHost() {
    _owner = nullptr;
}

}  // namespace gui
