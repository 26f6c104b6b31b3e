// The shared page and output controls: the two drop-down lists, applying a
// page format or a kind, and the layout of their rows.
#include "print_page_controls.h"

#include <cmath>
#include <cstring>

#include "core/core_strings.h"
#include "gui/dropdown_list.h"
#include "gui/gui_window.h"
#include "print_formats.h"

namespace gui {

namespace {

// The page rows' columns: the size labels start 170 in, their captions 190.
constexpr int kPrintSizesLeft = 170;
constexpr int kPrintSizeCaptionLeft = 190;

InputGroup* makePrintList() {
    auto* list = new InputGroup();
    list->setButtons(InputGroup::kArrow, 0);
    list->input().type(Input::KindText | Input::TypeReadOnly);
    return list;
}

InputGroup* makePrintSizeInput() {
    auto* input = new InputGroup();
    input->input().type(Input::KindInteger);
    return input;
}

int32_t printWholeNumber(const InputGroup& input) {
    double value = 0;
    if (!core::parseDouble(const_cast<InputGroup&>(input).input().value(), value) || !std::isfinite(value)) return 0;
    if (value > 2147483647.0 || value < -2147483648.0) return 0;
    return int32_t(std::lround(value));
}

}  // namespace

void setPrintInputText(InputGroup& input, const char* text) {
    input.input().copyValue(text, int(std::strlen(text)));
    input.redraw();
}

PrintPageControls::PrintPageControls(int32_t documentKind)
    : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), _documentKind(documentKind) {
    for (const PrintPageFormat& f : kPrintPageFormats) _pageFormatNames.add(adt::LongString(f.name));
    for (const PrintDocumentKind& k : kPrintDocumentKinds) _documentKindNames.add(adt::LongString(k.name));
    _pageFormatLabel = new Label("Формат страницы:");
    _pageFormatList = makePrintList();
    _pageFormatList->btn1().callback(listButtonClicked, reinterpret_cast<void*>(intptr_t(0)));
    _sizesLabel = new Label("Размеры страницы:");
    _widthLabel = new Label("Ширина:");
    _width = makePrintSizeInput();
    _heightLabel = new Label("Высота:");
    _height = makePrintSizeInput();
    _documentKindLabel = new Label("Выходной документ:");
    _documentKindList = makePrintList();
    _documentKindList->btn1().callback(listButtonClicked, reinterpret_cast<void*>(intptr_t(1)));
    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_pageFormatLabel, _pageFormatList, _sizesLabel, _widthLabel,
                                                         _width, _heightLabel, _height, _documentKindLabel,
                                                         _documentKindList})
        insert(*w, children());
}

PrintPageControls::~PrintPageControls() = default;

void PrintPageControls::applyPageFormat(int32_t index) {
    _pageFormat = index;
    if (index >= 0 && index < kPrintPageFormatCount) setPrintInputText(*_pageFormatList, kPrintPageFormats[index].name);
    if (index == 0) {
        _width->activate();
        _height->activate();
        return;
    }
    _width->deactivate();
    _height->deactivate();
    const bool known = index > 0 && index < kPrintPageFormatCount;
    setPrintInputText(*_width, std::to_string(known ? kPrintPageFormats[index].width : 210).c_str());
    setPrintInputText(*_height, std::to_string(known ? kPrintPageFormats[index].height : 297).c_str());
}

void PrintPageControls::applyDocumentKind(int32_t code) {
    _documentKind = code;
    setPrintInputText(*_documentKindList, kPrintDocumentKinds[printKindListIndex(code)].name);
}

int32_t PrintPageControls::pageWidth() const { return printWholeNumber(*_width); }
int32_t PrintPageControls::pageHeight() const { return printWholeNumber(*_height); }

void PrintPageControls::listButtonClicked(Fl_Widget* button, void* kinds) {
    for (Fl_Widget* w = button; w; w = w->parent())
        if (auto* controls = dynamic_cast<PrintPageControls*>(w)) {
            controls->openList(kinds != nullptr);
            return;
        }
}

void PrintPageControls::openList(bool kinds) {
    // One drop-down at a time: opening a list closes the other's.
    _dropDown.reset();
    adt::SharedPtr<PrintEditListData>& data = kinds ? _documentKindData : _pageFormatData;
    if (!data) data = adt::SharedPtr<PrintEditListData>(new PrintEditListData(kinds ? _documentKindNames : _pageFormatNames));
    InputGroup& list = kinds ? *_documentKindList : *_pageFormatList;
    const adt::Array<adt::LongString>& names = kinds ? _documentKindNames : _pageFormatNames;
    data->_currentIndex = -1;
    for (uint32_t i = 0; i < names.count(); ++i)
        if (std::strcmp(names[i].c_str(), list.input().value()) == 0) data->_currentIndex = int(i);
    data->_chosenIndex = -1;
    _dropDownKinds = kinds;
    _dropDown.reset(new InplacePopupList(adt::SharedPtr<InplaceListData>(data.get()), nullptr));
    const int ax = list.x(), ay = list.y();
    _dropDown->setAnchor(ax, ay, ax + list.w(), ay + list.h());
    _dropDown->showModal(Window::MODAL_POPUP, this, listPicked);
}

int PrintPageControls::listPicked(core::Callback* binding) {
    auto* controls = binding->receiverAs<PrintPageControls>();
    if (!controls) return 0;
    adt::SharedPtr<PrintEditListData>& data = controls->_dropDownKinds ? controls->_documentKindData
                                                                       : controls->_pageFormatData;
    const int picked = data ? int(data->_chosenIndex) : -1;
    if (int(binding->argument) != 1 || picked < 0) return 0;
    if (controls->_dropDownKinds)
        controls->pickDocumentKind(picked);
    else
        controls->pickPageFormat(picked);
    return 0;
}

void PrintPageControls::pickPageFormat(int index) {
    if (index < 0 || index >= kPrintPageFormatCount) return;
    applyPageFormat(index);
    _pageFormatList->input().setPosition(0);
    _pageFormatList->input().take_focus();
}

void PrintPageControls::pickDocumentKind(int index) {
    if (index < 0 || index >= kPrintDocumentKindCount) return;
    applyDocumentKind(printKindCode(index));
    _documentKindList->input().setPosition(0);
    _documentKindList->input().take_focus();
}

int PrintPageControls::layoutPageRows(int top, int r) {
    const int x0 = x();
    _pageFormatLabel->resize(x0 + 10, top, _pageFormatLabel->calcWidth(), _pageFormatLabel->calcHeight());
    const int sizesW = _sizesLabel->calcWidth();
    _sizesLabel->resize(x0 + kPrintSizesLeft, top, sizesW, _sizesLabel->calcHeight());
    const int listTop = top + _pageFormatLabel->h() - 2;
    _pageFormatList->resize(x0 + 10, listTop, kListWidth, r);
    const int inputX = x0 + kPrintSizesLeft + sizesW;
    _width->resize(inputX, listTop, kSizeInputWidth, r);
    _widthLabel->resize(x0 + kPrintSizeCaptionLeft, listTop + 2, _widthLabel->calcWidth(), _widthLabel->calcHeight());
    const int heightTop = listTop + r + 2;
    _height->resize(inputX, heightTop, kSizeInputWidth, r);
    _heightLabel->resize(x0 + kPrintSizeCaptionLeft, heightTop + 2, _heightLabel->calcWidth(),
                         _heightLabel->calcHeight());
    const int kindTop = heightTop + r + 2;
    _documentKindLabel->resize(x0 + 10, kindTop, _documentKindLabel->calcWidth(), _documentKindLabel->calcHeight());
    const int kindListTop = kindTop + _documentKindLabel->h() - 2;
    _documentKindList->resize(x0 + 10, kindListTop, kListWidth, r);
    return kindListTop + r;
}

}  // namespace gui
