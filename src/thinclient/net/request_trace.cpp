#include "net/request_trace.h"

#include <algorithm>
#include <cstring>

#include "adt/adt_conv.h"
#include "adt/adt_datetime.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "adt/adt_thread.h"
#include "common/zip.h"
#include "core/core_files.h"
#include "core/format_text.h"
#include "net/request_secrets.h"
#include "net/request_wait.h"
#include "net/server_connection.h"

namespace net {

namespace {

constexpr uint64_t kMegabyte = 1048576;

adt::SharedPtr<RequestInspecting> flattenRecord(const RequestInspectingItem& item, uint32_t listKind) {
    adt::SharedPtr<RequestInspecting> r(new RequestInspecting());
    const core::RequestInfo& i = item.info;
    r->id = i.id;
    r->tableId = i.tableId;
    r->filterId = i.filterId;
    r->formId = i.formId;
    r->nodeId = item.nodeId;
    r->rq = i.rq;
    r->no = i.no;
    r->crc1 = i.crc1;
    r->crc2 = i.crc2;
    r->dmId = i.dmId;
    r->dsId = i.dsId;
    r->uid = i.uid;
    r->createdAt = i.createdAt;
    r->queuedAt = i.queuedAt;
    r->sendStartedAt = i.sendStartedAt;
    r->sentAt = i.sentAt;
    r->resultStartedAt = i.resultStartedAt;
    r->lastStepAt = i.lastStepAt;
    r->sentBytes = i.sentBytes;
    r->receivedBytes = i.receivedBytes;
    r->recordCount = i.recordCount;
    r->carried6 = i.carried6;
    r->listKind = listKind;
    r->sendCount = i.sendCount;
    r->serverTime5 = i.serverTime5;
    r->serverTime6 = i.serverTime6;
    r->serverTime7 = i.serverTime7;
    r->frameCreated = i.frameCreated;
    r->frameQueued = i.frameQueued;
    r->frameFirstResult = i.frameFirstResult;
    r->frameFinished = i.frameFinished;
    r->carried1 = i.carried1;
    r->carried2 = i.carried2;
    r->carried3 = i.carried3;
    r->carried4 = i.carried4;
    r->carried9 = i.carried9;
    r->carried10 = i.carried10;
    r->parameters.Assign(item.parameters.Data(), item.parameters.Size());
    r->secondBlock.Assign(item.secondBlock.Data(), item.secondBlock.Size());
    r->note = item.note;
    r->errorText = item.errorText;
    r->secret = item.secret;
    uint32_t flags = 0;
    if (i.error || !item.errorText.IsEmpty()) flags |= RequestInspecting::FlagError;
    if (i.carried7) flags |= RequestInspecting::FlagCarried7;
    if (!item.parameters.IsEmpty()) flags |= RequestInspecting::FlagParameters;
    if (!item.secondBlock.IsEmpty()) flags |= RequestInspecting::FlagSecondBlock;
    if (!item.errorText.IsEmpty()) flags |= RequestInspecting::FlagErrorText;
    if (!item.note.IsEmpty()) flags |= RequestInspecting::FlagNote;
    r->flags = flags;
    return r;
}

void appendRecords(const adt::GenericList& list, uint32_t listKind, RequestInspectorSlice::Records& out) {
    for (adt::ListItem* p = list.Head(); p; p = p->next)
        out.push_back(flattenRecord(*static_cast<RequestInspectingItem*>(p), listKind));
}

// Milliseconds between two stamps; the counter may have wrapped in between.
uint32_t inspectorSpan(uint32_t from, uint32_t to) {
    if (from == 0 || to == 0) return 0;
    return to - from;
}

void putTwoWords(adt::TaggedWriter& w, uint8_t tag, uint32_t first, uint32_t second) {
    uint8_t bytes[8];
    std::memcpy(bytes, &first, 4);
    std::memcpy(bytes + 4, &second, 4);
    w.PutRaw(tag, bytes, sizeof bytes);
}

void appendTwoDigits(adt::StringBuffer& text, int value) {
    text.Append(char('0' + value / 10 % 10)).Append(char('0' + value % 10));
}

// The local date-time as a day serial (days since 1899-12-30).
double localDaySerialNow() {
    adt::DateTimeParts parts;
    adt::GetLocalTimeParts(parts);
    const int day = adt::EncodeDate(parts);
    const double fraction =
        (parts.hour * 3600000.0 + parts.minute * 60000.0 + parts.second * 1000.0 + parts.millisecond) /
        86400000.0;
    return day >= 0 ? day + fraction : day - fraction;
}

// A request whose code or parameters show a secret is marked for good, so
// that every later hook, and the request's own users, see the mark.
bool markSecret(core::Request& request) {
    if (!request.carriesSecret && requestCarriesSecret(request)) request.carriesSecret = true;
    return request.carriesSecret;
}

void forwardPartialNote(double nodeId, const adt::LongString& text) {
    requestInspector().addTraceNote(nodeId, text);
}

}  // namespace

void RequestInspectingItem::reset() {
    // Each text is cleared only when it holds something: a recycled record
    // is cold in the cache, and most of its texts are empty already.
    nodeId = 0;
    if (!parameters.IsEmpty() || parameters.AllocSize()) parameters.Clear();
    if (!secondBlock.IsEmpty() || secondBlock.AllocSize()) secondBlock.Clear();
    if (!errorText.IsEmpty()) errorText.Clear();
    if (!note.IsEmpty()) note.Clear();
    secret = false;
    chargedBytes = 0;
}

bool RequestInspecting::DefaultComparator::operator()(const adt::SharedPtr<RequestInspecting>& a,
                                                      const adt::SharedPtr<RequestInspecting>& b) const {
    if (!a.get() || !b.get()) return a.get() && !b.get();
    return a->id > b->id;
}

RequestInspector::RequestInspector() {
    for (int i = 0; i < kInitialPoolItems; ++i) _pool.PushBack(new RequestInspectingItem());
    _poolCount = kInitialPoolItems;
    _baseTick = adt::TickCount();
    _baseDaySerial = localDaySerialNow();
}

RequestInspector::~RequestInspector() {
    if (core::requestInspectorHooks() == this) core::setRequestInspectorHooks(nullptr);
}

RequestInspectingItem* RequestInspector::takeFromPool() {
    adt::ListItem* tail = _pool.Tail();
    if (!tail) return new RequestInspectingItem();
    _pool.UnlinkItem(tail);
    --_poolCount;
    return static_cast<RequestInspectingItem*>(tail);
}

uint32_t RequestInspector::recordKey(const core::RequestInfo& info) {
    // The serial number stays when a resent request gets a fresh wire id;
    // notes have none and are known by their id, drawn from the same counter.
    return info.no != 0 ? info.no : info.id;
}

RequestInspectingItem* RequestInspector::findRecord(const core::RequestInfo& info) const {
    if (_buckets.empty()) return nullptr;
    const uint32_t key = recordKey(info);
    for (RequestInspectingItem* p = _buckets[key & (_buckets.size() - 1)]; p; p = p->indexNext)
        if (p->indexKey == key) return p;
    return nullptr;
}

void RequestInspector::indexInsert(RequestInspectingItem* item) {
    if (_indexed >= _buckets.size()) {
        // Keys are mostly consecutive serial numbers: the low bits spread them.
        std::vector<RequestInspectingItem*> grown(std::max<size_t>(1024, _buckets.size() * 2), nullptr);
        for (RequestInspectingItem* p : _buckets) {
            while (p) {
                RequestInspectingItem* next = p->indexNext;
                RequestInspectingItem*& slot = grown[p->indexKey & (grown.size() - 1)];
                p->indexNext = slot;
                slot = p;
                p = next;
            }
        }
        _buckets.swap(grown);
    }
    item->indexKey = recordKey(item->info);
    RequestInspectingItem*& slot = _buckets[item->indexKey & (_buckets.size() - 1)];
    item->indexNext = slot;
    slot = item;
    ++_indexed;
}

void RequestInspector::indexErase(RequestInspectingItem* item) {
    if (_buckets.empty()) return;
    for (RequestInspectingItem** p = &_buckets[item->indexKey & (_buckets.size() - 1)]; *p;
         p = &(*p)->indexNext) {
        if (*p != item) continue;
        *p = item->indexNext;
        item->indexNext = nullptr;
        --_indexed;
        return;
    }
}

void RequestInspector::link(RequestInspectingItem* item, int8_t list) {
    item->list = list;
    switch (list) {
        case kInCreated:
            _created.PushBack(item);
            ++_createdCount;
            break;
        case kInSent:
            _sent.PushBack(item);
            ++_sentCount;
            break;
        default:
            item->chargedBytes = item->charge();
            _history.PushFront(item);
            ++_historyCount;
            _historyCharge += item->chargedBytes;
            break;
    }
    indexInsert(item);
}

void RequestInspector::unlink(RequestInspectingItem* item) {
    switch (item->list) {
        case kInCreated:
            _created.UnlinkItem(item);
            --_createdCount;
            break;
        case kInSent:
            _sent.UnlinkItem(item);
            --_sentCount;
            break;
        default:
            _history.UnlinkItem(item);
            --_historyCount;
            _historyCharge -= item->chargedBytes;
            break;
    }
    indexErase(item);
    item->list = kInNoList;
}

void RequestInspector::requestCreated(core::Request& request) {
    RequestInspectingItem* item = takeFromPool();
    request.getInfo(item->info);
    item->nodeId = request.nodeId;
    item->secret = markSecret(request);
    link(item, kInCreated);
}

void RequestInspector::requestSent(core::Request& request) {
    core::RequestInfo info;
    request.getInfo(info);
    RequestInspectingItem* item = findRecord(info);
    if (item && item->list == kInHistory) item = nullptr;  // an earlier finish stays where it is
    if (item)
        unlink(item);  // from created, or from sent when sent again after a lost link
    else
        item = takeFromPool();
    item->info = info;
    item->nodeId = request.nodeId;
    item->secret = item->secret || markSecret(request);
    if (item->secret) {
        item->parameters.Clear();
        item->secondBlock.Clear();
    } else if (item->parameters.IsEmpty()) {
        if (!request.inspectorData.IsEmpty()) {
            item->parameters.Assign(request.inspectorData.Data(), request.inspectorData.Size());
        } else if (settings.recordParameters) {
            if (request.params && request.paramsSize)
                item->parameters.Assign(request.params, request.paramsSize);
            if (request.extraParams && request.extraParamsSize)
                item->secondBlock.Assign(request.extraParams, request.extraParamsSize);
        }
    }
    item->note = request.caption;
    link(item, kInSent);
}

void RequestInspector::requestFinished(core::Request& request, const core::RequestInfo& info,
                                       const adt::LongString* errorText, const adt::LongString& serverLog) {
    const bool secret = markSecret(request);
    adt::MemoryBuffer parameters;
    if (settings.recordParameters && !secret && request.params && request.paramsSize)
        parameters.Assign(request.params, request.paramsSize);
    finishRecord(info, request.nodeId, parameters.IsEmpty() ? nullptr : &parameters, errorText,
                 &request.caption, serverLog.IsEmpty() ? nullptr : &serverLog, secret);
}

void RequestInspector::requestCompletedLocally(core::Request& request) {
    core::RequestInfo info;
    request.getInfo(info);
    RequestInspectingItem* item = findRecord(info);
    if (!item || item->list != kInCreated) return;
    unlink(item);
    recycle(item);
}

void RequestInspector::requestDestroyedUnfinished(const core::RequestInfo& info, double nodeId) {
    recordRequestDestroyed(nodeId, info);
}

void RequestInspector::finishRecord(const core::RequestInfo& info, double nodeId,
                                    const adt::MemoryBuffer* parameters, const adt::LongString* errorText,
                                    const adt::LongString* note, const adt::LongString* secondNote,
                                    bool secret) {
    RequestInspectingItem* item = findRecord(info);
    if (item)
        unlink(item);
    else
        item = takeFromPool();
    item->nodeId = nodeId;
    item->info = info;
    item->secret = item->secret || secret;
    if (item->secret) {
        item->parameters.Clear();
        item->secondBlock.Clear();
    } else if (item->parameters.IsEmpty() && parameters && !parameters->IsEmpty()) {
        item->parameters.Assign(parameters->Data(), parameters->Size());
    }
    if (errorText)
        item->errorText = *errorText;
    else if (!item->errorText.IsEmpty())
        item->errorText.Clear();
    if (note)
        item->note = *note;
    else if (!item->note.IsEmpty())
        item->note.Clear();
    if (secondNote && !secondNote->IsEmpty()) {
        if (!item->note.IsEmpty()) item->note += "\n";
        item->note += *secondNote;
    }
    link(item, kInHistory);
    trim();
}

void RequestInspector::recordRequestDestroyed(double nodeId, const core::RequestInfo& info) {
    RequestInspectingItem* item = findRecord(info);
    // Already finished: its history record stays as it is.
    if (!item || item->list == kInHistory) return;
    unlink(item);
    item->nodeId = nodeId;
    item->info = info;
    link(item, kInHistory);
    trim();
}

void RequestInspector::addNote(uint32_t code, double nodeId, const adt::LongString& text) {
    auto* item = new RequestInspectingItem();
    item->info.id = core::nextSequenceNumber();
    item->info.rq = code;
    const uint32_t now = core::currentTicks();
    item->info.createdAt = item->info.queuedAt = item->info.sendStartedAt = item->info.sentAt =
        item->info.resultStartedAt = item->info.lastStepAt = now;
    item->nodeId = nodeId;
    item->note = text;
    link(item, kInHistory);
    trim();
}

void RequestInspector::recycle(RequestInspectingItem* item) {
    if (_poolCount > settings.maxRecords) {
        delete item;
        return;
    }
    item->reset();
    _pool.PushBack(item);
    ++_poolCount;
}

void RequestInspector::trim() {
    const uint64_t memoryLimit = uint64_t(std::max(settings.maxMegabytes, 0)) * kMegabyte;
    while (_historyCount > 0 && (_historyCount > settings.maxRecords || _historyCharge > memoryLimit)) {
        auto* last = static_cast<RequestInspectingItem*>(_history.Tail());
        unlink(last);
        recycle(last);
    }
}

void RequestInspector::clearRecords() {
    while (adt::ListItem* last = _history.Tail()) {
        auto* item = static_cast<RequestInspectingItem*>(last);
        unlink(item);
        recycle(item);
    }
    _historyCount = 0;
    _historyCharge = 0;
}

void RequestInspector::fillSlice(RequestInspectorSlice& slice, bool sort) const {
    slice.created.clear();
    slice.sent.clear();
    slice.history.clear();
    slice.all.clear();
    slice.created.reserve(size_t(_createdCount));
    slice.sent.reserve(size_t(_sentCount));
    slice.history.reserve(size_t(_historyCount));
    appendRecords(_created, RequestInspecting::ListCreated, slice.created);
    appendRecords(_sent, RequestInspecting::ListSent, slice.sent);
    appendRecords(_history, RequestInspecting::ListHistory, slice.history);
    slice.all.reserve(slice.created.size() + slice.sent.size() + slice.history.size());
    for (const auto* list : {&slice.created, &slice.sent, &slice.history})
        slice.all.insert(slice.all.end(), list->begin(), list->end());
    if (sort) std::stable_sort(slice.all.begin(), slice.all.end(), RequestInspecting::DefaultComparator());
}

void RequestInspector::setClockBase(uint32_t tick, double daySerial) {
    _baseTick = tick;
    _baseDaySerial = daySerial;
}

double RequestInspector::wallClock(uint32_t tick) const {
    return _baseDaySerial + double(int32_t(tick - _baseTick)) / 86400000.0;
}

RequestInspector& requestInspector() {
    static RequestInspector* inspector = new RequestInspector();  // lives until exit, past static destructors
    return *inspector;
}

void installRequestInspector() {
    core::setRequestInspectorHooks(&requestInspector());
    core::setInspectorNoteHook(&forwardPartialNote);
}

void describeRecord(const RequestInspecting& r, adt::StringBuffer& text, const RequestInspector& clock) {
    text.Append(r.listKind == RequestInspecting::ListCreated ? '!'
                : r.listKind == RequestInspecting::ListSent  ? '*'
                                                             : ' ');
    const adt::LongString when = core::formatDateTime(clock.wallClock(r.createdAt));
    if (r.rq == kTraceNoteCode || r.rq == kTraceNoteAltCode) {
        text.Append(unsigned(r.id)).Append(" trace ").Append(when).Append(' ').Append(r.note);
        if (r.nodeId != 0) text.Append(' ').Append(r.nodeId);
        return;
    }
    text.Append(unsigned(r.id)).Append(" rq: ").Append(unsigned(r.rq)).Append(' ').Append(when);
    text.Append(" time: ").Append(unsigned(inspectorSpan(r.createdAt, r.lastStepAt)));
    text.Append('(').Append(unsigned(inspectorSpan(r.queuedAt, r.lastStepAt))).Append(") ms ");
    text.Append(" records: ").Append(unsigned(r.recordCount));
    text.Append(" f: ").Append(r.formId);
    text.Append(" n: ").Append(r.filterId != 0 ? r.filterId : r.tableId);
    text.Append(" dm: ")
        .Append(unsigned(r.dmId))
        .Append(' ')
        .Append(unsigned(r.dsId))
        .Append(' ')
        .Append(unsigned(r.uid));
    text.Append(" crc: ").Append(unsigned(r.crc1)).Append(' ').Append(unsigned(r.crc2));
    text.Append(" traffic: ").Append(static_cast<unsigned long long>(r.sentBytes)).Append(' ');
    text.Append(static_cast<unsigned long long>(r.receivedBytes));
    if (!r.note.IsEmpty()) text.Append(" note: ").Append(r.note);
}

void logMatchingRecords(const RequestInspectorSlice& slice, double nodeId, const RequestInspector& clock) {
    for (const auto& r : slice.all) {
        if (!r.get()) continue;
        if (nodeId != 0.0 && r->formId != nodeId && r->nodeId != nodeId && r->filterId != nodeId &&
            r->tableId != nodeId)
            continue;
        adt::StringBuffer line;
        line.Append("rql:");
        describeRecord(*r, line, clock);
        adt::WriteLog(adt::LogInfo, line.c_str());
    }
}

void collectRequestIds(const RequestInspectorSlice& slice, std::vector<int32_t>& ids) {
    for (const auto& r : slice.all) {
        if (!r.get()) continue;
        if (r->rq == kUncollectedRequestCode || r->rq == kTraceNoteCode || r->rq == kTraceNoteAltCode ||
            r->rq == kDataNoteCode)
            continue;
        ids.push_back(int32_t(r->id));
    }
}

uint32_t serverTime(const RequestInspecting& r) {
    if (!r.sendStartedAt || !r.resultStartedAt || !r.lastStepAt) return 0;
    return r.resultStartedAt - r.sendStartedAt;
}

uint32_t transferTime(const RequestInspecting& r) {
    if (!r.sendStartedAt || !r.resultStartedAt || !r.lastStepAt) return 0;
    return r.lastStepAt - r.resultStartedAt;
}

void writeTraceData(const RequestInspectorSlice& slice, double nowDaySerial, uint32_t nowTick,
                    adt::MemoryBuffer& out) {
    adt::MemoryTaggedWriter stream;
    adt::MemoryTaggedWriter w;
    for (const auto& p : slice.all) {
        if (!p.get()) continue;
        const RequestInspecting& r = *p;
        w.Clear();
        w.PutUInt32(1, r.id);
        w.PutDouble(2, r.tableId);
        w.PutDouble(3, r.filterId);
        w.PutDouble(4, r.formId);
        w.PutDouble(5, r.nodeId);
        w.PutUInt32(6, r.rq);
        w.PutUInt32(7, r.no);
        w.PutUInt32(8, r.crc1);
        w.PutUInt32(9, r.crc2);
        w.PutUInt32(10, r.dmId);
        w.PutUInt32(11, r.dsId);
        w.PutUInt32(12, r.uid);
        w.PutUInt32(13, r.createdAt);
        w.PutUInt32(14, r.queuedAt);
        w.PutUInt32(15, r.sendStartedAt);
        w.PutUInt32(16, r.sentAt);
        w.PutUInt32(17, r.resultStartedAt);
        w.PutUInt32(18, r.lastStepAt);
        w.PutInt64(19, int64_t(r.sentBytes));
        w.PutInt64(20, int64_t(r.receivedBytes));
        w.PutUInt32(21, r.recordCount);
        putTwoWords(w, 37, r.carried1, r.carried2);
        putTwoWords(w, 38, r.carried3, r.carried4);
        if (r.flags & RequestInspecting::FlagError) w.PutTag(22);
        w.PutUInt32(23, r.carried6);
        if (r.flags & RequestInspecting::FlagCarried7) w.PutTag(24);
        w.PutUInt32(25, r.listKind);
        if (!r.parameters.IsEmpty()) w.PutBuffer(26, r.parameters);
        if (!r.errorText.IsEmpty()) w.PutAnsiString(27, r.errorText);
        if (!r.note.IsEmpty()) w.PutAnsiString(28, r.note);
        w.PutUInt32(29, r.serverTime5);
        w.PutUInt32(30, r.serverTime6);
        w.PutUInt32(31, r.serverTime7);
        if (!r.secondBlock.IsEmpty()) w.PutBuffer(32, r.secondBlock);
        w.PutUInt32(33, r.frameCreated);
        w.PutUInt32(34, r.frameQueued);
        w.PutUInt32(35, r.frameFirstResult);
        w.PutUInt32(36, r.frameFinished);
        stream.PutTagged(1, w);
    }
    stream.PutDouble(2, nowDaySerial);
    stream.PutUInt32(3, nowTick);
    stream.CopyTo(out);
}

void writeTraceReadme(const TraceOrigin& origin, size_t recordCount, double nowDaySerial,
                      adt::MemoryBuffer& out) {
    adt::DateTimeParts parts;
    adt::DateTime(nowDaySerial).Decode(parts);
    adt::StringBuffer text;
    appendTwoDigits(text, parts.day);
    text.Append('.');
    appendTwoDigits(text, parts.month);
    text.Append('.').Append(parts.year).Append(' ');
    appendTwoDigits(text, parts.hour);
    text.Append(':');
    appendTwoDigits(text, parts.minute);
    text.Append("\r\nПользователь: ").Append(origin.userName);
    text.Append("\r\nБД: ").Append(origin.databaseName);
    text.Append("\r\nВерсия тонкого клиента: ").Append(unsigned(origin.version[0])).Append('.');
    text.Append(unsigned(origin.version[1])).Append('.').Append(unsigned(origin.version[2]));
    text.Append("\r\nКоличество запросов: ")
        .Append(static_cast<unsigned long long>(recordCount))
        .Append("\r\n");
    const adt::LongString ansi = adt::Utf8ToAnsiLongString(adt::StringView(text.c_str(), text.Length()));
    out.Assign(ansi.c_str(), uint32_t(ansi.Length()));
}

TraceOrigin currentTraceOrigin(const adt::LongString& userName) {
    TraceOrigin origin;
    origin.userName = userName;
    origin.databaseName = currentDatabaseName;
    for (int i = 0; i < 3; ++i) origin.version[i] = clientVersion.numbers[i];
    return origin;
}

void storeTrace(zip::ZipWriter& zip, const TraceOrigin& origin, RequestInspector& inspector) {
    RequestInspectorSlice slice;
    inspector.fillSlice(slice, true);
    const double now = localDaySerialNow();
    adt::MemoryBuffer data;
    writeTraceData(slice, now, core::currentTicks(), data);
    zip.addEntry(".data");
    zip.Write(data.Data(), data.Size());
    adt::MemoryBuffer readme;
    writeTraceReadme(origin, slice.all.size(), now, readme);
    zip.addEntry(".readme.txt");
    zip.Write(readme.Data(), readme.Size());
}

void writeTraceArchive(adt::MemoryBuffer& out, const TraceOrigin& origin,
                       const adt::MemoryBuffer* serverTrace, RequestInspector& inspector) {
    zip::ZipWriter zip(out, adt::LongString(), false);
    if (serverTrace) {
        zip.addEntry(".srql", adt::CompressionLevelNone, -1.0);
        zip.Write(serverTrace->Data(), serverTrace->Size());
    }
    storeTrace(zip, origin, inspector);
    zip.finish();
}

void saveTraceArchive(const char* path, const TraceOrigin& origin, const adt::MemoryBuffer* serverTrace,
                      RequestInspector& inspector) {
    adt::MemoryBuffer archive;
    writeTraceArchive(archive, origin, serverTrace, inspector);
    core::replacePrivateFileAtomically(path, archive);
}

}  // namespace net
