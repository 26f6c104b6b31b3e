#include "app/server_trace_task.h"

#include "adt/adt_assert.h"
#include "adt/adt_tagged.h"
#include "app/main_window.h"

namespace app {

namespace {

MainWindow& traceReceiver() {
    MainWindow* window = MainWindow::instance();
    ADT_ASSERT_TEXT(window, "_ptr");
    return *window;
}

}  // namespace

GetSrqlTask::GetSrqlTask(const std::vector<int32_t>& requestIds, double sessionId) {
    adt::TaggedBufferWriter writer(_params);
    for (int32_t id : requestIds) writer.PutInt32(kIdTag, id);
    writer.PutDouble(kSessionTag, sessionId);
}

GetSrqlTask::~GetSrqlTask() {
    if (_delivered) return;
    if (MainWindow* window = MainWindow::instance()) window->serverTraceFailed();
}

bool GetSrqlTask::start() {
    rq = kRequestCode;
    attachParams();
    changeState(core::SENDING);
    return true;
}

void GetSrqlTask::onComplete() {
    _delivered = true;
    traceReceiver().storeServerTrace(&result);
}

void GetSrqlTask::onError(const adt::LongString&, const adt::LongString&) {
    // The inspector writes the client's side alone; no message here.
    _delivered = true;
    traceReceiver().serverTraceFailed();
}

}  // namespace app
