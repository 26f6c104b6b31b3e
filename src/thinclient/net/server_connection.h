// The one link of the program to its server: set-up and login, then the
// receiving and sending sides and the network task list, stepped by the main
// loop's "Process network" stage; reconnection after a lost link with the
// requests resent or failed.
#pragma once

#include <cstdint>

#include "adt/adt_list.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/client_update_info.h"
#include "core/net_tasks.h"
#include "net/connection_setup.h"
#include "net/login.h"
#include "net/login_items.h"
#include "net/receiving_part.h"
#include "net/sending_part.h"

namespace core {
class Request;
}

namespace net {

// Program-wide values of the login.
extern double loginUserId;
extern uint32_t serverVersionWord;
extern bool serverCapabilityA;
extern bool serverCapabilityB;
extern bool releaseHeldWhenIdle;
extern adt::LongString currentDatabaseName;
extern double agentId;
extern adt::LongString domainTargetService;
extern adt::LongString keptNoticeText;
extern bool loginFailedMark;
extern uint32_t loginCount;
extern VersionRecord clientVersion;
// "win v<client>" and, once a server answered, "/<server>".
extern adt::LongString programVersionText;

constexpr uint32_t kLoginAnswerLimit = 1032;

// What the connection asks of the rest of the program around a login; each
// may stay null.
struct ConnectionServices {
    // Asked after every login for a task to submit; the first login of the
    // run gets the user's interface settings, later ones null (the factory
    // keeps the once-per-run mark).
    core::NetTask* (*firstLoginTask)() = nullptr;
    // After every login: the server's theme, the icon collections, the node
    // locks the user holds.
    void (*afterLogin)() = nullptr;
    // The ticket task of httpOpenNode; it calls httpOpenNode again.
    core::NetTask* (*ticketTask)(const adt::LongString& key, bool external, const adt::LongString& extra,
                                 double nodeId) = nullptr;
    // Opens an address in the web browser (externally: the system's one).
    void (*openUrl)(const adt::LongString& address, bool external) = nullptr;
    // Makes the domain login's authentication client.
    AuthenticationClient* (*makeAuthenticationClient)() = nullptr;
};
ConnectionServices& connectionServices();

// Whether a wait window exists; lost links are then mended at once.
bool waitWindowExists();

class ServerConnection : public ConnectionSetup {
public:
    ServerConnection();
    ~ServerConnection() override;

    // The connection of the program, or null.
    static ServerConnection* current();

    void setLoginParameters(const LoginParameters& parameters);
    // Starting or running: the main loop steps it.
    bool isIterating() const { return state == STARTING || state == RUNNING; }

    void iterationStep() override;
    void stop() override;
    void setState(int32_t state) override;
    void markKilled() { killedByServer = true; }
    void stopIO();
    void drain();
    // The connection owns the task from here on.
    void addTask(core::NetTask* task);
    void stepTasks();
    void sendNow();
    // After a lost link: fails what cannot be resent.
    void cleanupRequests();
    // text may be null.
    void failRequest(core::Request& request, const ResultHeader* header, const char* text);

    void loginFailed(const adt::LongString& serverText);
    void loginFailed(const std::exception& e);
    void loginFailed();

    bool httpOpenNode(const adt::LongString& key, bool ticket, bool external, const adt::LongString& extra,
                      double nodeId);

    void copyLaunchBlock(adt::MemoryBuffer& out) const { out = launchBlock; }
    // The oldest instant message, handed to the caller; null when none.
    ImMessage* takeMessage() { return messages.PopFront(); }

    // Login results and session data.
    adt::LongString serverUserName;
    uint32_t lastServerErrorCode = 0;
    bool compressionAccepted = false;
    bool capabilityRequest = false;
    bool webHttps = false;
    uint16_t webPort = 0;
    adt::LongString webHost;
    adt::LongString serverIdText;  // item 50
    adt::LongString serverText;    // item 51
    // The server demands a new password before work goes on (item 77);
    // cleared by every attempt and by a change the server took.
    bool passwordChangeDemanded = false;
    uint32_t updateFlags = 0;      // item 80
    bool byteFlagMark = false;     // item 104
    uint8_t byteFlag = 0;
    adt::MemoryBuffer updateBlock;  // item 62
    bool updateBlockPresent = false;
    // The update offer of this login, read from the block on first use;
    // a damaged block raises the reader's error to that first caller.
    const core::ClientUpdateInfo& clientUpdateInfo();
    adt::MemoryBuffer launchBlock;  // item 117
    // The application's picture from the login answer (item 25): the home
    // tab's icon and the start screen tile's; empty when none came.
    adt::MemoryBuffer applicationPicture;
    ServerSettings serverSettings;
    bool anonymousUser = false;
    bool persistentSession = false;
    bool idleCheck = false;

    SendingThread sending;
    ReceivingThread receiving;
    adt::LinkedList<ImMessage> messages;
    core::NetTaskList tasks;

protected:
    void loginStep() override;
    bool receivingBusy() override { return receiving.busy; }
    void clearSessionState() override;
    void clearUpdateOffer() override;

private:
    void handleLoginItem(ConnectionStepVars& v);
    void loginSucceeded(ConnectionStepVars& v, const LoginItem& item);
    void redirect(ConnectionStepVars& v, const char* event);
    void saltedAnswer(ConnectionStepVars& v, const adt::LongString& name1251, const LoginItem& item);
    void domainLoginStart(ConnectionStepVars& v, const LoginItem& item);
    void domainLoginContinue(ConnectionStepVars& v);
    void giveUpDomainLogin(ConnectionStepVars& v);
    void keyFileLogin(ConnectionStepVars& v, const LoginItem& item);
    // The server asked for a way of logging in the user did not choose: the
    // client gives the method up and the login fails with text and the ways
    // chosen.
    void refuseLoginMethod(ConnectionStepVars& v, const char* text);
    void loginFailedCommon(const char* logText);
    void applyServerVersion(const uint32_t numbers[4]);

    // The start-up option asked for TLS; the server does not switch it off.
    bool _tlsByOption = false;
    core::ClientUpdateInfo _updateInfo;
};

}  // namespace net
