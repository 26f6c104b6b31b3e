// The metadata tree's group with its quick-access panel.
#include "syswin/metadata_tree_group.h"

#include <algorithm>

#include "gui/gui_panel.h"
#include "gui/splitter.h"
#include "syswin/metadata_tree.h"
#include "syswin/smart_tree.h"

namespace gui {

MtdTreeBaseGroup::MtdTreeBaseGroup() : Group(kDefaultSizeKind) {}

MtdTreeBaseGroup::~MtdTreeBaseGroup() = default;

void MtdTreeBaseGroup::createTree() {
    _tree = makeTree();
    _tree->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    add(_tree);
    _quickAccess = new Panel();
    _quickAccess->setWidgetAlign(WIDGET_ALIGN_LEFT);
    _quickAccess->size(kQuickAccessWidth, h());
    add(_quickAccess);
    _favourites = new SmartTreeGrid();
    _favourites->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    _quickAccess->add(_favourites);
    _favourites->startLoading();
    _favourites->armLoadingPoll();
    _splitter = new Splitter(this);
    _splitter->setWidgetAlign(WIDGET_ALIGN_LEFT);
    _splitter->setTarget(_quickAccess);
    relayout(FL_LAYOUT_ALL);
}

void MtdTreeBaseGroup::setQuickAccessVisible(bool visible) {
    if (!_quickAccess || !_splitter) return;
    if (visible) {
        if (!_quickAccess->visible()) _quickAccess->size(_restoreWidth, _quickAccess->h());
        _quickAccess->show();
        _splitter->show();
    } else {
        _restoreWidth = _quickAccess->w();
        _quickAccess->hide();
        _splitter->hide();
    }
    relayout(FL_LAYOUT_ALL);
}

int MtdTreeBaseGroup::quickAccessWidth() const {
    if (_quickAccess && _quickAccess->visible()) return _quickAccess->w();
    return _restoreWidth;
}

void MtdTreeBaseGroup::setQuickAccessWidth(int width) {
    if (!_quickAccess) return;
    if (_quickAccess->visible()) {
        _quickAccess->size(width, _quickAccess->h());
        _quickAccess->relayout(FL_LAYOUT_W | FL_LAYOUT_H);
        relayout(FL_LAYOUT_ALL);
    } else {
        _restoreWidth = std::max(width, int(_splitter ? _splitter->minSize() : 0));
    }
}

}  // namespace gui
