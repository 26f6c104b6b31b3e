// The node chooser: its tree of allowed types, the bottom bar with the
// toolbar and the buttons, and accepting a node (after its content is there
// when the caller asks for that).
#include "syswin/node_select.h"

#include "core/node_content_cache.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/gui_spacer.h"
#include "gui/menu_item.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "syswin/message_dialogs.h"

namespace gui {

namespace {

constexpr int kChooserQuickAccessWidth = 100;
constexpr int kChooserWidth = 420;
constexpr int kChooserHeight = 480;

void dockChooserChild(Fl_Widget* w, uint32_t side) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
}

}  // namespace

// -------------------------------------------------------------- SelectMtdTree

SelectMtdTree::SelectMtdTree(const adt::Array<int32_t>& allowedTypes, SelectNodeDialog* dialog, double rootId)
    : _allowedTypes(allowedTypes), _dialog(dialog), _rootId(rootId) {
    _restoresState = false;
}

bool SelectMtdTree::acceptable() const {
    core::MetadataNode* node = selectedNode();
    if (!node) return false;
    if (_allowedTypes.isEmpty()) return true;
    for (int32_t type : _allowedTypes)
        if (type == node->type) return true;
    return false;
}

void SelectMtdTree::refreshAccept() {
    if (_dialog) _dialog->refreshAcceptState();
}

void SelectMtdTree::createRoot() {
    _root = std::make_unique<core::MetadataNode>(_connection);
    _root->id = _rootId;
    _root->typeFilter = _allowedTypes;
    _root->requestInfo();
    _root->setExpanded(true);
    _rootVersion = -1;
    refreshAccept();
}

void SelectMtdTree::layout() {
    const int32_t version = _rootVersion;
    const size_t rows = _rows.count();
    MtdTreeBase::layout();
    if (version != _rootVersion || rows != _rows.count()) refreshAccept();
}

int SelectMtdTree::handle(int event) {
    const int used = MtdTreeBase::handle(event);
    if ((event == FL_RELEASE && Fl::event_button() == 3) ||
        ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key()))
        refreshAccept();
    return used;
}

void SelectMtdTree::activateNode(core::MetadataNode* node) {
    if (!node) return;
    if (node->type == 0) {
        MtdTreeBase::activateNode(node);
        return;
    }
    setCursor(0);
    if (acceptable() && _dialog) _dialog->accept();
}

bool SelectMtdTree::gotoEnteredId() {
    const bool jumped = MtdTreeBase::gotoEnteredId();
    if (Fl::focus() != this) take_focus();
    return jumped;
}

void SelectMtdTree::handleClick() {
    MtdTreeBase::handleClick();
    refreshAccept();
}

void SelectMtdTree::followGotoPath() {
    MtdTreeBase::followGotoPath();
    refreshAccept();
}

// --------------------------------------------------------- SelectMtdTreeGroup

SelectMtdTreeGroup::SelectMtdTreeGroup(const adt::Array<int32_t>& allowedTypes, SelectNodeDialog* dialog,
                                       double rootId)
    : _allowedTypes(allowedTypes), _dialog(dialog), _rootId(rootId) {}

MtdTreeBase* SelectMtdTreeGroup::makeTree() {
    return new SelectMtdTree(_allowedTypes, _dialog, _rootId);
}

// ----------------------------------------------------------- SelectNodeDialog

SelectNodeDialog::SelectNodeDialog(const SelectNodeParams& params) : Window(params.caption, kWindowFlags) {
    build(params);
}

namespace {

SelectNodeParams chooserParams(const adt::LongString& caption, const adt::Array<int32_t>& allowedTypes,
                               bool contentRequired, double initialId, double nearestId) {
    SelectNodeParams p;
    p.caption = caption;
    p.allowedTypes = allowedTypes;
    p.contentRequired = contentRequired;
    p.initialId = initialId;
    p.nearestId = nearestId;
    p.quickAccessOffered = true;
    return p;
}

}  // namespace

SelectNodeDialog::SelectNodeDialog(const adt::LongString& caption, const adt::Array<int32_t>& allowedTypes, bool,
                                   bool contentRequired, double initialId, double nearestId)
    : Window(caption, kWindowFlags) {
    build(chooserParams(caption, allowedTypes, contentRequired, initialId, nearestId));
}

void SelectNodeDialog::build(const SelectNodeParams& params) {
    setPadding(5, 5);
    _quickAccessOffered = params.quickAccessOffered;
    _nearestId = params.nearestId;
    _contentRequired = params.contentRequired;

    _treeGroup = new SelectMtdTreeGroup(params.allowedTypes, this, params.rootId);
    dockChooserChild(_treeGroup, WIDGET_ALIGN_CLIENT);
    _treeGroup->resize(0, 0, kChooserWidth, kChooserHeight - kBottomBarHeight);
    _treeGroup->createTree();
    _treeGroup->setQuickAccessWidth(kChooserQuickAccessWidth);
    _treeGroup->setQuickAccessVisible(false);

    _okButton = new Button("Выбрать");
    _okButton->callback([](Fl_Widget*, void* d) { static_cast<SelectNodeDialog*>(d)->accept(); }, this);
    _cancelButton = new Button("Отмена");
    _cancelButton->callback([](Fl_Widget*, void* d) { static_cast<SelectNodeDialog*>(d)->cancel(); }, this);

    _buttonRow = new Group(Group::kDefaultSizeKind);
    dockChooserChild(_buttonRow, WIDGET_ALIGN_CLIENT);
    dockChooserChild(_okButton, WIDGET_ALIGN_RIGHT);
    auto* gap = new Spacer(8);
    dockChooserChild(gap, WIDGET_ALIGN_RIGHT);
    dockChooserChild(_cancelButton, WIDGET_ALIGN_RIGHT);
    _buttonRow->add(_okButton);
    _buttonRow->add(gap);
    _buttonRow->add(_cancelButton);

    _toolbar = new Toolbar();
    _toolbarRow = new Group(Group::kDefaultSizeKind);
    dockChooserChild(_toolbarRow, WIDGET_ALIGN_LEFT);
    dockChooserChild(_toolbar, WIDGET_ALIGN_CLIENT);
    _toolbarRow->add(_toolbar);

    _bottomBar = new Group(Group::kDefaultSizeKind);
    dockChooserChild(_bottomBar, WIDGET_ALIGN_BOTTOM);
    _bottomBar->resize(0, 0, kChooserWidth, kBottomBarHeight);
    _bottomBar->add(_toolbarRow);
    _bottomBar->add(_buttonRow);
    add(_bottomBar);
    add(_treeGroup);

    ToolbarItem* item = _toolbar->newItem(kToolbarName);
    if (_quickAccessOffered) {
        MenuItem record;
        record.id = QuickAccessCommand;
        record.text = "Быстрый доступ к узлам";
        record.image = kQuickAccessIcon;
        record.hint = record.text;
        _quickAccessButton = static_cast<ToolbarButton*>(item->addButton(&record));
    }
    if (_nearestId != 0) {
        MenuItem record;
        record.id = NearestCommand;
        record.text = "Перейти к ближайшему узлу";
        record.image = kNearestIcon;
        record.hint = record.text;
        _nearestButton = static_cast<ToolbarButton*>(item->addButton(&record));
    }
    _toolbar->onCommand.bind(this, [](core::Callback* binding) {
        if (auto* dialog = binding->receiverAs<SelectNodeDialog>()) dialog->runCommand(int32_t(binding->argument));
        return 0;
    });
    _toolbar->onStateQuery.bind(this, [](core::Callback* binding) {
        auto* dialog = binding->receiverAs<SelectNodeDialog>();
        if (auto* button = dynamic_cast<ToolbarButton*>(binding->sender); dialog && button)
            button->checked = button == dialog->_quickAccessButton && dialog->_quickAccessShown;
        return 0;
    });
    _toolbar->arrangeItems();
    int toolbarWidth = 2 * Toolbar::kHorizontalPadding;
    for (ToolbarItem* group : _toolbar->items) toolbarWidth += group->w();
    _toolbarRow->resize(0, 0, toolbarWidth, kBottomBarHeight);
    resize(x(), y(), kChooserWidth + nonClientWidth(), kChooserHeight + nonClientHeight());
    layout_damage(FL_LAYOUT_ALL);

    refreshAcceptState();
    if (params.initialId > 0) tree().gotoNode(params.initialId, false);
}

SelectNodeDialog::~SelectNodeDialog() {
    removeAcceptRetry();
    if (modality().linked()) closeModal();
}

void SelectNodeDialog::showModal(ResultHandler handler) {
    _handler = std::move(handler);
    _chosenNode = nullptr;
    showDialog(this, resultArrived);
}

int SelectNodeDialog::resultArrived(core::Callback* binding) {
    auto* dialog = binding->receiverAs<SelectNodeDialog>();
    if (dialog && dialog->_handler) {
        // The handler may delete the dialog.
        ResultHandler handler = dialog->_handler;
        handler(*dialog);
    }
    return 0;
}

void SelectNodeDialog::show() {
    Window::show();
    if (_toolbar) _toolbar->arrangeItems();
    if (_treeGroup && _treeGroup->tree()) _treeGroup->tree()->take_focus();
}

void SelectNodeDialog::draw() {
    if (_quickAccessButton && _quickAccessButton->visible()) _quickAccessButton->checked = _quickAccessShown;
    Window::draw();
}

void SelectNodeDialog::refreshAcceptState() {
    if (!_okButton || !_treeGroup || !_treeGroup->tree()) return;
    if (tree().acceptable()) _okButton->activate();
    else _okButton->deactivate();
}

void SelectNodeDialog::setControlsActive(bool active) {
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(_treeGroup), static_cast<Fl_Widget*>(_okButton),
                         static_cast<Fl_Widget*>(_toolbar)}) {
        if (active) w->activate();
        else w->deactivate();
    }
}

void SelectNodeDialog::removeAcceptRetry() {
    Fl::remove_timeout(acceptRetry, this);
    _acceptPending = false;
}

void SelectNodeDialog::acceptRetry(void* dialog) {
    auto* self = static_cast<SelectNodeDialog*>(dialog);
    self->_acceptPending = false;
    self->accept();
}

void SelectNodeDialog::accept() {
    if (dynamic_cast<SelectNodeDialog*>(Modality::top()) != this) return;
    if (!tree().acceptable()) return;
    core::MetadataNode* node = tree().selectedNode();
    _chosenNode = node;
    if (_contentRequired) {
        switch (core::runContentCache().runContentState(node->id)) {
            case core::CacheReady:
                setControlsActive(true);
                break;
            case core::CachePending:
                setControlsActive(false);
                _acceptPending = true;
                Fl::add_timeout(0, acceptRetry, this);
                return;
            case core::CacheFailed: {
                setControlsActive(true);
                adt::StringBuffer detail;
                char id[32];
                std::snprintf(id, sizeof id, "%.0f", node->id);
                detail.Append("Произошла ошибка при загрузке узла \"").Append(node->name).Append("\" [").Append(id).Append(']');
                showError("Ошибка загрузки", adt::LongString(detail).c_str());
                return;
            }
            default:
                return;
        }
    }
    finish(1);
}

void SelectNodeDialog::finish(int result) {
    endModal(result);
}

void SelectNodeDialog::cancel() {
    setControlsActive(true);
    removeAcceptRetry();
    finish(2);
}

void SelectNodeDialog::runCommand(int32_t command) {
    if (command == QuickAccessCommand) {
        _quickAccessShown = !_quickAccessShown;
        _treeGroup->setQuickAccessVisible(_quickAccessShown);
        _toolbar->markChanged();
        redraw();
    } else if (command == NearestCommand) {
        tree().gotoNode(_nearestId, false);
    }
}

int SelectNodeDialog::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if ((key == FL_Enter || key == FL_KP_Enter) && Fl::focus() == _okButton &&
            !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT)) {
            if (tree().acceptable()) {
                _chosenNode = tree().selectedNode();
                finish(1);
            }
            return 1;
        }
        if (key == FL_Escape) {
            finish(2);
            return 1;
        }
    }
    return Window::handle(event);
}

}  // namespace gui
