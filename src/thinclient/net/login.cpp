#include "net/login.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "common/kerberos_client.h"
#include "common/md5.h"
#include "core/core_tasks.h"
#include "core/id_generator.h"
#include "core/node_locks.h"
#include "core/request_codes.h"
#include "core/request_queue.h"
#include "net/launch_helpers.h"
#include "net/server_connection.h"
#include "putty/login.h"

namespace net {

namespace {

void logInfo(const char* text) {
    adt::WriteLog(adt::LogInfo, text);
}

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || static_cast<unsigned char>(c) >= 0xC0;
}

bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0xC0;
}

bool fileExists(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Secrets are wiped once used.
void wipe(void* data, size_t size) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(data);
    while (size--) *p++ = 0;
}

void appendVersion(adt::StringBuffer& text, const uint32_t numbers[4]) {
    text.AppendFormat("%u.%u.%u.%u", numbers[0], numbers[1], numbers[2], numbers[3]);
}

void rebuildProgramVersionText() {
    adt::StringBuffer text;
    text.Append("win").Append(" v");
    appendVersion(text, clientVersion.numbers);
    if (serverVersion.numbers[0] || serverVersion.numbers[1] || serverVersion.numbers[2]) {
        text.Append('/');
        appendVersion(text, serverVersion.numbers);
    }
    programVersionText = text.ToString();
}

}  // namespace

double loginUserId = 0;
uint32_t serverVersionWord = 0;
bool serverCapabilityA = false;
bool serverCapabilityB = false;
bool releaseHeldWhenIdle = false;
adt::LongString currentDatabaseName;
double agentId = 0;
adt::LongString domainTargetService;
adt::LongString keptNoticeText;
bool loginFailedMark = false;
uint32_t loginCount = 0;
VersionRecord clientVersion;
adt::LongString programVersionText;

ParsedAddress parseAddressText(const adt::LongString& text) {
    ParsedAddress out;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end && !isHostChar(*p)) ++p;
    const char* host = p;
    while (p < end && isHostChar(*p)) ++p;
    if (p == host) return out;
    out.found = true;
    out.host = adt::LongString(host, int(p - host));
    out.hostWithPort = out.host;
    while (p < end && *p != ':' && *p != '/') ++p;
    if (p < end && *p == '/') {
        out.path = adt::LongString(p + 1, int(end - p - 1));
        return out;
    }
    if (p < end && *p == ':') {
        while (p < end && !isAlnum(*p)) ++p;
        const char* port = p;
        while (p < end && isHostChar(*p)) ++p;
        if (p > port) {
            adt::StringBuffer hp;
            hp.Append(out.host).Append(':').Append(port, int(p - port));
            out.hostWithPort = hp.ToString();
        }
        while (p < end && *p != '/') ++p;
        if (p < end) out.path = adt::LongString(p + 1, int(end - p - 1));
    }
    return out;
}

void saltedLoginAnswer(const adt::LongString& name1251, const adt::LongString& password1251,
                       const adt::MemoryBuffer& salt, const adt::MemoryBuffer& challenge,
                       adt::MemoryBuffer& answer) {
    if (salt.Size() == 16 && challenge.Size() == 16) {
        uint8_t h[32];
        answer.SetSize(32);
        adt::saltedPasswordSha256(h, name1251.c_str(), password1251.c_str(), salt.Data());
        adt::challengeResponseSha256(answer.Data(), h, challenge.Data());
        wipe(h, sizeof h);
        return;
    }
    if (salt.Size() != 8 || challenge.Size() != 8)
        adt::TaggedReader::RaiseInvalidTagSize(22, 8, salt.Size());
    uint8_t h[16];
    answer.SetSize(16);
    adt::saltedPasswordMd5(h, name1251.c_str(), password1251.c_str(), salt.Data());
    adt::challengeResponseMd5(answer.Data(), h, challenge.Data());
    wipe(h, sizeof h);
}

adt::LongString keyFilePath(const adt::LongString& keysFolder, const adt::LongString& userName,
                            const adt::LongString& keyName, const adt::LongString& hostName) {
    adt::StringBuffer path;
    path.Append(keysFolder);
    if (!keysFolder.IsEmpty() && keysFolder[keysFolder.Length() - 1] != '/') path.Append('/');
    path.Append(keyName.IsEmpty() ? userName : keyName);
    // The host may come from a redirect of the server: only a plain host name
    // may become part of a file name.
    bool plainHost = !hostName.IsEmpty() && hostName != "." && hostName != "..";
    for (int i = 0; plainHost && i < hostName.Length(); ++i) plainHost = isHostChar(hostName[i]);
    if (plainHost) {
        adt::StringBuffer withHost;
        withHost.Append(path).Append('@').Append(hostName).Append(".ppk");
        if (fileExists(withHost.c_str())) return withHost.ToString();
    }
    path.Append(".ppk");
    return path.ToString();
}

bool signWithKeyFile(const adt::LongString& userName, const adt::LongString& keyName,
                     const adt::LongString& hostName, const uint8_t challenge[8], adt::MemoryBuffer& signature) {
    adt::LongString path = keyFilePath(connectionSettings().keysFolder, userName, keyName, hostName);
    if (!fileExists(path.c_str())) {
        adt::StringBuffer line;
        line.Append("Отсутствует сертификат: ").Append(path);
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        return false;
    }
    std::ifstream in(path.c_str(), std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        adt::StringBuffer line;
        line.Append("Невозможно открыть сертификат: ").Append(path);
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        return false;
    }
    signature.SetSize(kLoginAnswerLimit);
    int32_t length = -1;
    bool ok = adt::createEddsaSign(text.c_str(), challenge, signature.Data(), int32_t(kLoginAnswerLimit), &length);
    wipe(text.data(), text.size());
    if (!ok || length < 0) {
        signature.Data()[kLoginAnswerLimit - 1] = 0;
        const char* message = reinterpret_cast<const char*>(signature.Data());
        if (*message) {
            adt::StringBuffer line;
            line.Append("createEddsaSign: ").Append(message);
            adt::WriteLog(adt::LogErrorLevel, line.c_str());
        }
        signature.SetSize(0);
        return false;
    }
    signature.SetSize(uint32_t(length));
    return true;
}

LoginMethods chosenLoginMethods(const adt::LongString& userName, const adt::LongString& keyName,
                                bool keyNamed, bool passwordGiven) {
    LoginMethods m;
    m.key = keyNamed || !passwordGiven;
    m.password = passwordGiven || !keyNamed;
    m.keyName = keyName.IsEmpty() ? userName : keyName;
    return m;
}

LoginMethods chosenLoginMethods(const adt::LongString& typedUserName, const adt::LongString& password,
                                const adt::LongString& key) {
    adt::LongString user = typedUserName;
    adt::LongString named;
    bool slash = false;
    if (const char* at = std::strchr(typedUserName.c_str(), '/')) {
        slash = true;
        user = adt::LongString(typedUserName.c_str(), int(at - typedUserName.c_str()));
        named = adt::LongString(at + 1);
        if (named == user) named = adt::LongString();
    }
    if (named.IsEmpty()) named = key;
    return chosenLoginMethods(user, named, slash || !named.IsEmpty(), !password.IsEmpty());
}

adt::LongString loginMethodsText(const LoginMethods& methods) {
    adt::StringBuffer text;
    if (methods.key) text.Append("по ключу «").Append(methods.keyName).Append("»");
    if (methods.key && methods.password) text.Append(" или ");
    if (methods.password) text.Append("по паролю");
    return text.ToString();
}

adt::LongString shortestDecimal(double value) {
    char text[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return adt::LongString(text);
}

// ServerConnection: the login --------------------------------------------------

void ServerConnection::setLoginParameters(const LoginParameters& p) {
    ++loginCount;
    setState(CS_DISCONNECTED);
    ParsedAddress address = parseAddressText(adt::Utf8ToAnsiLongString(p.address));
    connectionSettings().serverHostName = adt::AnsiToUtf8LongString(address.host);
    addressText = adt::AnsiToUtf8LongString(address.hostWithPort);
    currentDatabaseName = p.database;
    databaseName = currentDatabaseName;
    userName = p.user;
    password = p.password;
    proxyAddress = p.proxyAddress;
    proxyUser = p.proxyUser;
    proxyPassword = p.proxyPassword;
    keyName = adt::LongString();
    keyNamed = false;
    loginFlags = p.flags;
    compressionAccepted = false;
    capabilityRequest = (p.flags & LOGIN_FLAG_CAPABILITY) != 0;
    webPort = 0;
    webHttps = false;
    byteFlag = 0;
    byteFlagMark = false;
    _tlsByOption = connectionSettings().tlsRequired;
    clientVersion = p.clientVersion;
    for (int i = 0; i < 4; ++i) connectionSettings().clientVersion[i] = p.clientVersion.numbers[i];
    rebuildProgramVersionText();
    setState(CS_RECONNECT);
}

void ServerConnection::loginStep() {
    ConnectionStepVars& v = *stepVars;
    if (!v.reader.hasBufferedBytes() && !stream.waitForRead(200)) return;
    uint8_t tag = v.reader.NextTag();
    if (tag == 0) {
        adt::SleepIdle(50);
        setState(CS_CONNECTING);
        stream.createSocket(connectionSettings().nagleOff);
        stream.SetTimeout(kSetupReceiveTimeout);
        v.reader.reset();
        v.writer.discardBuffered();
        logConnectTime("TagEOF received. Reconnecting", core::currentTicks() - v.startedAt);
        v.step = 0;
        return;
    }
    lastActivity = core::currentTicks();
    if (tag == tagDomainToken) {
        domainLoginContinue(v);
        return;
    }
    v.reader.TagBack();
    handleLoginItem(v);
}

void ServerConnection::handleLoginItem(ConnectionStepVars& v) {
    LoginItem item;
    uint8_t tag = readLoginItem(v.reader, item);
    adt::StringBuffer line;
    switch (tag) {
        case tagWebHttps:
            webHttps = true;
            break;
        case tagLoginOk:
            loginSucceeded(v, item);
            break;
        case tagLoginFailed:
            loginFailed(item.text);
            break;
        case tagErrorText:
            setError(item.text, nullptr, int32_t(lastServerErrorCode));
            logConnectTime("TagError", core::currentTicks() - v.startedAt);
            adt::WriteLog(adt::LogErrorLevel, adt::AppendLogSafe(line, item.text).c_str());
            break;
        case tagRedirectPort:
            port = uint16_t(item.number & 0xFFFF);
            line.Append("connectToServer: Redirecting to port ").Append(unsigned(port));
            logInfo(line.c_str());
            redirect(v, "Redirecting");
            setState(CS_CONNECTING);
            break;
        case tagRedirectHost: {
            adt::AppendLogSafe(line.Append("connectToServer: Redirecting to "), item.text);
            logInfo(line.c_str());
            const char* text = item.text.c_str();
            if (const char* slash = std::strchr(text, '/')) {
                if (slash > text) workingAddress = adt::LongString(text, int(slash - text));
                workingDatabase = adt::LongString(slash + 1);
            } else {
                workingAddress = item.text;
            }
            parseAddress();
            redirect(v, "Redirecting");
            setState(CS_CONNECTING);
            break;
        }
        case tagSalt:
            logInfo("connectToServer: Salt authentication");
            saltedAnswer(v, adt::Utf8ToAnsiLongString(userName), item);
            break;
        case tagSaltedName:
            saltedAnswer(v, item.text, item);
            break;
        case tagCapabilities:
            line.Append("connectToServer: Received agent caps(").Append(unsigned(item.number)).Append(")");
            logInfo(line.c_str());
            compressionAccepted = (item.number & 1) != 0;
            break;
        case tagDomainLoginStart:
            domainLoginStart(v, item);
            break;
        case tagKeyChallenge:
            keyFileLogin(v, item);
            break;
        case tagWebPort:
            webPort = item.webPort;
            webHttps = false;
            break;
        case tagServerIdText:
            serverIdText = item.text;
            break;
        case tagServerText:
            serverText = item.text;
            break;
        case tagDatabaseInstance:
            currentDatabaseName = item.text;
            break;
        case tagUpdateInfo:
            updateBlock = static_cast<adt::MemoryBuffer&&>(item.data);
            updateBlockPresent = true;
            break;
        case tagVersion:
            applyServerVersion(item.version);
            break;
        case tagPasswordChangeDemanded:
            passwordChangeDemanded = true;
            break;
        case tagUpdateFlags:
            updateFlags = item.number;
            break;
        case tagIdTemplate:
            line.Append("connectToServer: Received agent idtemplate(id:").Append(item.firstId);
            line.Append(",max:").Append(unsigned(item.maxCount)).Append(")");
            logInfo(line.c_str());
            tools::setIdTemplateGenerator(1, int(item.maxCount), item.firstId);
            break;
        case tagServerSettings:
            webHost = hostName;
            serverSettings = item.settings;
            if (item.settings.hasWebHost) webHost = item.settings.webHost;
            break;
        case tagSessionId:
            sessionId = item.value;
            break;
        case tagErrorCode:
            lastServerErrorCode = item.number;
            break;
        case tagByteFlag:
            byteFlagMark = true;
            byteFlag = item.byteFlag;
            break;
        case tagLogText:
            adt::WriteLog(adt::LogInfo, adt::AppendLogSafe(line, item.text).c_str());
            break;
        case tagLaunchConfig:
            launchBlock = static_cast<adt::MemoryBuffer&&>(item.data);
            break;
        case tagApplicationPicture:
            applicationPicture = static_cast<adt::MemoryBuffer&&>(item.data);
            break;
        case tagClientAddress:
            clientAddressText = item.text;
            break;
        case tagSessionFlags:
            if (item.number & 1) {
                persistentSession = true;
                core::holdRequests = (item.number & 2) != 0;
                releaseHeldWhenIdle = (item.number & 4) != 0;
            }
            connectionSettings().tlsRequired = (item.number & 8) != 0 || _tlsByOption;
            break;
        case tagAgentId:
            agentId = item.value;
            line.Append("ConnectToServer: ApplicationID '").Append(item.value);
            logInfo(line.c_str());
            break;
        case tagNotice:
            switch (item.number) {
                case noticeKeepText:
                    keptNoticeText = item.text;
                    break;
                case noticeTargetService:
                    domainTargetService = item.text;
                    setServerAuthenticationKind(2);
                    break;
                case noticeReconnectTls:
                    logInfo("connectToServer: Reconnecting with TLS ");
                    connectionSettings().tlsRequired = true;
                    redirect(v, "Redirecting");
                    break;
                case noticeAnonymous:
                    anonymousUser = true;
                    break;
                case noticeSessionInitFailed:
                    adt::WriteLog(adt::LogErrorLevel, "Persistent session Init failed");
                    break;
                case noticeSessionExpired:
                    logInfo("Persistent session has expired");
                    break;
                case noticeServerVersionText:
                    serverVersion.text = item.text;
                    break;
                default:
                    break;
            }
            break;
        case tagTimeZone:
            serverTimeZoneKnown = true;
            serverTimeZoneText = formatUtcOffset(item.offset);
            if (!connectionSettings().sendTimeZone) clientTimeZoneText = serverTimeZoneText;
            line.Append("Client time zone: ").Append(clientTimeZoneText);
            logInfo(line.c_str());
            line.Clear();
            line.Append("Server time zone: ").Append(serverTimeZoneText);
            logInfo(line.c_str());
            break;
        default:
            break;
    }
}

void ServerConnection::applyServerVersion(const uint32_t numbers[4]) {
    for (int i = 0; i < 4; ++i) serverVersion.numbers[i] = numbers[i];
    rebuildProgramVersionText();
    serverVersionWord = core::packVersion(numbers[0], numbers[1], numbers[2]);
    serverCapabilityA = serverVersionWord >= core::packVersion(5, 1, 75) ||
                        (serverVersionWord >= core::packVersion(5, 0, 240) &&
                         serverVersionWord < core::packVersion(5, 1, 0));
    serverCapabilityB = serverVersionWord >= core::packVersion(5, 2, 500);
}

void ServerConnection::redirect(ConnectionStepVars& v, const char* event) {
    stream.createSocket(connectionSettings().nagleOff);
    stream.SetTimeout(kSetupReceiveTimeout);
    v.reader.reset();
    v.writer.discardBuffered();
    logConnectTime(event, core::currentTicks() - v.startedAt);
    v.step = 0;
}

void ServerConnection::loginSucceeded(ConnectionStepVars& v, const LoginItem& item) {
    connectionNumber = item.connectionNumber;
    serverUserName = item.userName;
    loginUserId = item.loginUserId;
    setState(CS_CONNECTED);
    logConnectTime("LoginOK", core::currentTicks() - v.startedAt);
    stream.SetTimeout(adt::Socket::kNoTimeout);
    adt::StringBuffer line;
    line.Append("connectToServer: LoginUserID ").Append(loginUserId);
    line.Append(" SessionID ").Append(sessionId);
    logInfo(line.c_str());
    // The sending and receiving sides own the stream from here on: whatever
    // the conversation read ahead is theirs, and what an earlier link left
    // behind is dropped, so nothing is lost or sent twice.
    receiving.takeOver(v.reader);
    sending.discardBuffered();
    stepVars.reset();
    ++successfulLogins;
    failedLogins = 0;
    core::relockHeldNodes();
    ConnectionServices& services = connectionServices();
    if (services.firstLoginTask) {
        if (core::NetTask* task = services.firstLoginTask()) addTask(task);
    }
    if (services.afterLogin) services.afterLogin();
}

void ServerConnection::saltedAnswer(ConnectionStepVars& v, const adt::LongString& name1251,
                                    const LoginItem& item) {
    if (!loginMethods().password) {
        refuseLoginMethod(v, "Сервер требует вход по паролю, а выбран вход ");
        return;
    }
    adt::LongString password1251 = adt::Utf8ToAnsiLongString(password);
    adt::MemoryBuffer answer;
    saltedLoginAnswer(name1251, password1251, item.salt, item.challenge, answer);
    putLoginAnswer(v.writer, answer.Data(), answer.Size());
    wipe(answer.Data(), answer.Size());
    wipe(const_cast<char*>(password1251.c_str()), size_t(password1251.Length()));
    putEndOfAnswer(v.writer);
    v.writer.Flush();
}

void ServerConnection::domainLoginStart(ConnectionStepVars& v, const LoginItem&) {
    adt::WriteLog(adt::LogInfo, v.adText);
    try {
        if (!v.authClient) {
            ConnectionServices& services = connectionServices();
            v.authClient.reset(services.makeAuthenticationClient ? services.makeAuthenticationClient()
                                                                 : createAuthenticationClient());
            v.authClient->SetTargetName(domainTargetService.c_str());
        }
        const adt::LongString& domain = core::launchSettings().domainName;
        if (loginFlags & LOGIN_FLAG_DOMAIN_CREDENTIALS)
            v.authClient->AcquireLogonCredentials(userName.c_str(), domain.c_str());
        else
            v.authClient->AcquireCredentials(userName.c_str(), domain.c_str(), password.c_str());
        uint32_t before = v.writer.BufferedSize();
        if (v.authClient->WriteToken(v.writer) && v.writer.BufferedSize() > before) {
            v.writer.Flush();
            return;
        }
    } catch (const std::exception& e) {
        putGiveUpLogin(v.writer);
        v.writer.Flush();
        loginFailed(e);
        return;
    }
    giveUpDomainLogin(v);
}

void ServerConnection::domainLoginContinue(ConnectionStepVars& v) {
    if (!v.authClient) {
        v.reader.SkipTag();
        giveUpDomainLogin(v);
        return;
    }
    try {
        uint32_t before = v.writer.BufferedSize();
        if (v.authClient->ReadToken(v.reader) && v.authClient->WriteToken(v.writer)) {
            if (v.writer.BufferedSize() > before) v.writer.Flush();
            return;
        }
    } catch (const std::exception& e) {
        putGiveUpLogin(v.writer);
        v.writer.Flush();
        loginFailed(e);
        return;
    }
    giveUpDomainLogin(v);
}

void ServerConnection::giveUpDomainLogin(ConnectionStepVars& v) {
    putGiveUpLogin(v.writer);
    v.writer.Flush();
    // The attempt ends as a failed login: left in the handshake without its
    // step state, nothing would ever read the stream again.
    loginFailed();
}

void ServerConnection::keyFileLogin(ConnectionStepVars& v, const LoginItem& item) {
    if (!loginMethods().key) {
        refuseLoginMethod(v, "Сервер требует вход по ключу авторизации, а выбран вход ");
        return;
    }
    adt::MemoryBuffer signature;
    if (signWithKeyFile(userName, keyName, hostName, item.data.Data(), signature)) {
        putKeySignature(v.writer, signature.Data(), signature.Size());
        v.writer.Flush();
        return;
    }
    putGiveUpLogin(v.writer);
    v.writer.Flush();
    loginFailed();
}

void ServerConnection::refuseLoginMethod(ConnectionStepVars& v, const char* text) {
    putGiveUpLogin(v.writer);
    v.writer.Flush();
    adt::LongString message(text);
    message += loginMethodsText(loginMethods());
    loginFailed(message);
}

void ServerConnection::loginFailedCommon(const char* logText) {
    ++failedLogins;
    errorCode = kErrorLoginFailed;
    setState(CS_ERROR);
    if (stepVars) logConnectTime("LoginFailed", core::currentTicks() - stepVars->startedAt);
    adt::StringBuffer line;
    adt::AppendLogSafe(line.Append("Ошибка авторизации: "), logText);
    adt::AppendLogSafe(line.Append("["), stepVars ? stepVars->text : adt::LongString()).Append("]");
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
    loginFailedMark = true;
}

void ServerConnection::loginFailed(const adt::LongString& serverText) {
    errorText = serverText;
    errorDetails = adt::LongString();
    loginFailedCommon(serverText.c_str());
}

void ServerConnection::loginFailed(const std::exception& e) {
    errorText = "Неверное имя пользователя или неправильный пароль";
    errorDetails = adt::LongString(e.what());
    loginFailedCommon(e.what());
}

void ServerConnection::loginFailed() {
    errorText = "Неверное имя пользователя или неправильный пароль";
    errorDetails = adt::LongString();
    loginFailedCommon("Неверное имя пользователя или неправильный пароль ");
}

bool ServerConnection::httpOpenNode(const adt::LongString& key, bool ticket, bool external,
                                    const adt::LongString& extra, double nodeId) {
    if (connectionState != CS_CONNECTED) return false;
    if (webPort == 0) {
        core::deferError("Для открытия узла необходимо настроить http-port сервера.");
        return false;
    }
    ConnectionServices& services = connectionServices();
    if (ticket) {
        if (!services.ticketTask) return false;
        if (core::NetTask* task = services.ticketTask(key, external, extra, nodeId)) addTask(task);
        return true;
    }
    adt::StringBuffer address;
    address.Append(webHttps ? "https:" : "http:").Append("//").Append(webHost).Append(':');
    address.Append(unsigned(webPort)).Append("/openNode/").Append(shortestDecimal(nodeId));
    if (!key.IsEmpty()) {
        address.Append("/?k=").Append(key);
        if (!extra.IsEmpty()) address.Append('&').Append(extra);
    } else {
        address.Append('/');
    }
    // The log gets the address without its query: the key in it is a ticket.
    adt::StringBuffer line;
    const char* query = std::strchr(address.c_str(), '?');
    int logged = query ? static_cast<int>(query - address.c_str()) : address.Length();
    line.Append("HttpOpenNode: try to open the url - ");
    adt::AppendLogSafe(line, adt::StringView(address.c_str(), logged));
    logInfo(line.c_str());
    if (services.openUrl) services.openUrl(address.ToString(), external);
    return true;
}

}  // namespace net
