// The change-password window: the checks before anything is sent, the
// rules that are still loading, the content of request 106 in both digest
// forms (judged by the loopback server's own digest), the change taken and
// refused over a real connection, and the window as drawn.
#include <catch2/catch.hpp>

#include <cctype>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "adt/adt_conv.h"
#include "core/core_tasks.h"
#include "core/request_task.h"
#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/input_group.h"
#include "log_capture.h"
#include "loopback/loopback_password.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "syswin/password_change_request.h"
#include "syswin/password_change_window.h"
#include "syswin/password_rules.h"
#include "syswin/password_session.h"
#include "test_helpers.h"

using namespace guitest;

namespace {

std::vector<uint8_t> contentBytes(const adt::MemoryBuffer& buffer) {
    const auto* data = static_cast<const uint8_t*>(buffer.Data());
    return std::vector<uint8_t>(data, data + buffer.Size());
}

// Rules whose loading the test finishes; the validator refuses passwords
// shorter than the minimum and records what it was given.
class TestPasswordRules : public gui::PasswordRulesSource {
public:
    TestPasswordRules() { gui::setPasswordRulesSource(this); }
    ~TestPasswordRules() override { gui::setPasswordRulesSource(nullptr); }

    int load(gui::ServerProps& props) override {
        ++loads;
        if (loading) return gui::ServerProps::kNotYet;
        props.flags = flags;
        props.minLength = minLength;
        props.salt = salt;
        return gui::ServerProps::kLoaded;
    }
    void validate(const gui::ServerProps& props, const adt::LongString& user1251, bool callerFlag, bool secondFlag,
                  const adt::LongString& password) override {
        validatedUser = str(user1251);
        validatedFlag = callerFlag;
        validatedSecond = secondFlag;
        if (password.Length() < props.minLength) throw std::runtime_error("Пароль слишком короткий");
    }

    bool loading = false;
    uint32_t flags = 0;
    int32_t minLength = 0;
    adt::LongString salt;
    int loads = 0;
    std::string validatedUser;
    bool validatedFlag = false;
    bool validatedSecond = true;
};

class TestPasswordSession : public gui::PasswordSession {
public:
    TestPasswordSession() { gui::setPasswordSession(this); }
    ~TestPasswordSession() override { gui::setPasswordSession(nullptr); }
    adt::LongString userName() const override { return adt::LongString(user.c_str()); }
    adt::LongString keptPassword() const override { return adt::LongString(kept.c_str()); }
    void passwordChanged(const adt::LongString& newPassword) override {
        kept = str(newPassword);
        ++changes;
    }
    std::string user = "alice";
    std::string kept = "Secret-pw1";
    int changes = 0;
};

// A connection that keeps the contents of the requests handed to it.
class RecordingSeam : public core::ConnectionSeam {
public:
    explicit RecordingSeam(uint32_t version) : _version(version) { core::setConnectionSeam(this); }
    ~RecordingSeam() override { core::setConnectionSeam(nullptr); }
    bool hasConnection() const override { return true; }
    int32_t connectionState() const override { return 5; }
    bool submitTask(core::NetTask* task) override {
        if (auto* request = dynamic_cast<core::RequestTask*>(task)) {
            codes.push_back(request->rq);
            const uint8_t* params = request->params;
            contents.emplace_back(params, params + request->paramsSize);
        }
        delete task;
        return false;
    }
    uint32_t serverVersionWord() const override { return _version; }
    double loginUserId() const override { return 17; }
    bool serverCapability(core::ServerCapability) const override { return false; }
    bool httpOpenNode(const adt::LongString&, bool, bool, const adt::LongString&, double) override { return false; }
    void inspectorNote(double, const adt::LongString&) override {}

    std::vector<uint32_t> codes;
    std::vector<std::vector<uint8_t>> contents;

private:
    uint32_t _version;
};

struct DeferredErrorScope {
    DeferredErrorScope() { core::clearDeferredErrors(); }
    ~DeferredErrorScope() { core::clearDeferredErrors(); }
};

void typePasswords(gui::AskNewPasswordDialog& window, const char* password, const char* confirmation) {
    window.newPasswordField().input().copyValue(password, int(std::strlen(password)));
    window.confirmationField().input().copyValue(confirmation, int(std::strlen(confirmation)));
}

constexpr uint32_t kOldServer = 0x050207FA;
constexpr uint32_t kNewServer = 0x050207FB;

}  // namespace

TEST_CASE("The change content takes the digest form of the server's version", "[password]") {
    const adt::LongString user("Пётр");
    const adt::LongString user1251 = adt::Utf8ToAnsiLongString(adt::StringView(user.c_str(), user.Length()));
    const adt::LongString password1251 = adt::Utf8ToAnsiLongString(adt::StringView("Пароль-1"));
    struct Case {
        uint32_t version;
        const char* salt;
        const char* method;
        const char* sentSalt;
    };
    const Case cases[] = {
        {kOldServer, "abc", "md5", "abc     "},
        {0x05000000, "0123456789ABCDEFXYZ", "md5", "01234567"},
        {kNewServer, "abc", "sha256", "abc             "},
        {0x06000000, "0123456789ABCDEFXYZ", "sha256", "0123456789ABCDEF"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.version, c.salt);
        adt::MemoryBuffer content;
        content.Append("stale", 5);
        gui::writePasswordChangeContent(content, user, user1251, password1251, adt::LongString(c.salt), c.version);
        const loopback::PasswordChangeRecord record = loopback::PasswordChangeServer::read(contentBytes(content));
        REQUIRE(record.fault == "");
        CHECK(record.method == c.method);
        CHECK(record.salt == c.sentSalt);
        CHECK(record.user == str(user1251));
        CHECK(record.digestOf(str(password1251)));
        CHECK_FALSE(record.digestOf("Пароль-2"));
    }
}

TEST_CASE("Without a salt from the server the salt is fresh hexadecimal digits", "[password]") {
    for (int size : {8, 16}) {
        const std::string first = str(gui::passwordChangeSalt(adt::LongString(), size));
        const std::string second = str(gui::passwordChangeSalt(adt::LongString(), size));
        REQUIRE(first.size() == size_t(size));
        for (char ch : first) CHECK((std::isdigit(uint8_t(ch)) || (ch >= 'A' && ch <= 'F')));
        CHECK(first != second);
    }
}

TEST_CASE("Nothing is sent while the confirmation differs or the rules refuse", "[password]") {
    DialogScene scene;
    DeferredErrorScope errors;
    TestPasswordRules rules;
    TestPasswordSession session;
    RecordingSeam seam(kNewServer);
    gui::AskNewPasswordDialog window(true);

    SECTION("a mismatched confirmation") {
        typePasswords(window, "Новый-пароль1", "Новый-пароль2");
        window.check();
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(str(core::deferredErrorAt(0).message) == "Вы неправильно подтвердили пароль");
        CHECK(rules.loads == 0);
    }
    SECTION("the old password again when the rules forbid it") {
        rules.flags = gui::ServerProps::kMustDiffer;
        typePasswords(window, "Secret-pw1", "Secret-pw1");
        window.check();
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(str(core::deferredErrorAt(0).message) == "Новый пароль должен отличаться от старого");
    }
    SECTION("a password the validator refuses") {
        rules.minLength = 20;
        typePasswords(window, "Короткий", "Короткий");
        CHECK_THROWS_WITH(window.check(), "Пароль слишком короткий");
        CHECK(rules.validatedFlag);
        CHECK_FALSE(rules.validatedSecond);
        CHECK(core::deferredErrorCount() == 0);
    }
    CHECK(seam.codes.empty());
    CHECK(window.result() == 0);
}

TEST_CASE("The old password again is sent when the rules allow it", "[password]") {
    DialogScene scene;
    DeferredErrorScope errors;
    TestPasswordRules rules;
    TestPasswordSession session;
    session.user = "Пётр";
    RecordingSeam seam(kOldServer);
    gui::AskNewPasswordDialog window(false);
    typePasswords(window, "Secret-pw1", "Secret-pw1");
    window.check();
    REQUIRE(seam.codes == std::vector<uint32_t>{106});
    const loopback::PasswordChangeRecord record = loopback::PasswordChangeServer::read(seam.contents[0]);
    CHECK(record.method == "md5");
    CHECK(record.user == "\xCF\xB8\xF2\xF0");
    CHECK(rules.validatedUser == "\xCF\xB8\xF2\xF0");
    CHECK(record.digestOf("Secret-pw1"));
    CHECK(core::deferredErrorCount() == 0);
}

TEST_CASE("While the rules load the check waits for the next pass", "[password]") {
    DialogScene scene;
    DeferredErrorScope errors;
    TestPasswordRules rules;
    TestPasswordSession session;
    RecordingSeam seam(kNewServer);
    gui::AskNewPasswordDialog window(false);
    rules.loading = true;
    typePasswords(window, "Новый-пароль1", "Новый-пароль1");
    window.check();
    CHECK(window.checkPending());
    // A second press while waiting arms no second retry.
    window.check();
    DialogScene::nextFrame();
    CHECK(seam.codes.empty());
    CHECK(rules.loads == 3);
    CHECK(window.checkPending());
    rules.loading = false;
    rules.salt = "abc";
    DialogScene::nextFrame();
    REQUIRE(seam.codes.size() == 1);
    CHECK_FALSE(window.checkPending());
    const loopback::PasswordChangeRecord record = loopback::PasswordChangeServer::read(seam.contents[0]);
    CHECK(record.method == "sha256");
    CHECK(record.salt == "abc             ");
    // The loaded properties are kept for the next press.
    const int loadsBefore = rules.loads;
    window.check();
    CHECK(rules.loads == loadsBefore + 1);
    CHECK(seam.codes.size() == 2);
}

namespace {

// A logged-in connection to a loopback server that takes password changes.
struct PasswordPeer : conntest::ConnEnv {
    PasswordPeer() {
        net::installMetadataServices();
        changes.install(peer.service);
        REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    }
    ~PasswordPeer() {
        net::removeMetadataServices();
        Fl::remove_timeout(nullptr, nullptr);
    }
    // Pumps the connection and the toolkit's timeouts until done answers.
    void runUntil(const std::function<bool()>& done) {
        REQUIRE(conntest::pump(connection, [&] {
            DialogScene::nextFrame();
            return done();
        }));
    }
    conntest::Peer peer;
    loopback::PasswordChangeServer changes;
    net::ServerConnection connection;
};

}  // namespace

TEST_CASE("A change the server takes replaces the kept password", "[password][loopback]") {
    DialogScene scene;
    DeferredErrorScope errors;
    PasswordPeer p;
    TestPasswordRules rules;
    TestPasswordSession session;
    LogCapture log;
    auto* window = new gui::AskNewPasswordDialog(false);
    window->showDialog(nullptr, nullptr);
    typePasswords(*window, "Новый-пароль1", "Новый-пароль1");

    SECTION("taken at once") {
        window->check();
        p.runUntil([&] { return window->result() != 0; });
        CHECK(window->result() == gui::AskNewPasswordDialog::kResultChanged);
        CHECK_FALSE(window->visible());
        CHECK(session.kept == "Новый-пароль1");
        CHECK(session.changes == 1);
    }
    SECTION("refused, then taken on another try") {
        p.changes.refuseNext(1, "Пароль не принят", "Правило 4");
        window->check();
        p.runUntil([&] { return core::deferredErrorCount() == 1; });
        CHECK(str(core::deferredErrorAt(0).message) == "Пароль не принят");
        CHECK(str(core::deferredErrorAt(0).details) == "Правило 4");
        CHECK(window->result() == 0);
        CHECK(window->visible());
        CHECK(window->requestCount() == 0);
        CHECK(session.kept == "Secret-pw1");
        window->check();
        p.runUntil([&] { return window->result() != 0; });
        CHECK(window->result() == gui::AskNewPasswordDialog::kResultChanged);
        CHECK(session.kept == "Новый-пароль1");
    }
    const std::vector<loopback::PasswordChangeRecord> records = p.changes.recorded();
    REQUIRE_FALSE(records.empty());
    const loopback::PasswordChangeRecord& last = records.back();
    CHECK(last.fault == "");
    CHECK(last.user == "alice");
    CHECK(last.method == (core::serverVersionWord() < kNewServer ? "md5" : "sha256"));
    CHECK(last.digestOf(str(adt::Utf8ToAnsiLongString(adt::StringView("Новый-пароль1")))));
    // Neither the new nor the kept password reaches the log.
    CHECK(log.count("Новый-пароль1") == 0);
    CHECK(log.count("Secret-pw1") == 0);
    window->closeModal();
    delete window;
}

TEST_CASE("\"Выход\" ends the window with result 2 and sends nothing", "[password]") {
    DialogScene scene;
    RecordingSeam seam(kNewServer);
    auto* window = new gui::AskNewPasswordDialog(false);
    window->showDialog(nullptr, nullptr);
    window->exitButton().do_callback();
    CHECK(window->result() == gui::AskNewPasswordDialog::kResultExit);
    CHECK_FALSE(window->visible());
    CHECK(seam.codes.empty());
    delete window;
}

// A 512 x 180 area fits the test window at scale 2.
TEST_CASE("The change-password window as drawn", "[golden][password]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        DialogScene scene(512, 180, scale);
        auto* window = new gui::AskNewPasswordDialog(false);
        window->showDialog(nullptr, nullptr);
        typePasswords(*window, "Пароль", "");
        scene.layout();
        scene.layout();
        const std::string png = scene.draw(0, 0, 512, 180);
        CHECK(compareGolden(goldenDir(), "password_change_" + std::to_string(scale), png) == "");
        window->closeModal();
        delete window;
    }
}
