#include "core/core_request_tasks.h"

#include <cstring>
#include <exception>
#include <utility>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/core_tasks.h"
#include "core/id_generator.h"
#include "core/request_codes.h"
#include "core/script_log.h"

namespace core {

namespace {

// "open [node: 5, node2: 7]": the audit log lines of a launch and its end.
void logAuditLine(const char* word, double node, double secondNode) {
    adt::StringBuffer line;
    line.Append(word).Append(" [node: ").Append(node);
    if (secondNode != 0) line.Append(", node2: ").Append(secondNode);
    line.Append(']');
    adt::WriteLog(adt::LogInfo, line.c_str());
}

}  // namespace

// Node contents ------------------------------------------------------------------

GetUserConfContent::GetUserConfContent(double node, RequestCallback* callback) : ParamCallbackTask(callback) {
    rq = rqGetNodeContent;
    nodeId = node;
    adt::TaggedBufferWriter w(_params);
    w.PutTag(6);
    attachParams();
}

GetNodeContentTask::GetNodeContentTask(double node, NodeContentKind kind) : _nodeId(node) {
    rq = nodeContentRequestCode(kind, serverVersionWord());
    nodeId = node;
}

GetNodeContentCallbackTask::GetNodeContentCallbackTask(double node, RequestCallback* callback,
                                                       NodeContentKind kind)
    : RequestCallbackTask(callback) {
    rq = nodeContentRequestCode(kind, serverVersionWord());
    nodeId = node;
}

GetNodeContentIfModifiesCallbackTask::GetNodeContentIfModifiesCallbackTask(RequestCallback* callback,
                                                                           NodeContentKind kind,
                                                                           uint32_t checksum, uint32_t size,
                                                                           double node)
    : ParamCallbackTask(callback) {
    rq = rqGetNodeContentIfModified;
    nodeId = node;
    adt::TaggedBufferWriter w(_params);
    w.PutUInt32(1, checksum);
    w.PutUInt32(4, size);
    if (kind == NodeContentTrn) w.PutTag(3);
    w.PutInt32(7, kind);
    attachParams();
    inspectorData.Assign(_params.Data(), _params.Size());
}

SetNodeContentCallbackTask::SetNodeContentCallbackTask(RequestCallback* callback, double node, int64_t version,
                                                       NodeContentKind, const void* data, uint32_t size)
    : RequestCallbackTask(callback) {
    rq = rqSetNodeContent;
    nodeId = node;
    auxId = -1;
    params = static_cast<const uint8_t*>(data);
    paramsSize = size;
    if (version != 0) {
        adt::MemoryBuffer block;
        adt::TaggedBufferWriter w(block);
        w.PutInt64(1, version);
        uint32_t extraSize = block.Size();
        ADT_ASSERT_TEXT(extraSize <= sizeof(_extraParams), "extraSize <= sizeof(_extraParams)");
        std::memcpy(_extraParams, block.Data(), extraSize);
        extraParams = _extraParams;
        extraParamsSize = extraSize;
    }
}

// Configurations -------------------------------------------------------------------

SetConfigurationTask::SetConfigurationTask(double node, int32_t number, const adt::MemoryBuffer& data) {
    rq = rqSetConfiguration;
    nodeId = node;
    _data.Assign(data.Data(), data.Size());
    attachParams(*this, _data);
    adt::TaggedBufferWriter w(_extra);
    w.PutInt32(1, number);
    extraParams = _extra.Data();
    extraParamsSize = _extra.Size();
}

GetConfigurationTask::GetConfigurationTask(double node, RequestCallback* callback, int32_t number)
    : ParamCallbackTask(callback), _number(number), _nodeId(node) {
    rq = rqGetConfiguration;
    nodeId = node;
    adt::TaggedBufferWriter w(_params);
    w.PutInt32(1, number);
    attachParams();
}

// Tasks with their creator's parameters ---------------------------------------------------

CopiedParamsCallbackTask::CopiedParamsCallbackTask(RequestCallback* callback, RequestCode code,
                                                   const adt::MemoryBuffer& params)
    : ParamCallbackTask(callback) {
    rq = code;
    _params.Assign(params.Data(), params.Size());
    attachParams();
}

DataFilterTask::DataFilterTask(RequestCallback* callback, const adt::MemoryBuffer& params)
    : CopiedParamsCallbackTask(callback, rqDataFilter, params) {}

ServerVariableCallbackTask::ServerVariableCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& params)
    : CopiedParamsCallbackTask(callback, rqServerVariables, params) {
    nodeId = 0;
    auxId = -1;
}

GenerateReportCallbackTask::GenerateReportCallbackTask(double node, RequestCallback* callback,
                                                       const adt::MemoryBuffer& params)
    : CopiedParamsCallbackTask(callback, rqGenerateReport, params) {
    nodeId = node;
    auxId = -1;
}

GetFontsTask::GetFontsTask(RequestCallback* callback, const adt::MemoryBuffer& params)
    : CopiedParamsCallbackTask(callback, rqGetFonts, params) {}

PivotNamedConfCallbackTask::PivotNamedConfCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& params)
    : CopiedParamsCallbackTask(callback, rqPivotNamedConf, params) {
    nodeId = loginUserId();
    auxId = -1;
}

GetHelpContentCallbackTask::GetHelpContentCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& params)
    : CopiedParamsCallbackTask(callback, rqGetHelpContent, params) {}

LockNodeCallbackTask::LockNodeCallbackTask(RequestCallback* callback, bool flag, double value, double node)
    : ParamCallbackTask(callback) {
    rq = rqLockNode;
    nodeId = node;
    auxId = 0;
    if (value != 0) {
        adt::TaggedBufferWriter w(_params);
        w.PutDouble(2, value);
        if (flag) w.PutDouble(3, value);
    }
    attachParams();
}

// Tickets ---------------------------------------------------------------------------

namespace {

// The items of the ticket request and its answer.
const uint8_t kTicketItems[4] = {1, 2, 3, 4};
const char* const kTicketsFailed = "Запрос rqGetTickets выполнился с ошибками.";

}  // namespace

GetTicketsTask::GetTicketsTask(const adt::LongString& extra, bool external, double node)
    : _extra(extra), _external(external), _nodeId(node) {
    rq = rqGetTickets;
    adt::TaggedBufferWriter w(_params);
    w.PutDouble(kTicketItems[0], node);
    w.PutInt32(kTicketItems[1], 1);
    attachParams();
}

void GetTicketsTask::onComplete() {
    adt::LongString ticket;
    try {
        adt::TaggedBufferReader reader(result.Data(), result.Size());
        while (uint8_t tag = reader.NextTag()) {
            if (tag == kTicketItems[2]) {
                adt::LongString refusal;
                reader.GetString(refusal);
                if (!refusal.IsEmpty()) {
                    deferErrorWithDetails(kTicketsFailed, refusal);
                    return;
                }
            } else if (tag == kTicketItems[3]) {
                reader.GetString(ticket);
            }
        }
    } catch (const std::exception& e) {
        deferErrorWithDetails(kTicketsFailed, adt::LongString(e.what()));
        return;
    }
    httpOpenNode(ticket, false, _external, _extra, _nodeId);
}

void GetTicketsTask::onError(const adt::LongString& message, const adt::LongString& details) {
    deferErrorWithDetails(message, details);
}

// Update description --------------------------------------------------------------------

GetUpdateInfoRequestTask::GetUpdateInfoRequestTask() : RequestCallbackTask(nullptr) {}

void GetUpdateInfoRequestTask::setCallback(RequestCallback* callback) {
    if (_callback) _callback->detachRequest(this);
    detachCallback(_callback);
    if (callback) {
        _callback = callback;
        callback->registerRequest(this);
    }
    kind = 1;
    _params.Clear();
    adt::TaggedBufferWriter w(_params);
    w.PutTag(7);
    w.PutTag(4);
    w.PutTag(9);
}

bool GetUpdateInfoRequestTask::start() {
    rq = rqGetUpdateInfo;
    attachParams(*this, _params);
    changeState(SENDING);
    return true;
}

// Audit events ---------------------------------------------------------------------

RegisterAuditEventTask::RegisterAuditEventTask(RequestCallback* callback, int32_t kind, const adt::LongString& name,
                                               double node, double secondNode)
    : ParamCallbackTask(callback),
      _kind(kind),
      _name(name),
      _node(node),
      _secondNode(secondNode),
      _eventType(kind == Activation ? 4 : 3) {
    switch (kind) {
        case Activation:
            caption = "Активация";
            break;
        case FrameForm:
            caption = "Запуск формы во фрейме";
            break;
        default:
            caption = "Запуск";
            logAuditLine("open", node, secondNode);
            break;
    }
}

bool RegisterAuditEventTask::start() {
    double id = 0;
    if (!tools::generateUniqueNumberIdentifier(id)) return true;
    _eventId = id;
    _params.Clear();
    adt::TaggedBufferWriter w(_params);
    if (_secondNode != 0) w.PutDouble(8, _secondNode);
    w.PutInt32(3, _eventType);
    if (_furtherNumber != 0) w.PutInt32(4, _furtherNumber);
    if (!_name.IsEmpty()) w.PutString(6, _name);
    w.PutDouble(7, _eventId);
    attachParams();
    rq = rqAuditEvent;
    nodeId = _node;
    changeState(SENDING);
    return true;
}

void RegisterAuditEventTask::onComplete() {
    RequestCallbackTask::onComplete();
    if (_eventId != 0 && connectionExists())
        submitTask(new UpdateCompleteAuditEvent(_eventId, _node, _kind, _secondNode));
}

UpdateCompleteAuditEvent::UpdateCompleteAuditEvent(double eventId, double node, int32_t kind, double secondNode) {
    rq = rqAuditEvent;
    nodeId = node;
    adt::TaggedBufferWriter w(_params);
    if (secondNode != 0) w.PutDouble(8, secondNode);
    w.PutDouble(7, eventId);
    attachParams();
    if (kind == RegisterAuditEventTask::Launch) {
        caption = "Закрытие";
        logAuditLine("close", node, secondNode);
    } else if (kind == RegisterAuditEventTask::FrameForm) {
        caption = "Закрытие формы во фрейме";
    }
}

// Server tasks ---------------------------------------------------------------------

void readServerTaskProgress(adt::TaggedReader& reader, TaskStateProcess* process, double nodeId) {
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 9:
            case 10: {
                adt::LongString text;
                reader.GetString(text);
                scriptLogLine(text, false);
                continue;
            }
            case 15: {
                adt::MemoryTaggedReader nested;
                reader.GetTagged(nested);
                while (uint8_t sub = nested.NextTag()) {
                    if (sub != 2) continue;
                    adt::LongString note;
                    nested.GetString(note);
                    inspectorNote(nodeId, note);
                }
                continue;
            }
            default:
                break;
        }
        if (!process) continue;
        adt::LongString text;
        switch (tag) {
            case 1:
                reader.GetString(text);
                process->setText1(text);
                break;
            case 2:
                reader.GetString(text);
                process->setText2(text);
                break;
            case 3:
                reader.GetString(text);
                process->addMessage(text);
                break;
            case 8:
                reader.GetString(text);
                process->setText3(text);
                break;
            case 16:
                reader.GetString(text);
                process->setText16(text);
                break;
            case 4:
                process->setValue4(reader.GetInt32());
                break;
            case 5:
                process->setValue5(reader.GetInt32());
                break;
            case 6:
                process->setValue6(reader.GetInt32());
                break;
            case 11:
                process->beginStage();
                break;
            case 12:
                process->endStage();
                break;
            default:
                break;
        }
    }
}

ExecuteServerTaskCallbackTask::ExecuteServerTaskCallbackTask(RequestCallback* callback, double node,
                                                             const adt::MemoryBuffer& params,
                                                             adt::SharedPtr<TaskStateProcess> process)
    : ParamCallbackTask(callback), _process(std::move(process)) {
    rq = rqExecuteServerTask;
    nodeId = node;
    _params.Assign(params.Data(), params.Size());
    attachParams();
}

void ExecuteServerTaskCallbackTask::onPartialResult(adt::TaggedReader& reader) {
    ++partialSeq;
    if (serverStates.Count() == 0) {
        ServerRequestState& level = serverStates.Add();
        uint32_t reported = uint32_t(reportedSeq);
        level.createdSeq = level.changedSeq = level.text1Seq = level.text2Seq = level.text3Seq = reported;
    }
    try {
        readServerTaskProgress(reader, _process.get(), nodeId);
    } catch (const std::exception& e) {
        // A damaged report ends here: the connection's reading goes on with
        // the next item, and the task with its next report.
        adt::StringBuffer line;
        line.Append("ExecuteServerTaskCallbackTask: ").Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
    }
}

}  // namespace core
