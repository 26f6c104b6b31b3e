// The metadata tree window's group: the quick-access panel with its header,
// the caption, the watched child window and change-history archives
// dropped on the window.
#include <algorithm>
#include <cstring>

#include "adt/adt_log.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/gui_panel.h"
#include "gui/splitter.h"
#include "syswin/chl_file.h"
#include "syswin/history_window.h"
#include "syswin/tree_window.h"
#include "syswin/tree_window_shell.h"

namespace gui {

namespace {

constexpr double kWatchSeconds = 0.05;

}  // namespace

bool isChlName(const char* name) {
    if (!name) return false;
    const size_t n = std::strlen(name);
    return n >= 4 && std::strcmp(name + n - 4, ".chl") == 0;
}

MtdTreeGroup::MtdTreeGroup() = default;

MtdTreeGroup::~MtdTreeGroup() {
    Fl::remove_timeout(watchTick, this);
}

void MtdTreeGroup::createTree() {
    MtdTreeBaseGroup::createTree();
    // The splitter lies right of the panel.
    _splitter->margin(EDGE_LEFT, 1);
    setQuickAccessWidth(kPanelWidth);
    _header = new Group(Group::kDefaultSizeKind);
    _header->setWidgetAlign(WIDGET_ALIGN_TOP);
    _header->resize(0, 0, kPanelWidth, kHeaderHeight);
    _headerLabel = new Label("Быстрый доступ");
    _headerLabel->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    _headerLabel->labelsize(_tree->labelsize());
    _headerLabel->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
    _closeButton = new Button("×");
    _closeButton->setWidgetAlign(WIDGET_ALIGN_RIGHT);
    _closeButton->resize(0, 0, kHeaderHeight, kHeaderHeight);
    _closeButton->callback(closeClicked, this);
    _header->add(_closeButton);
    _header->add(_headerLabel);
    _quickAccess->add(_header);
    // The panel starts hidden.
    setQuickAccessVisible(false);
}

void MtdTreeGroup::closeClicked(Fl_Widget*, void* group) {
    auto* self = static_cast<MtdTreeGroup*>(group);
    self->setQuickAccessVisible(false);
    if (self->_tree) self->_tree->take_focus();
}

void MtdTreeGroup::setQuickAccessVisible(bool visible) {
    if (visible != isQuickAccessVisible()) MtdTreeBaseGroup::setQuickAccessVisible(visible);
}

bool MtdTreeGroup::isQuickAccessVisible() const {
    return _quickAccess && _quickAccess->visible() && _quickAccess->w() > 0;
}

adt::LongString MtdTreeGroup::caption() const {
    TreeWindowShell* shell = treeWindowShell();
    return shell ? shell->databaseName() : adt::LongString();
}

void MtdTreeGroup::watchChildWindow(Window* window, std::function<void(int result)> listener) {
    _watched.reset(window);
    _listener = std::move(listener);
    Fl::remove_timeout(watchTick, this);
    if (window) Fl::add_timeout(kWatchSeconds, watchTick, this);
}

void MtdTreeGroup::watchTick(void* group) {
    auto* self = static_cast<MtdTreeGroup*>(group);
    if (!self->_watched) return;
    const int result = self->_watched->result();
    if (result == 0) {
        Fl::add_timeout(kWatchSeconds, watchTick, group);
        return;
    }
    std::function<void(int)> listener = std::move(self->_listener);
    self->_watched.reset();
    if (listener) listener(result);
}

void MtdTreeGroup::gotoNode(double nodeId) {
    if (_tree) _tree->gotoNode(nodeId, true);
}

bool MtdTreeGroup::acceptsDropAt(int px, int py) const {
    return px >= x() && px < x() + w() && py >= y() && py < y() + h();
}

bool MtdTreeGroup::dropData(const char* name, const void* bytes, size_t size) {
    if (!isChlName(name) || !bytes || size == 0 || size > kChlMaxFileSize) return false;
    adt::MemoryBuffer copy;
    copy.Append(bytes, uint32_t(size));
    return openHistory(copy);
}

bool MtdTreeGroup::dropFile(const char* path) {
    if (!isChlName(path)) return false;
    adt::MemoryBuffer bytes;
    try {
        if (!readChlFile(adt::LongString(path), bytes)) return false;
    } catch (const std::exception& e) {
        adt::WriteLog(adt::LogErrorLevel, e.what());
        return false;
    }
    if (bytes.IsEmpty()) return false;
    return openHistory(bytes);
}

bool MtdTreeGroup::openHistory(adt::MemoryBuffer& bytes) {
    // The dropped file takes the place of any open history window: the
    // process keeps one, and it owns it.
    executeInlineHistoryFile(bytes);
    return true;
}

}  // namespace gui
