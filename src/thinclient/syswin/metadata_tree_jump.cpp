// Jumps of the metadata tree to a node by its id, and the walk of saved
// expansion paths.
#include "adt/adt_tagged.h"
#include "core/node_tasks.h"
#include "syswin/metadata_tree.h"

namespace gui {

void MtdTreeBase::gotoNode(double id, bool resetReady) {
    if (id == 0) return;
    if (resetReady) _ready = false;
    if (!_root) initTree();
    if (!_stateApplied && _restoresState) {
        _rememberedId = id;
        return;
    }
    if (!core::connectionExistsIn(_connection)) return;
    auto* task = new core::GetNodeInfoTask(this, id, kJumpOptions);
    task->kind = JumpRequest;
    (*_connection)->submitTask(task);
}

void MtdTreeBase::addPendingPath(const adt::Array<double>& path) {
    _pendingPaths.push_back(path);
    relayout(FL_LAYOUT_ALL);
}

void MtdTreeBase::requestComplete(core::RequestCallbackTask* task) {
    const int purpose = task->kind;
    core::NodeInfo info;
    bool parsed = false;
    try {
        adt::TaggedBufferReader reader(task->result.Data(), task->result.Size());
        parsed = core::GetNodeInfoTask::extractInfo(reader, info);
    } catch (const std::exception&) {
        parsed = false;
    }
    RequestCallback::requestComplete(task);
    if (!parsed || !_root) {
        if (!hasPendingPaths()) _ready = true;
        return;
    }
    // The ancestors come top first; the path starts at this tree's root.
    adt::Array<double> path;
    const double rootId = _root->id;
    bool inside = rootId == 0;
    for (double ancestor : info.linkedIds) {
        if (!inside && ancestor == rootId) inside = true;
        if (inside) path.add(ancestor);
    }
    if (!inside && info.id == rootId) inside = true;
    if (!inside) {
        if (!hasPendingPaths()) _ready = true;
        redraw();
        return;
    }
    if (path.isEmpty() || path[0] != rootId) path.insert(0, rootId);
    if (info.id != rootId) path.add(info.id);
    if (purpose == JumpRequest) {
        _gotoPath = path;
        ++_generation;
        followGotoPath();
    } else {
        _pendingPaths.push_front(path);
        walkPendingPaths();
    }
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void MtdTreeBase::requestError(core::RequestCallbackTask* task) {
    RequestCallback::requestError(task);
    _gotoPath.clear();
    if (_pendingPaths.empty()) _ready = true;
    redraw();
}

void MtdTreeBase::followGotoPath() {
    if (_gotoPath.isEmpty() || !_root) return;
    core::MetadataNode* node = _root.get();
    for (uint32_t index = 1; index < _gotoPath.count(); ++index) {
        if (!node->isExpanded() || !node->hasFlag(core::MetadataNode::childrenValid)) node->setExpanded(true);
        if (childrenLoading(node)) return;  // the next layout resumes here
        core::MetadataNode* next = nullptr;
        for (core::MetadataNode* child : *node) {
            if (child->id == _gotoPath[index]) {
                next = child;
                break;
            }
        }
        if (!next) {
            if (node->viewStamp == _generation) {
                finishGotoPath(nullptr);
                return;
            }
            // The child may be newer than the cached list: reload it once
            // per jump.
            node->viewStamp = _generation;
            if (!childrenLoading(node)) node->refreshChildren();
            return;
        }
        node = next;
    }
    finishGotoPath(node);
}

void MtdTreeBase::finishGotoPath(core::MetadataNode* target) {
    _ready = true;
    _gotoPath.clear();
    rebuildRows();
    if (target) {
        const int32_t row = rowOf(target->id);
        if (row >= 0) selectRow(row, true);
    }
    redraw();
}

void MtdTreeBase::walkPendingPaths() {
    auto it = _pendingPaths.begin();
    while (it != _pendingPaths.end()) {
        core::MetadataNode* node = _root.get();
        bool waiting = false, broken = node == nullptr || it->isEmpty() || (*it)[0] != node->id;
        for (uint32_t index = 0; !broken && !waiting; ++index) {
            if (!node->isExpanded() || !node->hasFlag(core::MetadataNode::childrenValid)) node->setExpanded(true);
            if (childrenLoading(node)) {
                waiting = true;
                break;
            }
            if (index + 1 >= it->count()) break;
            core::MetadataNode* next = nullptr;
            for (core::MetadataNode* child : *node)
                if (child->id == (*it)[index + 1]) next = child;
            if (!next) broken = true;
            else node = next;
        }
        if (waiting) ++it;
        else it = _pendingPaths.erase(it);
    }
    if (!_pendingPaths.empty()) {
        relayout(FL_LAYOUT_ALL);
        return;
    }
    if (_pendingId != 0) {
        const double id = _pendingId;
        _pendingId = 0;
        gotoNode(id, true);
    } else {
        _ready = true;
    }
}

}  // namespace gui
