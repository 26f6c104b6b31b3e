#include "net/client_update_process.h"

#include <errno.h>
#include <sys/stat.h>

#include <new>
#include <unordered_set>

#include "adt/adt_callstack.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "common/zip.h"
#include "core/client_update_info.h"
#include "core/client_version.h"
#include "core/core_error.h"
#include "core/request_codes.h"
#include "core/update_manifest.h"
#include "net/client_update_check.h"
#include "net/launch_helpers.h"
#include "net/server_connection.h"

namespace core {

namespace {

// Each unpacking or folder step gives the frame back after this long.
constexpr uint32_t kUnpackSliceMs = 50;
// The download's share of the progress window.
constexpr uint64_t kDownloadPercent = 80;

constexpr const char* kAccessErrorText = "Ошибка обновления клиента:  нет доступа к ";

ClientUpdateWindowFactory* g_updateWindowFactory = nullptr;

adt::LongString updateText(const std::string& text) {
    return adt::LongString(text.c_str(), int(text.size()));
}

// The connection's description of this login; a reconnect may replace it,
// so the process copies it once and works with its copy.
const ClientUpdateInfo& currentUpdateInfo() {
    static const ClientUpdateInfo none;
    net::ServerConnection* connection = net::ServerConnection::current();
    return connection ? connection->clientUpdateInfo() : none;
}

uint32_t currentUpdateFlags() {
    net::ServerConnection* connection = net::ServerConnection::current();
    return connection ? connection->updateFlags : 0;
}

// The details of the error box: details, a line break when a message is
// given, and the current call stack.
adt::LongString errorDetailsWithStack(const adt::LongString& message, const adt::LongString& details) {
    adt::StringBuffer text;
    text.Append(details);
    if (!message.IsEmpty()) text.Append("\n");
    adt::CallStack stack(1);
    stack.AppendText(0, text, "\tat ");
    return adt::LongString(text);
}

}  // namespace

void setClientUpdateWindowFactory(ClientUpdateWindowFactory* factory) {
    g_updateWindowFactory = factory;
}

ClientUpdateWindowFactory* clientUpdateWindowFactory() {
    return g_updateWindowFactory;
}

ClientUpdateHooks& clientUpdateHooks() {
    static ClientUpdateHooks hooks;
    return hooks;
}

ClientUpdateProcess::DownloadClientRequest::DownloadClientRequest(RequestCallback* callback,
                                                                  const ClientUpdateInfo& info)
    : ParamCallbackTask(callback) {
    rq = rqDownloadClient;
    adt::TaggedBufferWriter writer(_params);
    if (!info.packageId.IsEmpty())
        writer.PutRaw(5, info.packageId.c_str(), uint32_t(info.packageId.Length()));
    writer.PutInt32(1, info.version.major);
    writer.PutInt32(2, info.version.minor);
    writer.PutInt32(3, info.version.release);
    writer.Flush();
    attachParams();
}

ClientUpdateProcess::ClientUpdateProcess(std::string executablePath)
    : _executablePath(std::move(executablePath)) {}

ClientUpdateProcess::~ClientUpdateProcess() {
    detachAllRequests();
}

void ClientUpdateProcess::rollback() {
    rollbackUpdateMoves(_moves);
}

AsyncResult ClientUpdateProcess::end() {
    _state = StateEnded;
    rollback();
    return AsyncResult::Done;
}

void ClientUpdateProcess::setStage(int stage) {
    if (_stateWindow) _stateWindow->setStage(stage);
}

AsyncResult ClientUpdateProcess::process() {
    if (_lastResult != AsyncResult::Wait) return _lastResult;
    if (_stateWindow && _stateWindow->modalResult() == kClientUpdateCancelled) {
        _lastResult = end();
        return _lastResult;
    }
    try {
        _lastResult = step();
    } catch (const adt::DetailedException& e) {
        adt::StringBuffer details;
        details.Append(detailedExceptionDetails(e)).Append("\n").Append(e.what());
        e.callStack().AppendText(0, details, "\tat ");
        _lastResult = showError(adt::LongString(e.what()), adt::LongString(details));
    } catch (const std::bad_alloc&) {
        _lastResult = showError("Недостаточно памяти для выполнения операции", adt::LongString());
    } catch (const adt::Exception& e) {
        adt::StringBuffer details;
        details.Append(e.what());
        e.callStack().AppendText(0, details, "\tat ");
        _lastResult = showError(adt::LongString(e.what()), adt::LongString(details));
    } catch (const std::exception& e) {
        _lastResult = showError(adt::LongString(e.what()), adt::LongString(e.what()));
    } catch (...) {
        _lastResult = end();
    }
    return _lastResult;
}

AsyncResult ClientUpdateProcess::step() {
    switch (_state) {
        case StatePreparePaths:
            return preparePaths();
        case StateConfirm:
            return confirm();
        case StatePrepareFolders:
            return prepareFolders();
        case StatePrepareUnpack:
            return prepareUnpackFolder();
        case StateDownload:
            if (_downloadTooLarge) {
                detachAllRequests();
                return showError("Ошибка обновления клиента: пакет обновления слишком велик",
                                 adt::LongString());
            }
            return AsyncResult::Wait;
        case StateUnpack:
            return unpack();
        case StateBackup:
            return backUp();
        case StateInstall:
            return install();
        case StateRelaunch:
            return relaunch();
        case StateError:
            return showError(adt::LongString(), adt::LongString());
        default:
            return AsyncResult::Done;
    }
}

AsyncResult ClientUpdateProcess::showError(const adt::LongString& message, const adt::LongString& details) {
    _state = StateError;
    if (!_errorWindow) {
        ClientUpdateWindow* box = nullptr;
        if (g_updateWindowFactory)
            box = g_updateWindowFactory->createErrorBox(message, errorDetailsWithStack(message, details));
        if (!box) return _lastResult = end();
        _errorWindow.reset(box);
        return AsyncResult::Wait;
    }
    if (_errorWindow->modalResult() != 0) return _lastResult = end();
    return AsyncResult::Wait;
}

AsyncResult ClientUpdateProcess::accessError(const std::string& path) {
    adt::LongString message(kAccessErrorText);
    message += updateText(path);
    return showError(message, adt::LongString());
}

AsyncResult ClientUpdateProcess::preparePaths() {
    // The folder, the question, the download and the signature check all
    // name the same offer, whatever a later login describes.
    _info = currentUpdateInfo();
    if (!computeUpdateFolders(_executablePath, offeredClientVersion(_info), _folders))
        return accessError(_executablePath);
    _state = StateConfirm;
    return confirm();
}

AsyncResult ClientUpdateProcess::confirm() {
    if (!_confirmWindow) {
        ClientUpdateWindow* window = nullptr;
        if (confirmationWindowFactory) {
            static const adt::LongString cancelCaption("Отмена");
            window = confirmationWindowFactory((currentUpdateFlags() & 1) ? &cancelCaption : nullptr);
        } else if (g_updateWindowFactory) {
            adt::LongString text(
                "На сервере найдена новая версия клиента.\nОбновить текущую версию клиента ");
            adt::AppendVersionText(text, programClientVersion());
            text += " на новую ";
            adt::AppendVersionText(text, offeredClientVersion(_info));
            text += "?";
            window = g_updateWindowFactory->createConfirmDialog("Запуск ПО", text, "Обновить", "Нет");
        }
        // Nobody can be asked: the update does not start.
        if (!window) return end();
        _confirmWindow.reset(window);
    }
    const int result = _confirmWindow->modalResult();
    if (result == 0) return AsyncResult::Wait;
    _confirmWindow.reset();
    if (result != 1) return end();
    _counter = 0;
    if (stateWindowFactory)
        _stateWindow.reset(stateWindowFactory());
    else if (g_updateWindowFactory)
        _stateWindow.reset(g_updateWindowFactory->createStateWindow());
    setStage(2);
    _state = StatePrepareFolders;
    return AsyncResult::Wait;
}

AsyncResult ClientUpdateProcess::prepareFolders() {
    createFolderPath(_folders.update);
    struct stat st;
    if (::lstat(_folders.update.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (::mkdir(_folders.update.c_str(), 0755) != 0 && errno != EEXIST)
            return accessError(_folders.update);
    }
    switch (prepareEmptyFolder(_folders.backup, _counter)) {
        case PrepareFailed:
            return accessError(_folders.backup);
        case PrepareReady:
            _counter = 0;
            _state = StatePrepareUnpack;
            return AsyncResult::Wait;
        default:
            return AsyncResult::Wait;
    }
}

AsyncResult ClientUpdateProcess::prepareUnpackFolder() {
    switch (prepareEmptyFolder(_folders.unpack, _counter)) {
        case PrepareFailed:
            return accessError(_folders.unpack);
        case PrepareReady:
            _counter = 0;
            return startDownload();
        default:
            return AsyncResult::Wait;
    }
}

AsyncResult ClientUpdateProcess::startDownload() {
    _state = StateDownload;
    net::ServerConnection* connection = net::ServerConnection::current();
    if (!connection)
        return showError("Ошибка обновления клиента: нет соединения с сервером", adt::LongString());
    auto* request = new DownloadClientRequest(this, _info);
    if (request->step())
        delete request;
    else
        connection->addTask(request);
    // A failure reported while the request started has set the result.
    return _lastResult;
}

bool ClientUpdateProcess::requestChunk(RequestCallbackTask*, const void*, uint32_t size) {
    _received += size;
    if (_received > kUpdateTotalSizeLimit) _downloadTooLarge = true;
    const uint32_t total = _info.packageSize;
    const uint64_t percent = total == 0 ? kDownloadPercent : uint64_t(_received) * kDownloadPercent / total;
    if (_stateWindow) _stateWindow->setPercent(int(percent > 100 ? 100 : percent));
    return false;
}

void ClientUpdateProcess::requestComplete(RequestCallbackTask* task) {
    _archive = static_cast<adt::MemoryBuffer&&>(task->result);
    RequestCallback::requestComplete(task);
    if (_state == StateDownload) _state = StateUnpack;
}

void ClientUpdateProcess::requestError(RequestCallbackTask* task) {
    adt::LongString message = task->message;
    adt::LongString details = task->details;
    RequestCallback::requestError(task);
    if (_state == StateDownload) _lastResult = showError(message, details);
}

AsyncResult ClientUpdateProcess::openPackage() {
    setStage(3);
    // A package built for another system is never installed, however well
    // it is signed.
    if (!clientUpdateBuildMatches(_info))
        return showError("Ошибка обновления клиента: пакет обновления собран для другой системы",
                         adt::LongString());
    if (!verifyUpdatePackage(_archive.Data(), _archive.Size(), _info, trustedUpdateKey()))
        return showError("Ошибка обновления клиента: подпись пакета обновления не прошла проверку",
                         adt::LongString());
    _reader.reset(new zip::ZipReader(_archive, adt::LongString()));
    AsyncResult refusedManifest;
    if (!checkManifest(refusedManifest)) return refusedManifest;
    std::string refused;
    if (!planUpdatePackage(_reader->entries, _folders.unpack.size(), _plan, refused)) {
        adt::LongString message("Ошибка обновления клиента: пакет обновления отклонён: ");
        message += updateText(refused);
        return showError(message, adt::LongString());
    }
    _unpacker.reset(new UpdateUnpacker(*_reader, _plan, _folders.unpack));
    return AsyncResult::Wait;
}

bool ClientUpdateProcess::checkManifest(AsyncResult& refusal) {
    static const char kRefused[] = "Ошибка обновления клиента: пакет обновления отклонён: ";
    auto refuse = [&](const std::string& why) {
        adt::LongString message(kRefused);
        message += updateText(why);
        refusal = showError(message, adt::LongString());
        return false;
    };
    const int index = _reader->findEntry(kUpdateManifestName);
    if (index < 0) return refuse("пакет не называет своей версии");
    if (_reader->entries[uint32_t(index)].uncompressedSize > kUpdateManifestSizeLimit)
        return refuse("описание пакета слишком велико");
    adt::MemoryBuffer bytes;
    _reader->getContentEntry(index, bytes);
    UpdateManifest manifest;
    std::string error;
    if (!readUpdateManifest(std::string(reinterpret_cast<const char*>(bytes.Data()), bytes.Size()), manifest,
                            error))
        return refuse("описание пакета повреждено: " + error);
    // The package is the one offered and downloaded, by its own word.
    const ClientVersion offered = offeredClientVersion(_info);
    if (manifest.product != _info.product || manifest.platform != _info.platform ||
        manifest.architecture != _info.architecture ||
        compareClientVersions(manifest.version, offered) != 0) {
        adt::LongString version;
        adt::AppendVersionText(version, manifest.version);
        return refuse(std::string("пакет содержит версию ") + version.c_str() + " вместо предложенной");
    }
    // A package that is no upgrade comes only because the server listed this
    // program's version; the list is not signed, so the package must list
    // it too.
    const ClientVersion& program = programClientVersion();
    if (compareClientVersions(program, manifest.version) >= 0) {
        bool listed = false;
        for (const ClientVersion& v : manifest.replaces) listed = listed || sameVersionNumbers(v, program);
        if (!listed) {
            adt::LongString version;
            adt::AppendVersionText(version, program);
            return refuse(std::string("пакет не предназначен для замены версии ") + version.c_str());
        }
    }
    return true;
}

AsyncResult ClientUpdateProcess::unpack() {
    if (!_reader) {
        AsyncResult opened = openPackage();
        if (_state != StateUnpack) return opened;
    }
    switch (_unpacker->step(kUnpackSliceMs)) {
        case UpdateUnpacker::UnpackMore:
            return AsyncResult::Wait;
        case UpdateUnpacker::UnpackFailed:
            return accessError(_unpacker->failedPath());
        default:
            break;
    }
    _unpacker.reset();
    _reader.reset();
    _state = StateBackup;
    return AsyncResult::Wait;
}

AsyncResult ClientUpdateProcess::backUp() {
    setStage(4);
    std::unordered_set<std::string> moved;
    const adt::Array<adt::LongString>& fixed = clientUpdateBackupList();
    for (uint32_t i = 0; i < fixed.count(); ++i) {
        if (!moveFileLogged(fixed[i], _folders.client, _folders.backup, _moves))
            return accessError(_folders.backup + "/" + fixed[i].c_str());
        moved.insert(fixed[i].c_str());
    }
    const adt::Array<adt::LongString>& names = _plan.topLevelNames;
    for (uint32_t i = 0; i < names.count(); ++i) {
        if (!moved.insert(names[i].c_str()).second) continue;
        struct stat st;
        if (::lstat((_folders.client + "/" + names[i].c_str()).c_str(), &st) != 0) continue;
        if (!moveFileLogged(names[i], _folders.client, _folders.backup, _moves))
            return accessError(_folders.backup + "/" + names[i].c_str());
    }
    _state = StateInstall;
    return AsyncResult::Wait;
}

AsyncResult ClientUpdateProcess::install() {
    const adt::Array<adt::LongString>& names = _plan.topLevelNames;
    for (uint32_t i = 0; i < names.count(); ++i) {
        if (!moveFileLogged(names[i], _folders.unpack, _folders.client, _moves))
            return accessError(_folders.client + "/" + names[i].c_str());
    }
    _state = StateRelaunch;
    return AsyncResult::Wait;
}

AsyncResult ClientUpdateProcess::relaunch() {
    setStage(4);
    RelaunchCommand command = buildRelaunchCommandLine(_folders.client);
    ClientUpdateHooks& hooks = clientUpdateHooks();
    int rc = hooks.startClient ? hooks.startClient(command) : startRelaunchedClient(command);
    if (rc == 0) {
        adt::WriteLog(adt::LogInfo, "update client: the updated client has been started");
        _relaunched = true;
        _state = StateEnded;
        return AsyncResult::Done;
    }
    return showError(lastErrorText(rc), updateText("\"" + command.program + "\""));
}

}  // namespace core
