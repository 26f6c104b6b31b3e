#include "core/node_locks.h"

#include <cstring>
#include <exception>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "core/connection_seam.h"
#include "core/core_request_tasks.h"
#include "core/node_info.h"
#include "core/request.h"
#include "core/settings_request_tasks.h"

namespace core {

namespace {

// The items of a refusal.
constexpr uint8_t kRefusedItem = 4;
constexpr uint8_t kHolderIdItem = 5;
constexpr uint8_t kNumberItem = 6;
constexpr uint8_t kHolderNameItem = 7;
constexpr uint8_t kValueItem = 8;

const char* const kNoConnectionText = "Подключение к серверу невозможно";

}  // namespace

uint32_t lockNodeHash(const LockNode& key) {
    uint32_t h = nodeIdBitsHash(key.nodeId);
    return ((h << 16) | (h >> 16)) ^ nodeIdBitsHash(key.lockId);
}

// LockedItem -------------------------------------------------------------------

LockedItem::~LockedItem() = default;

void LockedItem::unlock() {
    state = Pending;
    auto* task = new UnlockRequestTask(key.lockId, key.nodeId);
    // Remembered before the submission: without a connection the task is
    // deleted at once, and its going away is what ends the lock.
    unlockTask = task;
    submitTask(task);
}

void LockedItem::check() const {
    if (!errorText.IsEmpty() || state == Refused) throw adt::Exception(errorText);
}

FailLockNodeInfo LockedItem::failInfo() const {
    if (!failRecord) return FailLockNodeInfo();
    return *failRecord;
}

void LockedItem::requestComplete(RequestCallbackTask* task) {
    adt::MemoryBuffer answer = task->result;
    RequestCallback::requestComplete(task);
    // Read into locals first: a damaged answer fails the lock with the
    // reader's error instead of leaving half of a refusal behind.
    int32_t newState = Locked;
    bool haveDetails = false;
    FailLockNodeInfo info;
    bool haveName = false;
    adt::LongString name;
    try {
        adt::TaggedBufferReader reader(answer);
        while (uint8_t tag = reader.NextTag()) {
            switch (tag) {
                case kRefusedItem:
                    newState = Refused;
                    reader.SkipTag();
                    break;
                case kHolderIdItem:
                    info.userID = reader.GetDouble();
                    newState = Refused;
                    haveDetails = true;
                    break;
                case kNumberItem:
                    info.number = reader.GetInt32();
                    newState = Refused;
                    haveDetails = true;
                    break;
                case kHolderNameItem:
                    reader.GetRawString(name);
                    haveName = true;
                    haveDetails = true;
                    break;
                case kValueItem:
                    info.value = reader.GetDouble();
                    newState = Refused;
                    haveDetails = true;
                    break;
                default:
                    reader.SkipTag();
                    break;
            }
        }
    } catch (const std::exception& e) {
        failRecord.reset();
        state = Refused;
        errorText = e.what();
        throw;
    }
    failRecord.reset();
    if (haveName) holderName = name;
    if (haveDetails) {
        failRecord = new FailLockNodeInfo(info);
        if (haveName) {
            failRecord->name = holderName.c_str();
            failRecord->nameLength = holderName.Length();
        }
    }
    state = newState;
}

void LockedItem::requestError(RequestCallbackTask* task) {
    errorText = task->message;
    errorDetails = task->details;
    state = Refused;
    RequestCallback::requestError(task);
}

// LockedNodes ------------------------------------------------------------------

LockedNodes::~LockedNodes() {
    clear();
}

int32_t LockedNodes::pendingCount() const {
    int32_t n = 0;
    for (auto it = _pending.begin(); it; ++it) ++n;
    return n;
}

int32_t LockedNodes::refusedCount() const {
    int32_t n = 0;
    for (auto it = _refused.begin(); it; ++it) ++n;
    return n;
}

void LockedNodes::purgeRefused() {
    for (LockingListItem* e = _refused.Head(); e;) {
        LockingListItem* next = adt::LinkedList<LockingListItem>::Next(e);
        if (e->stamp != mainLoopIterationNumber) _refused.DeleteItem(e);
        e = next;
    }
}

LockedNodes::LockingListItem* LockedNodes::findIn(adt::LinkedList<LockingListItem>& list, const LockNode& key) {
    for (LockingListItem* e = list.Head(); e; e = adt::LinkedList<LockingListItem>::Next(e)) {
        if (e->item->key == key) return e;
    }
    return nullptr;
}

adt::SharedPtr<LockedItem> LockedNodes::takeFinished(const LockNode& key) {
    LockingListItem* entry = findIn(_pending, key);
    if (!entry) return {};
    adt::SharedPtr<LockedItem> item = entry->item;
    if (item->state == LockedItem::Pending) return item;
    _pending.UnlinkItem(entry);
    if (item->state == LockedItem::Refused || !item->errorText.IsEmpty()) {
        entry->stamp = mainLoopIterationNumber;
        _refused.PushBack(entry);
    } else {
        delete entry;
        auto* locked = new LockedEntry;
        locked->item = item;
        _locked.Add(locked);
    }
    return item;
}

adt::SharedPtr<LockedItem> LockedNodes::lock(const LockNode& key, bool renewal) {
    purgeRefused();
    if (LockingListItem* refused = findIn(_refused, key)) {
        refused->stamp = mainLoopIterationNumber;
        return refused->item;
    }
    if (adt::SharedPtr<LockedItem> answered = takeFinished(key)) return answered;
    if (LockedEntry* held = _locked.FindKey(key)) return held->item;

    adt::SharedPtr<LockedItem> item(new LockedItem(key));
    auto* entry = new LockingListItem;
    entry->stamp = mainLoopIterationNumber;
    entry->item = item;
    _pending.PushBack(entry);
    if (!submitTask(new LockNodeCallbackTask(item.get(), renewal, key.lockId, key.nodeId))) {
        // Nothing will answer: the lock fails now instead of staying
        // pending for ever.
        item->state = LockedItem::Refused;
        item->errorText = kNoConnectionText;
    }
    return item;
}

adt::SharedPtr<LockedItem> LockedNodes::find(const LockNode& key) {
    purgeRefused();
    if (LockingListItem* refused = findIn(_refused, key)) return refused->item;
    if (adt::SharedPtr<LockedItem> answered = takeFinished(key)) return answered;
    if (LockedEntry* held = _locked.FindKey(key)) return held->item;
    return {};
}

void LockedNodes::relockAll() {
    _refused.DeleteItems();
    adt::Array<LockNode> renew;
    _locked.forEach([&](LockedEntry* e) {
        if (e->item->state == LockedItem::Locked && e->item->errorText.IsEmpty()) renew.add(e->item->key);
    });
    for (const LockNode& key : renew) submitTask(new LockNodeCallbackTask(nullptr, true, key.lockId, key.nodeId));
}

void LockedNodes::unlockFinished(UnlockRequestTask* task) {
    adt::Array<LockNode> done;
    _locked.forEach([&](LockedEntry* e) {
        if (e->item->unlockTask == task) done.add(e->item->key);
    });
    for (const LockNode& key : done) {
        if (LockedEntry* e = _locked.FindKey(key)) e->item->unlockTask = nullptr;
        _locked.UnlinkKey(key);
    }
    // A lock released before anybody looked at its answer leaves from the
    // lists as well.
    for (adt::LinkedList<LockingListItem>* list : {&_pending, &_refused}) {
        for (LockingListItem* e = list->Head(); e;) {
            LockingListItem* next = adt::LinkedList<LockingListItem>::Next(e);
            if (e->item->unlockTask == task) {
                e->item->unlockTask = nullptr;
                list->DeleteItem(e);
            }
            e = next;
        }
    }
}

void LockedNodes::clear() {
    _pending.DeleteItems();
    _refused.DeleteItems();
    _locked.DeleteItems();
}

LockedNodes& lockedNodes() {
    // Never destroyed: unlock requests still in the connection's task list
    // at the end of the process report to it from their destructors.
    static LockedNodes* registry = new LockedNodes;
    return *registry;
}

void relockHeldNodes() {
    lockedNodes().relockAll();
}

}  // namespace core
