// The grid print setup's pages, buttons and window: the properties page's
// rules (title, document name, what the kind shows), page switching, the
// column checks before printing, and the settings record.
#include "print_window.h"

#include <algorithm>

#include "gui/gui_group.h"
#include "print_formats.h"
#include "syswin/message_dialogs.h"

namespace gui {

namespace {

constexpr int kPrintCheckGap = 2;
constexpr int kPrintSecondColumnGap = 20;

CheckButton* makePrintCheck(const char* text, bool on) {
    auto* check = new CheckButton(text);
    // The check boxes read like the page's labels.
    const Label probe;
    check->labelfont(probe.labelfont());
    check->labelsize(probe.labelsize());
    check->value(on ? 1 : 0);
    check->size(check->calcWidth(), check->calcHeight());
    return check;
}

void placePrintWidget(Fl_Widget& w, int x, int y) {
    w.resize(x, y, w.w(), w.h());
}

}  // namespace

// ---- page 1 ----

PrintPropsPanel::PrintPropsPanel(Grid* source, bool isTree, const adt::LongString& title)
    : PrintPageControls(10), _source(source), _isTree(isTree), _defaultTitle(title) {
    _documentLabel = new Label("Формируемый документ:");
    _documentNameLabel = new Label(nullptr);
    _titleCheck = makePrintCheck("Вывести заголовок отчета", false);
    _titleCheck->callback(titleCheckClicked, this);
    _titleInput = new InputGroup();
    _titleInput->deactivate();
    _titleInput->input().callback(titleEdited, this);
    _titleInput->input().when(FL_WHEN_CHANGED);
    _color = makePrintCheck("Цветная печать", false);
    _totals = makePrintCheck("Печатать итоги", false);
    _date = makePrintCheck("Печатать дату печати", false);
    _autoFilter = makePrintCheck("Применить автофильтр", false);
    _childNodes = makePrintCheck("Печатать дочерние узлы", true);
    _oneLevel = makePrintCheck("Печатать узлы на одном уровне", true);
    _fixedColumns = makePrintCheck("Фиксированные столбцы и строки", false);
    _fit = makePrintCheck("Вписать в размеры страницы", false);
    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_documentLabel, _documentNameLabel, _titleCheck,
                                                         _titleInput, _color, _totals, _date, _autoFilter,
                                                         _childNodes, _oneLevel, _fixedColumns, _fit})
        insert(*w, children());
    if (_isTree) {
        _fixedColumns->hide();
    } else {
        _childNodes->hide();
        _oneLevel->hide();
    }
    applyPageFormat(_pageFormat);
    applyDocumentKind(_documentKind);
}

PrintPropsPanel::~PrintPropsPanel() = default;

void PrintPropsPanel::setDefaultTitle(const adt::LongString& title) {
    _defaultTitle = title;
    refreshDocumentName();
}

void PrintPropsPanel::refreshDocumentName() {
    const adt::LongString base =
        _titleCheck->value() ? adt::LongString(_titleInput->input().value()) : _defaultTitle;
    _documentName = printDocumentName(base, _documentKind);
    _documentNameLabel->copy_label(_documentName.c_str());
    _documentNameLabel->size(_documentNameLabel->calcWidth(), _documentNameLabel->calcHeight());
    redraw();
}

void PrintPropsPanel::applyDocumentKind(int32_t code) {
    PrintPageControls::applyDocumentKind(code);
    refreshDocumentName();
    if (printKindIsSpreadsheet(code)) {
        _autoFilter->show();
        _fit->show();
        _fixedColumns->copy_label("Фиксированные столбцы");
    } else {
        _autoFilter->hide();
        _fit->hide();
        _fixedColumns->copy_label("Заголовок на каждой странице");
    }
    _fixedColumns->size(_fixedColumns->calcWidth(), _fixedColumns->calcHeight());
    layout();
}

void PrintPropsPanel::setTitleChecked(bool on) {
    _titleCheck->value(on ? 1 : 0);
    if (on) {
        _titleInput->activate();
        if (!*_titleInput->input().value()) setPrintInputText(*_titleInput, _defaultTitle.c_str());
    } else {
        _titleInput->deactivate();
    }
    refreshDocumentName();
}

void PrintPropsPanel::titleCheckClicked(Fl_Widget*, void* panel) {
    auto* props = static_cast<PrintPropsPanel*>(panel);
    props->setTitleChecked(props->_titleCheck->value() != 0);
}

void PrintPropsPanel::titleEdited(Fl_Widget*, void* panel) { static_cast<PrintPropsPanel*>(panel)->refreshDocumentName(); }

void PrintPropsPanel::fillSettings(forms::PrintSettings& s) const {
    s._documentKind = _documentKind;
    s._colorPrint = _color->value() != 0;
    s._printDate = _date->value() != 0;
    s._fitToPage = _fit->value() != 0 || !printKindIsSpreadsheet(_documentKind);
    s._printChildNodes = _childNodes->value() != 0;
    s._nodesOnOneLevel = _oneLevel->value() != 0;
    s._printTotals = _totals->value() != 0;
    s._applyAutoFilter = _autoFilter->value() != 0;
    s._fixedColumns = _fixedColumns->value() != 0;
    const char* typed = _titleInput->input().value();
    s._title = _titleCheck->value() && *typed ? adt::LongString(typed) : _defaultTitle;
    s._pageFormat = _pageFormat;
    s._pageWidth = pageWidth();
    s._pageHeight = pageHeight();
}

void PrintPropsPanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void PrintPropsPanel::layout() {
    const int x0 = x(), y0 = y();
    _documentLabel->resize(x0 + 10, y0 + 2, _documentLabel->calcWidth(), _documentLabel->calcHeight());
    const int r = _documentLabel->h();
    _documentNameLabel->resize(x0 + 30, _documentLabel->y() + r, _documentNameLabel->calcWidth(),
                               _documentNameLabel->calcHeight());
    placePrintWidget(*_titleCheck, x0 + 10, _documentNameLabel->y() + _documentNameLabel->h() + 2);
    _titleInput->resize(x0 + 10, _titleCheck->y() + _titleCheck->h(), std::max(0, w() - 20), r);
    const int listBottom = layoutPageRows(_titleInput->y() + r + 10, r);
    int top = listBottom + 10;
    for (CheckButton* c : {_color, _totals, _date, _autoFilter}) {
        placePrintWidget(*c, x0 + 10, top);
        top += c->h() + kPrintCheckGap;
    }
    const int secondX = _autoFilter->x() + _autoFilter->w() + kPrintSecondColumnGap;
    top = _color->y();
    for (CheckButton* c : {_childNodes, _oneLevel, _fixedColumns, _fit}) {
        if (!c->visible()) continue;
        placePrintWidget(*c, secondX, top);
        top += c->h() + kPrintCheckGap;
    }
    Widget<Fl_Group>::layout();
}

// ---- the wizard's panel ----

PrintPanel::PrintPanel(Grid* source, bool isTree, const adt::LongString& title)
    : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)) {
    _props = new PrintPropsPanel(source, isTree, title);
    _columns = new PrintColumnsPanel();
    _columns->tree().setSource(source);
    _columns->hide();
    _back = new Button("< Назад");
    _back->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(0)));
    _back->hide();
    _next = new Button("Далее >");
    _next->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(1)));
    _cancel = new Button("Отмена");
    _cancel->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(2)));
    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_props, _columns, _back, _next, _cancel})
        insert(*w, children());
}

PrintPanel::~PrintPanel() = default;

void PrintPanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void PrintPanel::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int pageH = std::max(0, ch - kButtonRoom);
    _props->resize(cx, cy, cw, pageH);
    _columns->resize(cx, cy, cw, pageH);
    const int by = cy + pageH + 10;
    _back->resize(cx + cw - 264, by, kButtonWidth, kButtonHeight);
    _next->resize(cx + cw - 176, by, kButtonWidth, kButtonHeight);
    _cancel->resize(cx + cw - 88, by, kButtonWidth, kButtonHeight);
    Widget<Fl_Group>::layout();
}

void PrintPanel::buttonClicked(Fl_Widget* button, void* which) {
    PrintWindow* window = nullptr;
    for (Fl_Widget* w = button; w && !window; w = w->parent()) window = dynamic_cast<PrintWindow*>(w);
    if (!window) return;
    switch (reinterpret_cast<intptr_t>(which)) {
        case 0: window->showPage(true); break;
        case 1: window->nextClicked(); break;
        default: window->hide(); break;
    }
}

// ---- the window ----

PrintWindow::PrintWindow(DockHost* owner, Grid* source, PrintTarget* target, bool isTree, const adt::LongString& title)
    : Window(adt::LongString("Печать"), kWindowFlags), _owner(owner), _source(source), _target(target) {
    _panel = new PrintPanel(source, isTree, title);
    _panel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_panel);
    resize(x(), y(), kWidth, kFirstPageHeight);
    for (Fl_Widget* w = source ? source->parent() : nullptr; w; w = w->parent())
        if (dynamic_cast<Group*>(w)) {
            _maxHeight = std::max(kFirstPageHeight, w->h());
            break;
        }
    if (_owner) _owner->registerDockable(this);
}

PrintWindow::~PrintWindow() {
    if (_owner) _owner->unregisterDockable(this);
}

void PrintWindow::showPage(bool first) {
    _panel->setPropertiesPage(first);
    if (first) {
        _panel->backButton().hide();
        _panel->nextButton().copy_label("Далее >");
        resize(x(), y(), w(), kFirstPageHeight);
        _panel->props().show();
        _panel->columns().hide();
    } else {
        _panel->backButton().show();
        _panel->nextButton().copy_label("Печать");
        PrintColumnsTree& t = tree();
        const int panelH = (t.rowHeight(0) + 1) * t.lineCount() + PrintPanel::kButtonHeight + 17;
        resize(x(), y(), w(), std::clamp(panelH + _nonClientHeight, kFirstPageHeight, _maxHeight));
        _panel->props().hide();
        _panel->columns().show();
    }
    _panel->layout();
    redraw();
}

void PrintWindow::showFirstPage() {
    showPage(true);
    showIn(nullptr);
    _shown = true;
    _panel->nextButton().take_focus();
}

void PrintWindow::nextClicked() {
    if (_panel->propertiesPage()) {
        showPage(false);
        return;
    }
    const int checked = int(tree().checkedColumns(true).count());
    if (checked == 0) {
        showWarning("Для печати отчета необходимо выбрать как минимум одну колонку!");
        return;
    }
    if (checked > kMaxTextColumns && !printKindIsSpreadsheet(props().documentKind())) {
        showWarning(
            "Превышено максимальное количество выводимых колонок! Должно быть отмечено не более 63 колонок.");
        return;
    }
    accept();
    hide();
}

void PrintWindow::accept() {
    forms::PrintSettings settings;
    tree().buildHeader(settings._header);
    props().fillSettings(settings);
    if (_target) _target->printWithSettings(settings);
}

void PrintWindow::hide() {
    // The base takes a modal window out of the modal chain.
    Window::hide();
    _shown = false;
    if (!visible() && _source) _source->take_focus();
}

void PrintWindow::hideWithHost() {
    const bool wasShown = visible();
    Window::hide();
    _shown = wasShown;
}

}  // namespace gui
