#include "core/modal_action.h"

#include <utility>

#include "core/request.h"

namespace core {

namespace {

int32_t g_serialCounter = 0;

adt::Array<adt::SharedPtr<ModalAction>>& openActions() {
    static adt::Array<adt::SharedPtr<ModalAction>> list;
    return list;
}

}  // namespace

ModalAction::ModalAction(ModalActionHolder* holder) : serial(g_serialCounter++), holder(holder) {
    uint32_t now = currentTicks();
    createdAt = begunAt = endedAt = begunStamp = endedStamp = now;
}

void ModalAction::begin() {
    adt::Array<adt::SharedPtr<ModalAction>>& list = openActions();
    // The list's reference, when there is one, is moved to the end rather
    // than dropped: it may be the last one.
    adt::SharedPtr<ModalAction> entry;
    if (!(flags & finished)) {
        for (size_t i = 0; i < list.count(); ++i) {
            if (list[i].get() == this) {
                entry = std::move(list[i]);
                list.deleteAt(i);
                break;
            }
        }
    }
    if (!entry) entry = adt::SharedPtr<ModalAction>(this);
    flags &= ~finished;
    list.add(std::move(entry));
    uint32_t now = currentTicks();
    begunAt = begunStamp = endedAt = endedStamp = now;
    state = Running;
}

void ModalAction::finish() {
    if (flags & finished) return;
    flags |= finished;
    adt::Array<adt::SharedPtr<ModalAction>>& list = openActions();
    for (size_t i = 0; i < list.count(); ++i) {
        if (list[i].get() == this) {
            // Dropping the list's reference may end the action: nothing of
            // it is touched afterwards.
            adt::SharedPtr<ModalAction> entry(std::move(list[i]));
            list.deleteAt(i);
            return;
        }
    }
}

void ModalAction::end() {
    if (state == Ended) return;
    uint32_t now = currentTicks();
    endedAt = endedStamp = now;
    state = Ended;
}

uint32_t ModalAction::duration() const {
    if (state == Running) return currentTicks() - begunAt;
    return endedAt - begunAt;
}

adt::SharedPtr<ModalAction> ModalAction::current() {
    adt::Array<adt::SharedPtr<ModalAction>>& list = openActions();
    if (list.isEmpty()) return {};
    const adt::SharedPtr<ModalAction>& last = list[list.count() - 1];
    if (last->holder && last->holder->isCurrentAllowed()) return last;
    return {};
}

int32_t ModalAction::openCount() {
    return int32_t(openActions().count());
}

}  // namespace core
