// The find panel: layout, button availability, search requests, history
// drop-down and the saved search state.
#include <algorithm>
#include <cstring>

#include "adt/adt_tagged.h"
#include "gui/dropdown_list.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/style_check.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_label.h"
#include "gui/input_group.h"
#include "gui/navigator.h"
#include "syswin/find_in_columns.h"

namespace gui {

namespace {

constexpr int kFindGap = 10;
constexpr int kFindInputHeight = 20;
constexpr int kFindButtonWidth = 120;
constexpr int kFindButtonColumn = 150;
constexpr uint8_t kFindHistoryTag = 1;
constexpr uint8_t kFindModeTag = 2;

// The size a widget was built with, widened to its label's text for
// labels and radio buttons.
void findNaturalSize(Fl_Widget& widget, int& w, int& h) {
    w = widget.w();
    h = widget.h();
    const char* text = widget.label();
    if (auto* sized = dynamic_cast<InputGroup*>(&widget)) {
        // A group not laid out yet has no height: the toolkit's field height.
        h = std::max({h, sized->calcHeight(), kFindInputHeight});
        return;
    }
    if (!text) return;
    if (dynamic_cast<RadioButton*>(&widget)) {
        w = RadioButtonStyle::instance().preferredWidth(text);
    } else if (dynamic_cast<Label*>(&widget)) {
        fl_font(widget.labelfont(), widget.labelsize());
        w = int(fl_width(text)) + 4;
    }
}

FindInColumnsPanel* findPanelOf(Fl_Widget* widget) {
    for (Fl_Widget* w = widget; w; w = w->parent())
        if (auto* panel = dynamic_cast<FindInColumnsPanel*>(w)) return panel;
    return nullptr;
}

}  // namespace

int FindInplaceListData::indexOfText(const adt::LongString& text) const {
    for (uint32_t i = 0; i < _items.count(); ++i)
        if (_items[i] == text) return int(i);
    return -1;
}

FindInColumnsPanel::FindInColumnsPanel(Grid* grid, int32_t options)
    : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)),
      _grid(grid),
      _target(dynamic_cast<FindTarget*>(grid)),
      _options(options) {
    _findLabel = new Label("Найти:");
    _input = new InputGroup();
    _input->setButtons(InputGroup::kArrow, 0);
    _input->btn1().callback(historyClicked, this);
    _input->input().color(Fl_Color(0xFFFFFF00));
    _partial = new RadioButton("Частичное совпадение");
    _partial->value(1);
    _exact = new RadioButton("Точное совпадение");
    _external = new RadioButton("Внешний поиск");
    _external->deactivate();
    for (RadioButton* b : {_partial, _exact, _external}) {
        b->callback(modeClicked, this);
        b->labelfont(_findLabel->labelfont());
        b->labelsize(_findLabel->labelsize());
    }
    _columnsLabel = new Label("Поиск в столбцах:");
    _navigator = new Navigator();
    _checkAll = new NavigatorButton();
    _checkAll->state |= NavigatorButton::kCheckBox | NavigatorButton::kChecked;
    _checkAll->tooltip("Выбрать все");
    _checkAll->callback(checkAllClicked, reinterpret_cast<void*>(intptr_t(1)));
    _uncheckAll = new NavigatorButton();
    _uncheckAll->state |= NavigatorButton::kCheckBox;
    _uncheckAll->tooltip("Снять всё");
    _uncheckAll->callback(checkAllClicked, nullptr);
    _navigator->add(_checkAll);
    _navigator->add(_uncheckAll);
    _tree = new ColumnsTree();
    _fromStartButton = new Button("Найти с начала");
    _nextButton = new Button("Найти далее");
    _selectAllButton = new Button("Найти и выделить");
    _closeButton = new Button("Закрыть");
    _fromStartButton->callback(buttonClicked, this);
    _nextButton->callback(buttonClicked, this);
    _selectAllButton->callback(buttonClicked, this);
    _closeButton->callback(buttonClicked, this);
    for (Fl_Widget* w : std::initializer_list<Fl_Widget*>{_findLabel, _input, _partial, _exact, _external,
                                                          _columnsLabel, _navigator, _tree, _fromStartButton,
                                                          _nextButton, _selectAllButton, _closeButton})
        insert(*w, children());
    updateButtons();
}

FindInColumnsPanel::~FindInColumnsPanel() = default;

void FindInColumnsPanel::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    layout();
}

void FindInColumnsPanel::layout() {
    int x, y, w, h;
    clientArea(x, y, w, h);
    int lw, lh;
    findNaturalSize(*_findLabel, lw, lh);
    _findLabel->resize(x + kFindGap, y + 12, lw, lh);
    int iw, ih;
    findNaturalSize(*_input, iw, ih);
    const int inputX = x + kFindGap + lw + kFindGap;
    _input->resize(inputX, y + kFindGap, std::max(0, x + w - kFindGap - inputX), ih);
    const int radioY = y + kFindGap + ih + kFindGap;
    int radioX = x + kFindGap, radioH = 0;
    for (RadioButton* b : {_partial, _exact, _external}) {
        int bw, bh;
        findNaturalSize(*b, bw, bh);
        b->resize(radioX, radioY, bw, bh);
        radioX += bw + kFindGap;
        radioH = std::max(radioH, bh);
    }
    const int rowY = radioY + radioH + kFindGap;
    int cw, ch;
    findNaturalSize(*_columnsLabel, cw, ch);
    _columnsLabel->resize(x + kFindGap, rowY + 2, cw, ch);
    _navigator->arrangeButtons();
    const int nw = std::max(_navigator->contentWidth, 1), nh = std::max(_navigator->contentHeight, 1);
    _navigator->resize(x + kFindGap + cw + kFindGap, rowY, nw, nh);
    _navigator->arrangeButtons();
    const int treeY = rowY + nh;
    const int treeW = std::max(0, w - kFindButtonColumn);
    _tree->resize(x + kFindGap, treeY, treeW, std::max(0, y + h - kFindGap - treeY));
    int buttonY = treeY;
    const int buttonX = x + kFindGap + treeW + 2 * kFindGap;
    for (Button* b : {_fromStartButton, _nextButton, _selectAllButton, _closeButton}) {
        int bw, bh;
        findNaturalSize(*b, bw, bh);
        b->resize(buttonX, buttonY, kFindButtonWidth, bh);
        buttonY += bh + kFindGap;
    }
    Widget<Fl_Group>::layout();
}

void FindInColumnsPanel::updateButtons() {
    if (_external->value()) {
        _fromStartButton->deactivate();
        _nextButton->deactivate();
        _selectAllButton->activate();
    } else {
        auto apply = [this](Button* b, int32_t bit) {
            if (_options & bit)
                b->activate();
            else
                b->deactivate();
        };
        apply(_fromStartButton, kFromStartAllowed);
        apply(_nextButton, kNextAllowed);
        apply(_selectAllButton, kSelectAllAllowed);
    }
    _searchState = 1;
}

void FindInColumnsPanel::selectMode(int32_t mode) {
    _partial->value(mode == FindTarget::kFindPartial);
    _exact->value(mode == FindTarget::kFindExact);
    _external->value(mode == FindTarget::kFindExternal);
}

void FindInColumnsPanel::search(int32_t action) {
    if (!_target || _target->findState() == 0) return;
    const char* value = _input->input().value();
    const adt::LongString text(value ? value : "");
    if (action == FindTarget::kFindNext) {
        if (_searchState == 4) {
            if (text.Length() != _lastText.Length() ||
                std::memcmp(text.c_str(), _lastText.c_str(), size_t(text.Length())) != 0)
                action = FindTarget::kFindFromCurrent;
        } else {
            _searchState = 4;
        }
    } else if (action == FindTarget::kFindFromFirst) {
        _searchState = 4;
    }
    _lastText = text;
    bool known = false;
    for (uint32_t i = 0; i < _history.count() && !known; ++i) known = _history[i] == text;
    if (!known) _history.insert(0, text);
    const int32_t mode = _external->value() ? FindTarget::kFindExternal
                         : _exact->value()  ? FindTarget::kFindExact
                                            : FindTarget::kFindPartial;
    _target->findText(text, _tree->checkedColumnNumbers(), mode, action);
}

void FindInColumnsPanel::openHistory() {
    if (_history.isEmpty()) return;
    _historyData = new FindInplaceListData(_history);
    const char* value = _input->input().value();
    const int found = _historyData->indexOfText(adt::LongString(value ? value : ""));
    _historyData->_currentIndex = found >= 0 ? found : 0;
    _historyPopup.reset();
    _historyPopup.reset(new InplacePopupList(_historyData, nullptr));
    _historyPopup->setAnchor(_input->x(), _input->y(), _input->x() + _input->w(), _input->y() + _input->h());
    _historyPopup->showModal(Window::MODAL_POPUP, this, historyClosed);
}

int FindInColumnsPanel::historyClosed(core::Callback* binding) {
    auto* panel = binding->receiverAs<FindInColumnsPanel>();
    if (!panel) return 0;
    const int picked = panel->_historyData ? int(panel->_historyData->_chosenIndex) : -1;
    if (int(binding->argument) == 1 && picked >= 0 && uint32_t(picked) < panel->_history.count()) {
        const adt::LongString& text = panel->_history[uint32_t(picked)];
        panel->_input->input().copyValue(text.c_str(), text.Length());
    }
    panel->_input->input().take_focus();
    return 0;
}

void FindInColumnsPanel::loadState(const adt::MemoryBuffer& buffer) {
    if (buffer.Size() == 0) return;
    _history.clear();
    int32_t mode = FindTarget::kFindPartial;
    adt::TaggedBufferReader reader(buffer);
    while (const uint8_t tag = reader.NextTag()) {
        if (tag == kFindHistoryTag) {
            adt::LongString text;
            reader.GetString(text);
            if (!text.IsEmpty()) _history.add(text);
        } else if (tag == kFindModeTag) {
            const int32_t value = reader.GetInt32();
            mode = value == FindTarget::kFindExact || value == FindTarget::kFindExternal ? value
                                                                                          : FindTarget::kFindPartial;
        } else {
            reader.SkipTag();
        }
    }
    selectMode(mode);
    const adt::LongString first = _history.isEmpty() ? adt::LongString() : _history[0];
    _input->input().copyValue(first.c_str(), first.Length());
    _input->input().setPosition(first.Length(), 0);
    updateButtons();
}

void FindInColumnsPanel::storeState(adt::MemoryBuffer& buffer) {
    buffer.Clear();
    adt::TaggedBufferWriter writer(buffer);
    for (uint32_t i = 0; i < _history.count() && i < uint32_t(kHistoryLimit); ++i)
        writer.PutString(kFindHistoryTag, _history[i]);
    if (_exact->value())
        writer.PutInt32(kFindModeTag, FindTarget::kFindExact);
    else if (_external->value())
        writer.PutInt32(kFindModeTag, FindTarget::kFindExternal);
    writer.Flush();
}

void FindInColumnsPanel::buttonClicked(Fl_Widget* button, void* data) {
    auto* panel = static_cast<FindInColumnsPanel*>(data);
    if (button == panel->_fromStartButton) {
        panel->search(FindTarget::kFindFromFirst);
    } else if (button == panel->_nextButton) {
        panel->search(FindTarget::kFindNext);
    } else if (button == panel->_selectAllButton) {
        panel->search(FindTarget::kFindSelectAll);
    } else if (button == panel->_closeButton) {
        for (Fl_Widget* w = panel->parent(); w; w = w->parent())
            if (auto* window = dynamic_cast<Window*>(w)) {
                window->hide();
                return;
            }
    }
}

void FindInColumnsPanel::modeClicked(Fl_Widget* button, void* data) {
    auto* panel = static_cast<FindInColumnsPanel*>(data);
    for (RadioButton* b : {panel->_partial, panel->_exact, panel->_external}) b->value(b == button);
    panel->updateButtons();
}

void FindInColumnsPanel::checkAllClicked(Fl_Widget* button, void* mark) {
    if (FindInColumnsPanel* panel = findPanelOf(button)) panel->_tree->setAllChecked(mark != nullptr);
}

void FindInColumnsPanel::historyClicked(Fl_Widget*, void* data) { static_cast<FindInColumnsPanel*>(data)->openHistory(); }

}  // namespace gui
