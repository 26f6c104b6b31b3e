// The ready-made request tasks of the core: node contents, configurations,
// server variables, reports, filters, locks, fonts, help, tickets for
// opening a node in the web browser, update details, server tasks with
// their progress, and the audit events that record when the user opens and
// closes things. Each constructor sets the request code, the node id and
// the parameter block; the creator then submits the task.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/param_task.h"

namespace core {

// Which content of a node: it selects the request code and, in the content
// cache, the file extension.
enum NodeContentKind : int32_t {
    NodeContentBin = 0,
    NodeContentTrn = 1,
    NodeContentCfg = 2,
    NodeContentRun = 3,
    NodeContentDsl = 4,
};

// The content of a user's configuration node (code 10, item 6 empty).
class GetUserConfContent : public ParamCallbackTask {
public:
    GetUserConfContent(double node, RequestCallback* callback);
};

// A node's content of a kind (code 10, 13, 572 or 574 by the kind and the
// server's version); no parameters.
class GetNodeContentTask : public RequestTask {
public:
    GetNodeContentTask(double node, NodeContentKind kind);
    double contentNodeId() const { return _nodeId; }

private:
    double _nodeId;
};

class GetNodeContentCallbackTask : public RequestCallbackTask {
public:
    GetNodeContentCallbackTask(double node, RequestCallback* callback, NodeContentKind kind);
};

// The content only when it differs from the cached copy (code 88): items 1
// (checksum), 4 (size), 3 (only for kind 1), 7 (kind); the same bytes go to
// the inspector.
class GetNodeContentIfModifiesCallbackTask : public ParamCallbackTask {
public:
    GetNodeContentIfModifiesCallbackTask(RequestCallback* callback, NodeContentKind kind, uint32_t checksum,
                                         uint32_t size, double node);
};

// Stores a node's content (code 11). The data stays the caller's and must
// outlive the task; a version other than 0 goes as item 1 of the extra
// block.
class SetNodeContentCallbackTask : public RequestCallbackTask {
public:
    SetNodeContentCallbackTask(RequestCallback* callback, double node, int64_t version, NodeContentKind kind,
                               const void* data, uint32_t size);

private:
    uint8_t _extraParams[16];
};

// Stores a configuration blob of a node (code 138): the blob as parameters,
// its number as item 1 of the extra block.
class SetConfigurationTask : public RequestTask {
public:
    SetConfigurationTask(double node, int32_t number, const adt::MemoryBuffer& data);

private:
    adt::MemoryBuffer _data;
    adt::MemoryBuffer _extra;
};

// A configuration blob of a node (code 137, item 1 = number).
class GetConfigurationTask : public ParamCallbackTask {
public:
    GetConfigurationTask(double node, RequestCallback* callback, int32_t number);
    int32_t number() const { return _number; }
    double configurationNodeId() const { return _nodeId; }

private:
    int32_t _number;
    double _nodeId;
};

// A callback task that sends a copy of its creator's parameter buffer.
class CopiedParamsCallbackTask : public ParamCallbackTask {
protected:
    CopiedParamsCallbackTask(RequestCallback* callback, RequestCode code, const adt::MemoryBuffer& params);
};

class DataFilterTask : public CopiedParamsCallbackTask {  // code 534
public:
    DataFilterTask(RequestCallback* callback, const adt::MemoryBuffer& params);
};

class ServerVariableCallbackTask : public CopiedParamsCallbackTask {  // code 81
public:
    ServerVariableCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& params);
};

class GenerateReportCallbackTask : public CopiedParamsCallbackTask {  // code 200
public:
    GenerateReportCallbackTask(double node, RequestCallback* callback, const adt::MemoryBuffer& params);
};

class GetFontsTask : public CopiedParamsCallbackTask {  // code 557
public:
    GetFontsTask(RequestCallback* callback, const adt::MemoryBuffer& params);
};

// Sent on behalf of the signed-in user's node (code 547).
class PivotNamedConfCallbackTask : public CopiedParamsCallbackTask {
public:
    PivotNamedConfCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& params);
};

class GetHelpContentCallbackTask : public CopiedParamsCallbackTask {  // code 568
public:
    GetHelpContentCallbackTask(RequestCallback* callback, const adt::MemoryBuffer& params);
};

// Locks a node (code 70). A value of 0 sends nothing; otherwise item 2 and,
// with the flag, item 3, both the value.
class LockNodeCallbackTask : public ParamCallbackTask {
public:
    LockNodeCallbackTask(RequestCallback* callback, bool flag, double value, double node);
};

// Asks for a ticket to open a node in the web browser (code 558) and opens
// it when the ticket comes; a refusal is shown as a deferred error.
class GetTicketsTask : public ParamRequestTask {
public:
    GetTicketsTask(const adt::LongString& extra, bool external, double node);

    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

private:
    adt::LongString _extra;
    bool _external;
    double _nodeId;
};

// The description of the client update the server offers (code 78).
class GetUpdateInfoRequestTask : public RequestCallbackTask {
public:
    GetUpdateInfoRequestTask();

    // Moves the task to another receiver and prepares its parameters (items
    // 7, 4 and 9, empty).
    void setCallback(RequestCallback* callback);
    bool start() override;

private:
    adt::MemoryBuffer _params;
};

// Records that the user started something (code 112): the activation of
// the main window (kind 1), a form run inside a frame (kind 2) or any other
// launch (kind 0). The event gets a client-made id; when the server has
// taken it, a completion event follows.
class RegisterAuditEventTask : public ParamCallbackTask {
public:
    enum Kind : int32_t { Launch = 0, Activation = 1, FrameForm = 2 };

    RegisterAuditEventTask(RequestCallback* callback, int32_t kind, const adt::LongString& name, double node,
                           double secondNode);

    // Waits (stays inactive, tried again at the next step) until an event
    // id can be had.
    bool start() override;
    void onComplete() override;

    double eventId() const { return _eventId; }

private:
    int32_t _kind;
    adt::LongString _name;
    double _node;
    double _secondNode;
    double _eventId = 0;
    int32_t _eventType;
    int32_t _furtherNumber = 0;
};

// The completion of an audit event (code 112: items 8 and 7).
class UpdateCompleteAuditEvent : public ParamRequestTask {
public:
    UpdateCompleteAuditEvent(double eventId, double node, int32_t kind, double secondNode);
};

// The progress receiver of a server task; each operation takes one item of
// a progress report.
class TaskStateProcess : public adt::RcObject {
public:
    virtual void beginStage() = 0;                              // item 11
    virtual void endStage() = 0;                                // item 12
    virtual void setText1(const adt::LongString& text) = 0;     // item 1
    virtual void setValue4(int32_t value) = 0;                  // item 4
    virtual void setValue5(int32_t value) = 0;                  // item 5
    virtual void setValue6(int32_t value) = 0;                  // item 6
    virtual void setText3(const adt::LongString& text) = 0;     // item 8
    virtual void setText2(const adt::LongString& text) = 0;     // item 2
    virtual void addMessage(const adt::LongString& text) = 0;   // item 3
    virtual void setText16(const adt::LongString& text) = 0;    // item 16
};

// Hands a progress report on to the receiver (null: only the script log
// lines and inspector notes are taken). Raises the reader's errors.
void readServerTaskProgress(adt::TaggedReader& reader, TaskStateProcess* process, double nodeId);

// Runs a server task (code 501); its progress reports go to the receiver
// instead of the callback and the request's own progress.
class ExecuteServerTaskCallbackTask : public ParamCallbackTask {
public:
    ExecuteServerTaskCallbackTask(RequestCallback* callback, double node, const adt::MemoryBuffer& params,
                                  adt::SharedPtr<TaskStateProcess> process);

    void onPartialResult(adt::TaggedReader& reader) override;
    TaskStateProcess* process() const { return _process.get(); }

private:
    adt::SharedPtr<TaskStateProcess> _process;
};

}  // namespace core
