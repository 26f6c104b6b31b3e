// The document print window: its controls' layout, "ОК" and "Отмена", and
// handing the record to the document's frame.
#include "print_document_window.h"

#include <algorithm>

#include "gui/fltk/Fl_Widget.h"

namespace gui {

namespace {

adt::LongString printDocumentCaption(const adt::LongString& title) {
    if (title.IsEmpty()) return adt::LongString("Печать");
    adt::LongString caption = title;
    caption += adt::LongString(" [печать]");
    return caption;
}

}  // namespace

PrintPropsDocPanel::PrintPropsDocPanel() : PrintPageControls(9) {
    applyPageFormat(_pageFormat);
    applyDocumentKind(_documentKind);
}

PrintPropsDocPanel::~PrintPropsDocPanel() = default;

void PrintPropsDocPanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void PrintPropsDocPanel::layout() {
    layoutPageRows(y() + 2, _sizesLabel->calcHeight());
    Widget<Fl_Group>::layout();
}

PrintDocumentPanel::PrintDocumentPanel() : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)) {
    _props = new PrintPropsDocPanel();
    _ok = new Button("ОК");
    _ok->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(1)));
    _cancel = new Button("Отмена");
    _cancel->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(0)));
    insert(*_props, children());
    insert(*_ok, children());
    insert(*_cancel, children());
}

PrintDocumentPanel::~PrintDocumentPanel() = default;

void PrintDocumentPanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void PrintDocumentPanel::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int propsH = std::max(0, ch - kButtonRoom);
    _props->resize(cx, cy, cw, propsH);
    _ok->resize(cx + cw - 176, cy + propsH + 10, kButtonWidth, kButtonHeight);
    _cancel->resize(cx + cw - 88, cy + propsH + 10, kButtonWidth, kButtonHeight);
    Widget<Fl_Group>::layout();
}

void PrintDocumentPanel::accept() {
    forms::PrintSettings settings;
    settings._pageFormat = _props->pageFormat();
    settings._documentKind = _props->documentKind();
    settings._pageWidth = _props->pageWidth();
    settings._pageHeight = _props->pageHeight();
    for (Fl_Widget* w = parent(); w; w = w->parent())
        if (auto* window = dynamic_cast<PrintDocumentWindow*>(w)) {
            window->apply(settings);
            return;
        }
}

void PrintDocumentPanel::buttonClicked(Fl_Widget* button, void* which) {
    for (Fl_Widget* w = button->parent(); w; w = w->parent()) {
        if (which) {
            if (auto* panel = dynamic_cast<PrintDocumentPanel*>(w)) {
                panel->accept();
                return;
            }
        } else if (auto* window = dynamic_cast<PrintDocumentWindow*>(w)) {
            window->hide();
            return;
        }
    }
}

PrintDocumentWindow::PrintDocumentWindow(DockHost* owner, const adt::SharedPtr<PrintDocumentFrame>& frame,
                                         const adt::LongString& title)
    : Window(printDocumentCaption(title), kWindowFlags),
      _owner(owner),
      _frame(frame) {
    _panel = new PrintDocumentPanel();
    _panel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_panel);
    resize(x(), y(), kWidth, kHeight);
    _panel->cancelButton().take_focus();
    if (_owner) _owner->registerDockable(this);
}

PrintDocumentWindow::~PrintDocumentWindow() {
    if (_owner) _owner->unregisterDockable(this);
}

void PrintDocumentWindow::open() {
    showIn(nullptr);
    _shown = true;
    _panel->cancelButton().take_focus();
}

void PrintDocumentWindow::apply(const forms::PrintSettings& settings) {
    // An emptied frame reference is a programming error: the smart pointer
    // asserts.
    PrintDocumentFrame& frame = *_frame;
    frame.printSettings = settings;
    frame.launcher.reset();
    frame.launcher = frame.makeLauncher(PrintDocumentFrame::kPrintLaunchMode, settings._documentKind);
    if (frame.launcher) frame.launcher->launch();
    hide();
}

void PrintDocumentWindow::hide() {
    // The base takes a modal window out of the modal chain.
    Window::hide();
    _shown = false;
    if (!visible() && _frame)
        if (Fl_Widget* focus = _frame->focusWidget()) focus->take_focus();
}

void PrintDocumentWindow::hideWithHost() {
    const bool wasShown = visible();
    Window::hide();
    _shown = wasShown;
}

}  // namespace gui
