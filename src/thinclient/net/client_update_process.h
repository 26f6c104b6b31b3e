// The client self-update, stepped from the main loop once per frame after a
// login that offered a newer client: it asks the user, downloads the
// package (request 69), checks its signature and every entry, unpacks it
// beside the installed client, moves the replaced files into the backup
// folder and the new ones in, and starts the new client; the program
// around it then ends in order. Any failure shows the error box and, once it is closed, moves
// every file back. The file work is in core/update_files.h.
//
// UI thread only: the step from the main loop, the request's callbacks from
// the connection's task list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/client_update_info.h"
#include "core/core_tasks.h"
#include "core/param_task.h"
#include "core/update_files.h"
#include "core/update_package.h"
#include "core/update_unpack.h"
#include "net/client_relaunch.h"
#include "net/client_update_windows.h"

namespace zip {
class ZipReader;
}

namespace core {

// What the update asks of the process around it.
struct ClientUpdateHooks {
    // Starts the new client: 0 or an errno value. Null: startRelaunchedClient.
    int (*startClient)(const RelaunchCommand& command) = nullptr;
};
ClientUpdateHooks& clientUpdateHooks();

class ClientUpdateProcess : public adt::RcObject, public RequestCallback {
public:
    // The states of the process.
    enum State : int {
        StateEnded = 0,
        StateError = 1,
        StateConfirm = 2,
        StatePreparePaths = 3,
        StatePrepareFolders = 4,
        StatePrepareUnpack = 5,
        StateDownload = 7,
        StateUnpack = 8,
        StateBackup = 9,
        StateInstall = 10,
        StateRelaunch = 12,
    };

    // The package download (code 69): item 5 the description's token (when
    // not empty), items 1, 2 and 3 the offered major, minor and build.
    class DownloadClientRequest : public ParamCallbackTask {
    public:
        DownloadClientRequest(RequestCallback* callback, const ClientUpdateInfo& info);
    };

    // executablePath: the installed program the update replaces.
    explicit ClientUpdateProcess(std::string executablePath = currentExecutablePath());
    ~ClientUpdateProcess() override;

    // One step: Wait means call again next frame; Done means the process
    // has ended and may be released.
    AsyncResult process();
    // The process ended with the new client started: whoever steps it ends
    // this program the orderly way (window placement saved, connection
    // closed, end line logged), never in the middle of a frame.
    bool relaunched() const { return _relaunched; }

    bool requestChunk(RequestCallbackTask* task, const void* data, uint32_t size) override;
    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

    // Moves every file back and empties the move log.
    void rollback();
    // Sets the error state and shows (or, with no message, watches) the
    // error box.
    AsyncResult showError(const adt::LongString& message, const adt::LongString& details);

    // Set by the launch panel right after creation; null: the installed
    // window factory's windows.
    ClientUpdateState* (*stateWindowFactory)() = nullptr;
    // Takes the cancel caption ("Отмена" when the server requires the
    // update, else null).
    ClientUpdateWindow* (*confirmationWindowFactory)(const adt::LongString* cancelCaption) = nullptr;

    int state() const { return _state; }
    uint32_t receivedBytes() const { return _received; }
    const UpdateFolders& folders() const { return _folders; }
    const adt::Array<adt::LongString>& topLevelNames() const { return _plan.topLevelNames; }
    const UpdateMoveLog& moveLog() const { return _moves; }
    ClientUpdateState* stateWindow() const { return _stateWindow.get(); }
    ClientUpdateWindow* confirmationWindow() const { return _confirmWindow.get(); }
    ClientUpdateWindow* errorWindow() const { return _errorWindow.get(); }

private:
    AsyncResult step();
    AsyncResult preparePaths();
    AsyncResult confirm();
    AsyncResult prepareFolders();
    AsyncResult prepareUnpackFolder();
    AsyncResult startDownload();
    AsyncResult unpack();
    AsyncResult openPackage();
    // The package's own manifest names the offer and, for a package that is
    // no upgrade, this program's version; false with the error shown.
    bool checkManifest(AsyncResult& refusal);
    AsyncResult backUp();
    AsyncResult install();
    AsyncResult relaunch();
    AsyncResult accessError(const std::string& path);
    AsyncResult end();
    void setStage(int stage);

    int _state = StatePreparePaths;
    AsyncResult _lastResult = AsyncResult::Wait;
    int _counter = 0;
    uint32_t _received = 0;
    bool _downloadTooLarge = false;
    bool _relaunched = false;
    std::unique_ptr<ClientUpdateState> _stateWindow;
    std::unique_ptr<ClientUpdateWindow> _confirmWindow;
    std::unique_ptr<ClientUpdateWindow> _errorWindow;
    std::unique_ptr<zip::ZipReader> _reader;
    std::unique_ptr<UpdateUnpacker> _unpacker;
    std::string _executablePath;
    // The offer as the process found it at its first step.
    ClientUpdateInfo _info;
    UpdateFolders _folders;
    adt::MemoryBuffer _archive;
    UpdatePlan _plan;
    UpdateMoveLog _moves;
};

}  // namespace core
