#include "tools/activation.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "adt/adt_array.h"
#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/core_strings.h"
#include "core/file_utils.h"
#include "platform/child_process.h"
#include "tools/activation_host.h"

namespace tools {

namespace {

ActivationHost* g_activationHost = nullptr;
adt::LongString g_activationInstanceName;
adt::Array<ActivationURL> g_activationQueue;
ActivationTask* g_activationTask = nullptr;

platform::InstanceChannel& activationSocketChannel() {
    static platform::InstanceChannel instance;
    return instance;
}

// Hand-over rounds: an offer, and when nobody holds the name, taking it; a
// start that took it meanwhile gets the next offer.
constexpr int kHandOverRounds = 3;

constexpr uint8_t kMessageName = 51;
constexpr uint8_t kMessageLink = 52;

bool isQueryName(const adt::LongString& text, const char* name) {
    return core::compareTextNoCase(text, adt::LongString(name)) == 0;
}

}  // namespace

void setActivationHost(ActivationHost* host) {
    g_activationHost = host;
}

ActivationHost* activationHost() {
    return g_activationHost;
}

ActivationHost& installedActivationHost() {
    ADT_ASSERT_TEXT(g_activationHost != nullptr, "activationHost");
    return *g_activationHost;
}

const adt::LongString& activationInstanceNameOfProcess() {
    return g_activationInstanceName;
}

bool isOwnActivationInstance(const adt::LongString& name) {
    return !g_activationInstanceName.IsEmpty() && g_activationInstanceName == name;
}

bool acceptActivation(const adt::LongString& name, const adt::LongString& linkText) {
    if (!isOwnActivationInstance(name)) return false;
    ActivationURL link;
    if (!link.parse(linkText)) return false;
    // A link from another start never opens before the main window: opened
    // at once it could end this process (a link without a node ends a
    // start-up), and the user's own start-up request comes first.
    if (installedActivationHost().hasMainWindow())
        link.activate();
    else
        link.enqueue();
    return true;
}

uint8_t receiveHandOverMessage(const uint8_t* data, uint32_t size) {
    if (!adt::IsTaggedMessage(data, size)) return 0;
    try {
        adt::TaggedBufferReader reader(data, size);
        adt::LongString name;
        while (uint8_t tag = reader.NextTag()) {
            if (tag == kMessageName) {
                reader.GetString(name);
                if (!isOwnActivationInstance(name)) return 0;
            } else if (tag == kMessageLink) {
                adt::LongString text;
                reader.GetString(text);
                if (!acceptActivation(name, text)) return 0;
                ActivationHost& host = installedActivationHost();
                if (host.hasMainWindow()) host.raiseMainWindow();
                return 1;
            }
        }
    } catch (const adt::Exception& e) {
        adt::LogException(e);
    }
    return 0;
}

bool startActivationClient(const ActivationClient& client, const ActivationURL& link, const adt::LongString& text) {
    struct stat st;
    if (client.command.IsEmpty() || ::stat(client.command.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // The command is the file named, never one looked up in PATH.
    adt::LongString program = client.command;
    if (!std::strchr(program.c_str(), '/')) {
        adt::StringBuffer local;
        local.Append("./").Append(program);
        program = adt::LongString(local);
    }
    adt::Array<adt::LongString> texts;
    texts.add(program);
    for (const adt::LongString& argument : link.arguments) texts.add(argument);
    texts.add(text);
    adt::Array<char*> argv;
    for (adt::LongString& t : texts) argv.add(const_cast<char*>(t.c_str()));
    argv.add(nullptr);
    const int rc = platform::startDetached(program.c_str(), argv.data());
    if (rc == 0) return true;
    adt::StringBuffer message;
    message.Append(std::strerror(rc)).Append(" (").Append(rc).Append(')');
    adt::StringBuffer commandLine;
    for (size_t i = 0; i < texts.count(); ++i) {
        if (i) commandLine.Append(' ');
        commandLine.Append(texts[i]);
    }
    throw adt::DetailedException(message.c_str(), commandLine.c_str());
}

adt::LongString activationSocketFolder() {
    adt::LongString folder = platform::instanceSocketFolder();
    return folder.IsEmpty() ? privateTempFolder() : folder;
}

int pollActivationHandOver() {
    return activationSocketChannel().poll(receiveHandOverMessage);
}

platform::InstanceChannel& activationChannel() {
    return activationSocketChannel();
}

int queuedActivationCount() {
    return static_cast<int>(g_activationQueue.count());
}

void resetActivation() {
    activationSocketChannel().close();
    g_activationInstanceName = adt::LongString();
    g_activationQueue.clear();
}

// The link ----------------------------------------------------------------------------------

void ActivationURL::handOver() {
    ActivationSettings settings;
    loadActivationSettings(settings);
    if (!g_activationInstanceName.IsEmpty()) {
        activate();
        return;
    }
    ActivationRedirect target;
    resolve(settings, target);
    if (target.host.IsEmpty()) {
        open();
        return;
    }
    ActivationHost& host = installedActivationHost();
    const adt::LongString key = activationInstanceKey(target.kind, host.windowClassName());
    if (key.IsEmpty()) {
        open();
        return;
    }
    const uint64_t hash = activationTargetHash(target.host, target.agent);
    if (target.kind == ClientVyr) {
        adt::StringBuffer decimal;
        decimal.Append(static_cast<unsigned long long>(hash));
        arguments.add(adt::LongString("--activation-crc"));
        arguments.add(adt::LongString(decimal));
    }
    const adt::LongString name = activationInstanceName(key, hash);
    adt::MemoryBuffer message;
    writeHandOverMessage(name, toText(), message);

    const adt::LongString folder = activationSocketFolder();
    for (int round = 0; round < kHandOverRounds && !folder.IsEmpty(); ++round) {
        uint8_t answer = 0;
        const platform::InstanceOffer offer = platform::offerToInstance(folder.c_str(), name.c_str(), message.Data(),
                                                                        message.Size(), answer);
        if (offer == platform::InstanceOffer::Answered && answer != 0) {
            host.exitProcess(0);
            return;
        }
        if (offer != platform::InstanceOffer::NoInstance) break;
        if (host.hasMainWindow() || target.kind != ClientSelf) break;
        const platform::InstanceChannel::Bind bound = activationSocketChannel().bind(folder.c_str(), name.c_str());
        if (bound == platform::InstanceChannel::Bind::Bound) g_activationInstanceName = name;
        if (bound != platform::InstanceChannel::Bind::Taken) break;
    }
    activate();
}

void ActivationURL::activate() {
    if (!installedActivationHost().hasMainWindow()) {
        open();
        return;
    }
    enqueue();
}

void ActivationURL::enqueue() {
    g_activationQueue.add(std::move(*this));
    if (!g_activationTask) core::addAsyncTask(new ActivationTask());
}

void ActivationURL::open() {
    ActivationSettings settings;
    loadActivationSettings(settings);
    ActivationRedirect target;
    resolve(settings, target);
    ActivationHost& host = installedActivationHost();
    const bool mainWindow = host.hasMainWindow();

    if (target.kind == ClientWeb) {
        const adt::LongString text = toText(target.https == 1 ? "https" : "http", target.host, 0);
        if (!target.hasClientEntry || !startActivationClient(target.clientEntry, *this, text))
            adt::ShellOpen(text.c_str());
        if (!mainWindow) host.exitProcess(0);
        return;
    }
    if (target.kind == ClientVyr || target.kind == ClientV6 || target.kind == ClientApp) {
        if (target.hasClientEntry && startActivationClient(target.clientEntry, *this, toText())) {
            if (!mainWindow) host.exitProcess(0);
            return;
        }
    }
    if (target.host.IsEmpty()) {
        if (!mainWindow) host.exitProcess(1);
        return;
    }
    if (!mainWindow) {
        ActivationLogin login;
        login.serverAddress = target.host;
        login.agent = target.agent;
        if (target.sso == 1) {
            login.systemUser = true;
            login.showLoginWindow = false;
            login.setPassword = true;
        } else {
            if (!target.user.IsEmpty()) {
                login.setUser = true;
                login.user = target.user;
            }
            if (target.passwordGiven) {
                login.setPassword = true;
                login.password = target.password;
                login.showLoginWindow = false;
            }
        }
        login.checkForUpdates = settings.autoUpdate;
        host.applyStartupLogin(login);
    }
    RunNodeRequest request;
    if (path.count() >= 2) {
        request.runNew = core::startsWithTextNoCase(path[0], adt::LongString("runnew"));
        double id;
        if (core::parseDouble(path[1], id)) request.nodeId = id;
    }
    if (path.count() >= 3) request.activationFunction = path[2];
    if (request.nodeId == 0) {
        if (!mainWindow) host.exitProcess(1);
        return;
    }
    for (const core::ActivationURLParam& pair : query) {
        if (isQueryName(pair.name, "windowkey")) {
            request.windowKey = pair.value;
        } else if (!isQueryName(pair.name, "no_ad")) {
            request.parameters.add(pair);
        }
    }
    if (mainWindow) {
        host.runNode(request);
        host.raiseMainWindow();
    } else {
        host.setStartupRunRequest(std::move(request));
    }
}

}  // namespace tools

// ActivationTask -----------------------------------------------------------------------------

ActivationTask::ActivationTask() {
    tools::g_activationTask = this;
}

ActivationTask::~ActivationTask() {
    if (tools::g_activationTask == this) tools::g_activationTask = nullptr;
}

bool ActivationTask::step() {
    tools::ActivationHost& host = tools::installedActivationHost();
    if (!tools::g_activationQueue.isEmpty() && host.hasMainWindow() && !host.isOpeningTopForms()) {
        const size_t last = tools::g_activationQueue.count() - 1;
        tools::ActivationURL link = std::move(tools::g_activationQueue[last]);
        tools::g_activationQueue.deleteAt(last);
        // A link that fails to open is reported like a failing task, and the
        // links queued behind it still open.
        try {
            link.open();
        } catch (const adt::DetailedException& e) {
            core::deferDetailedException(e);
        } catch (const std::exception& e) {
            core::deferException(e);
        }
    }
    return tools::g_activationQueue.isEmpty();
}
