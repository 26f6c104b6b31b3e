#include "net/connection_setup.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "common/kerberos_client.h"
#include "core/id_generator.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "net/client_platform.h"
#include "net/http_probe.h"
#include "net/launch_helpers.h"
#include "net/login_items.h"
#include "platform/system_clock.h"

namespace net {

bool onlineFlag = false;
uint32_t stateChangeCount = 0;
adt::SocketAddress serverEndpoint;
adt::LongString clientAddressText;
uint64_t bytesSent = 0;
uint64_t bytesReceived = 0;
double sessionId = 0;
ServerVersion serverVersion;
bool serverTimeZoneKnown = false;
adt::LongString serverTimeZoneText;
adt::LongString clientTimeZoneText;

ConnectionSettings& connectionSettings() {
    static ConnectionSettings settings;
    return settings;
}

adt::LongString formatUtcOffset(int32_t seconds) {
    int64_t s = seconds;
    char sign = s < 0 ? '-' : '+';
    if (s < 0) s = -s;
    adt::StringBuffer text;
    text.AppendFormat("%c%02d:%02d", sign, int(s / 3600), int(s % 3600 / 60));
    return text.ToString();
}

// Reader and writer -------------------------------------------------------------

uint32_t LoggableStreamTaggedReader::Read(void* buffer, uint32_t size) {
    uint32_t n = adt::StreamTaggedReader::Read(buffer, size);
    bytesReceived += n;
    return n;
}

void LoggableStreamTaggedReader::NextInput() {
    adt::StreamTaggedReader::NextInput();
    bytesReceived += next_input_size;
}

void LoggableStreamTaggedReader::handOverTo(LoggableStreamTaggedReader& other) {
    ADT_ASSERT_TEXT(!tag_ready, "!tag_ready");
    other.ResetState();
    other._carried.Assign(next_input, next_input_size);
    other.next_input = other._carried.Data();
    other.next_input_size = other._carried.Size();
    ResetState();
}

void LoggableStreamTaggedWriter::Write(const void* data, uint32_t size) {
    adt::StreamTaggedWriter::Write(data, size);
    bytesSent += size;
}

void LoggableStreamTaggedWriter::WriteVector(const adt::IOVector* vector, int vector_len) {
    adt::StreamTaggedWriter::WriteVector(vector, vector_len);
    for (int i = 0; i < vector_len; ++i) bytesSent += vector[i].size;
}

ConnectionStepVars::ConnectionStepVars(ClientSocketStream& stream) : reader(&stream), writer(&stream) {
    writer.SetBufferSize(32768);
}

ConnectionStepVars::~ConnectionStepVars() {
    // Whatever an ended attempt left unsent is dropped, never written to a
    // socket that may belong to the next attempt.
    writer.discardBuffered();
}

// Connection --------------------------------------------------------------------

namespace {

void logSetupInfo(const char* text) {
    adt::WriteLog(adt::LogInfo, text);
}

}  // namespace

ConnectionSetup::ConnectionSetup() = default;

ConnectionSetup::~ConnectionSetup() {
    stepVars.reset();
}

void ConnectionSetup::setState(int32_t state) {
    ++stateChangeCount;
    connectionState = state;
    onlineFlag = state == CS_CONNECTED;
    if (onlineFlag) _lastFailureLogged = adt::LongString();
}

void ConnectionSetup::setError(const adt::LongString& text, const adt::LongString* details, int32_t code) {
    onlineFlag = false;
    errorText = text;
    errorDetails = details ? *details : adt::LongString();
    errorCode = code;
    ++stateChangeCount;
    connectionState = CS_ERROR;
}

void ConnectionSetup::reportException(const std::exception& e) {
    adt::LongString details;
    if (auto* d = dynamic_cast<const adt::DetailedException*>(&e)) {
        adt::StringBuffer b;
        for (const adt::LongString* part : {&d->part2(), &d->part3()})
            if (!part->IsEmpty()) b.Append("\n").Append(*part);
        details = b.ToString();
        setError(d->part1(), &details, kErrorException);
        return;
    }
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        setError("Недостаточно памяти для выполнения операции", &details, kErrorException);
        return;
    }
    setError(adt::LongString(e.what()), &details, kErrorException);
}

void ConnectionSetup::getLastError(adt::LongString& text, adt::LongString& details, int32_t& code) const {
    text = errorText;
    details = errorDetails;
    code = errorCode;
}

bool ConnectionSetup::isKilledByServer() const {
    return killedByServer || (successfulLogins != 0 && failedLogins > 5);
}

void ConnectionSetup::shutdownSocket() {
    ++stateChangeCount;
    connectionState = CS_DISCONNECTED;
    onlineFlag = false;
    if (!stream.IsOpen()) return;
    try {
        stream.freeTls();
        stream.Shutdown();
    } catch (const std::exception& e) {
        adt::WriteLog(adt::LogErrorLevel, e.what());
    }
}

void ConnectionSetup::logConnectTime(const char* event, uint32_t milliseconds) {
    adt::StringBuffer text;
    text.Append("connectToServer: ").Append(event).Append(" (connection time: ");
    text.AppendFormat("%u.%03usec)", milliseconds / 1000, milliseconds % 1000);
    logSetupInfo(text.c_str());
}

void ConnectionSetup::parseAddress() {
    ConnectionSettings& settings = connectionSettings();
    const char* text = workingAddress.c_str();
    if (const char* colon = std::strchr(text, ':')) {
        hostName = adt::LongString(text, int(colon - text));
        long number = std::strtol(colon + 1, nullptr, 10);
        // A number beyond the port range names no port of this server.
        port = number > 0 && number <= 65535 ? uint16_t(number) : settings.defaultServerPort;
    } else {
        hostName = workingAddress;
        port = settings.defaultServerPort;
    }
    if (const char* slash = std::strchr(userName.c_str(), '/')) {
        adt::LongString user(userName.c_str(), int(slash - userName.c_str()));
        keyName = adt::LongString(slash + 1);
        userName = user;
        if (keyName == userName) keyName = adt::LongString();
        keyNamed = true;
    }
    if (keyName.IsEmpty()) keyName = settings.authorizationKeyName;
    if (!keyName.IsEmpty()) keyNamed = true;
}

LoginMethods ConnectionSetup::loginMethods() const {
    return chosenLoginMethods(userName, keyName, keyNamed, !password.IsEmpty());
}

void ConnectionSetup::resolveAddress(adt::SocketAddress& address) {
    ConnectionSettings& settings = connectionSettings();
    if (!proxyAddress.IsEmpty()) {
        adt::GetSocketAddress(proxyAddress.c_str(), &address);
        if (address.port == 0) address.port = kDefaultProxyPort;
        return;
    }
    if (!settings.wsPath.IsEmpty()) {
        const char* given = addressText.c_str();
        const char* colon = std::strchr(given, ':');
        adt::StringBuffer text;
        text.Append(given, colon ? int(colon - given) : addressText.Length());
        if (settings.wsPath[0] != '/') text.Append('/');
        text.Append(settings.wsPath);
        workingAddress = text.ToString();
        adt::GetSocketAddress(workingAddress.c_str(), &address);
    } else {
        adt::GetSocketAddress(workingAddress.c_str(), &address);
    }
    address.port = port;
}

adt::LongString ConnectionSetup::describeEndpoint(const adt::SocketAddress& address) const {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address.address);
    adt::StringBuffer text;
    text.Append(userName).Append('@');
    text.AppendFormat("%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    text.Append('[').Append(workingAddress).Append(']').Append(':').Append(unsigned(port));
    text.Append('/').Append(workingDatabase);
    return text.ToString();
}

const char* ConnectionSetup::tlsHostName() const {
    const adt::LongString& named = connectionSettings().serverHostName;
    return named.IsEmpty() ? hostName.c_str() : named.c_str();
}

void ConnectionSetup::setupStep() {
    try {
        if (stepVars && (connectionState == CS_ERROR || connectionState == CS_CONNECTED ||
                         connectionState == CS_DISCONNECTED)) {
            stepVars.reset();
            return;
        }
        if (connectionState == CS_RECONNECT)
            stepVars.reset();
        else if (!stepVars)
            return;
        connectToServer();
    } catch (const std::exception& e) {
        adt::LongString text = logStepFailure(e);
        if (stepVars) setError(text, nullptr, kErrorConnect);
    }
}

adt::LongString ConnectionSetup::logStepFailure(const std::exception& e) {
    adt::StringBuffer line;
    const char* what =
        dynamic_cast<const std::bad_alloc*>(&e) ? "Недостаточно памяти для выполнения операции" : e.what();
    line.Append("Network Error: ").Append(what);
    adt::StringBuffer full;
    full.Append(line);
    if (what && *what) full.Append("\n");
    const int32_t withoutStack = full.Length();
    adt::AppendExceptionCallStack(e, full, "Callstack:");
    const bool stackAdded = full.Length() > withoutStack;
    const adt::LongString text = line.ToString();
    if (stackAdded && text != _lastFailureLogged) {
        _lastFailureLogged = text;
        adt::WriteLog(adt::LogErrorLevel, full.c_str());
    } else {
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
    }
    return stackAdded ? full.ToString() : text;
}

void ConnectionSetup::startAttempt() {
    clearSessionState();
    core::connectPossible = true;
    errorText = adt::LongString();
    errorDetails = adt::LongString();
    errorCode = 0;
    core::holdRequests = false;
    tools::setIdTemplateGenerator(0, 0, 0.0);
    workingAddress = addressText;
    workingDatabase = databaseName;
    if (receivingBusy()) {
        logSetupInfo("connectToServer: _receivingTask->isWorking");
        return;
    }
    if (isKilledByServer()) {
        logSetupInfo("connectToServer: isKilledByServer");
        shutdownSocket();
        return;
    }
    setState(CS_STARTING);
    stream.createSocket(connectionSettings().nagleOff);
    stream.SetTimeout(kSetupReceiveTimeout);
    stopped = false;
    setState(CS_CONNECTING);
    // Credentials a proxy asked for belong to one attempt: a Digest answer
    // is good for one nonce only.
    proxyAuth.clear();
    parseAddress();
    stepVars = new ConnectionStepVars(stream);
}

void ConnectionSetup::connectToServer() {
    if (!stepVars) {
        startAttempt();
        return;
    }
    switch (stepVars->step) {
        case 0:
            stepProbe();
            break;
        case 1:
            stepVars->step = 2;
            stepConnect();
            break;
        case 2:
            stepConnect();
            break;
        case 3:
            stepConnected();
            break;
        case 4:
            stepClientPrelude();
            break;
        case 5:
            stepAgentPrelude();
            break;
        default:
            loginStep();
            break;
    }
}

void ConnectionSetup::stepProbe() {
    ConnectionSettings& settings = connectionSettings();
    if (settings.httpLinkPort != 0 && settings.wsPath.IsEmpty()) {
        uint16_t learned = 0;
        adt::LongString error;
        // The web side is asked on the host alone, without the client port.
        int result = core::probeServerPort(hostName, settings.httpLinkPort, learned, error);
        if (result == core::kProbeRunning) return;
        if (result == core::kProbeLearned) {
            port = learned;
            settings.httpPortOption = 0;
        } else {
            adt::WriteLog(adt::LogErrorLevel, error);
        }
    }
    stepVars->step = 2;
    stepConnect();
}

void ConnectionSetup::connectFailed(const adt::SocketException& e) {
    logConnectTime("Connection failed", core::currentTicks() - stepVars->startedAt);
    adt::StringBuffer message;
    message.Append("Невозможно установить соединение с сервером ").Append(workingAddress);
    adt::LongString text = message.ToString();
    adt::LongString details(e.what());
    setError(text, &details, kErrorConnect);
    stepVars.reset();
    throw adt::SocketException(text.c_str(), 0);
}

void ConnectionSetup::failQueuedRequests(const adt::LongString& text) {
    for (core::RequestQueue* list : {&core::sendList(), &core::waitList()}) {
        while (core::Request* r = list->popFront()) {
            core::appendText(r->errorMessage, text.c_str());
            r->changeState(core::ERROR_RESULT);
        }
    }
}

void ConnectionSetup::stepConnect() {
    ConnectionStepVars& v = *stepVars;
    try {
        resolveAddress(v.address);
    } catch (const adt::HostNotFoundSocketException&) {
        adt::StringBuffer message;
        message.Append("Сервер по адресу \"").Append(proxyAddress.IsEmpty() ? workingAddress : proxyAddress);
        message.Append("\" не найден");
        setError(message.ToString(), nullptr, kErrorServerNotFound);
        return;
    } catch (const std::exception& e) {
        reportException(e);
        return;
    }
    v.text = describeEndpoint(v.address);
    adt::StringBuffer line;
    adt::AppendLogSafe(line.Append("connectToServer: Connecting to: "), v.text);
    logSetupInfo(line.c_str());
    v.startedAt = v.connectTime = v.lastStepAt = core::currentTicks();
    ++connectAttempts;
    ++v.attempts;
    if (v.attempts > kMaxConnectsPerAttempt) {
        core::connectPossible = false;
        adt::WriteLog(adt::LogWarning, "connectToServer: Reconnect limit reached");
        adt::StringBuffer text;
        text.Append("Подключение к серверу невозможно").Append('[').Append(v.text).Append(']');
        v.text = text.ToString();
        adt::LongString failure = v.text;
        setError(failure, nullptr, kErrorAttemptLimit);
        failQueuedRequests(failure);
        stepVars.reset();
        return;
    }
    core::resendAll();
    serverEndpoint = adt::SocketAddress();
    // Through a proxy, TLS starts once the tunnel is open.
    bool tlsNow = connectionSettings().tlsRequired && proxyAddress.IsEmpty();
    try {
        stream.connect(v.address, tlsNow, tlsHostName());
    } catch (const adt::SocketException& e) {
        connectFailed(e);
    }
    v.step = 3;
}

void ConnectionSetup::restartSocket() {
    stream.createSocket(connectionSettings().nagleOff);
    stream.SetTimeout(kSetupReceiveTimeout);
    stepVars->reader.reset();
    stepVars->writer.discardBuffered();
}

void ConnectionSetup::stepConnected() {
    ConnectionStepVars& v = *stepVars;
    try {
        if (!stream.WaitForConnect()) return;
        stream.GetRemoteEndPoint(&serverEndpoint);
        adt::SocketAddress local;
        stream.GetLocalEndPoint(&local);
        clientAddressText = adt::HostAddressText(local.address);
    } catch (const adt::SocketException& e) {
        connectFailed(e);
    }
    v.connectTime = core::currentTicks() - v.startedAt;
    if (proxyAddress.IsEmpty()) {
        setState(CS_HANDSHAKE);
        v.step = 4;
        return;
    }
    setState(CS_PROXY);
    if (proxyConnect()) {
        if (connectionSettings().tlsRequired) stream.startTls(tlsHostName());
        setState(CS_HANDSHAKE);
        v.step = 4;
        return;
    }
    if (connectionState == CS_ERROR) {
        adt::WriteLog(adt::LogErrorLevel, "connectToServer: Proxy connect conn_state == CS_ERROR");
        stepVars.reset();
        return;
    }
    restartSocket();
    logSetupInfo("connectToServer: Additional proxy request");
    v.step = 2;
}

bool ConnectionSetup::proxyConnect() {
    // Only a Digest answer with a quality of protection carries a client nonce.
    bool nonce = proxyAuth.kind == PROXY_AUTH_DIGEST && !proxyAuth.qop.IsEmpty();
    adt::LongString request = proxyConnectRequest(hostName, port, proxyUser, proxyPassword, proxyAuth,
                                                  nonce ? makeClientNonce() : adt::LongString());
    stream.Write(request.c_str(), uint32_t(request.Length()));
    adt::LongString answer = readProxyResponse(stream);
    int status = proxyStatus(answer);
    if (status == 407 && !proxyUser.IsEmpty() && proxyAuth.kind == PROXY_AUTH_NONE) {
        parseProxyAuthenticate(answer, proxyAuth);
        return false;
    }
    if (status == 200) return true;
    adt::StringBuffer message;
    message.Append("Ошибка при подключении к прокси-серверу.\n").Append(proxyStatusLine(answer));
    adt::LongString empty;
    setError(message.ToString(), &empty, kErrorConnect);
    return false;
}

void ConnectionSetup::stepClientPrelude() {
    ConnectionStepVars& v = *stepVars;
    ConnectionSettings& settings = connectionSettings();
    clearUpdateOffer();
    if (!adt::WaitSocket(stream.GetHandle(), adt::WaitWrite, 10000)) return;
    serverTimeZoneKnown = false;
    serverTimeZoneText = adt::LongString();
    if (!settings.sendTimeZone) clientTimeZoneText = adt::LongString();
    v.authClient.reset();
    setServerAuthenticationKind(0);

    logSetupInfo("connectToServer: Sending client prelude");
    const core::LaunchSettings& launch = core::launchSettings();
    ClientPrelude p;
    p.protocolVersion = CLIENT_PROTOCOL_VERSION;
    p.connectionNumber = connectionNumber;
    p.sessionId = sessionId;
    p.hostName = hostName;
    p.userName = userName;
    p.keyName = keyName;
    applyLoginFlags(p, loginFlags, launch.osUserName);
    p.loginToken = settings.loginToken;
    p.computerName = launch.computerName;
    p.domainName = launch.domainName;
    p.effectiveUserId = settings.effectiveUserId;
    p.holdPending = !core::holdList().isEmpty();
    p.loginMethod = settings.loginToken.IsEmpty() ? 2 : 3;
    p.platform = kClientPlatform;
    p.architecture = kClientArchitecture;
    p.buildKind = settings.buildKind;
    for (int i = 0; i < 4; ++i) p.clientVersion[i] = settings.clientVersion[i];
    p.sendTimeZone = settings.sendTimeZone;
    p.utcOffset = -static_cast<int32_t>(tools::timeZoneBiasSeconds());
    p.databaseName = workingDatabase;
    // The prelude's two flushes leave in one send, so the second never waits
    // for the acknowledgement of the first (Nagle's rule, delayed ACKs).
    HeldWrites held(stream);
    writeClientPrelude(v.writer, p);
    held.send();
    if (p.sendTimeZone) clientTimeZoneText = formatUtcOffset(p.utcOffset);
    v.step = 5;
}

void ConnectionSetup::stepAgentPrelude() {
    ConnectionStepVars& v = *stepVars;
    if (!v.reader.hasBufferedBytes() && !stream.waitForRead(200)) return;
    logSetupInfo("connectToServer: Receiving agent prelude");
    adt::StringBuffer ad;
    ad.Append("connectToServer: Process AD authorization [user: '").Append(userName);
    ad.Append("' domain: '").Append(core::launchSettings().domainName).Append("']");
    v.adText = ad.ToString();
    uint32_t version;
    try {
        version = readAgentPrelude(v.reader);
    } catch (const adt::SocketException& e) {
        adt::StringBuffer text;
        text.Append(e.what()).Append("\n");
        adt::AppendExceptionCallStack(e, text, "Callstack:");
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
        restartSocket();
        v.step = 2;
        adt::SleepIdle(50);
        return;
    }
    if (version == CLIENT_PROTOCOL_VERSION) {
        for (uint32_t& n : serverVersion.numbers) n = 0;
        serverVersion.text = "r";
        // A domain login and a token login have their own way in.
        if (!(loginFlags & LOGIN_FLAG_DOMAIN_CREDENTIALS) && connectionSettings().loginToken.IsEmpty()) {
            adt::StringBuffer line;
            adt::AppendLogSafe(line.Append("connectToServer: Вход "), loginMethodsText(loginMethods()));
            logSetupInfo(line.c_str());
        }
        v.step = 6;
        return;
    }
    adt::StringBuffer message;
    message.Append("Несовпадение версий протокола взаимодействия клиента(")
        .Append(unsigned(CLIENT_PROTOCOL_VERSION));
    message.Append(") и сервера(").Append(unsigned(version)).Append(")");
    adt::WriteLog(adt::LogErrorLevel, message.c_str());
    setError(message.ToString(), nullptr, kErrorProtocolVersion);
    logConnectTime("Protocol version mismatch", core::currentTicks() - v.startedAt);
    stepVars.reset();
}

}  // namespace net
