// The initialisation's new-password step: the question the password window
// makes when the server demands a new password, shown modally; acceptance
// goes on to the start-up request, anything else asks the main window to
// close and holds the step.
#include <catch2/catch.hpp>

#include "app/app_init_process.h"
#include "core/core_tasks.h"
#include "dialog_test_util.h"
#include "gui/font_file_cache.h"
#include "gui/gui_window.h"
#include "gui/modal_chain.h"

namespace {

// A connection that takes no tasks.
class PasswordStepSeam : public core::ConnectionSeam {
public:
    PasswordStepSeam() { core::setConnectionSeam(this); }
    ~PasswordStepSeam() override { core::setConnectionSeam(nullptr); }
    bool hasConnection() const override { return true; }
    int32_t connectionState() const override { return 5; }
    bool submitTask(core::NetTask* task) override {
        ++submitted;
        delete task;
        return false;
    }
    uint32_t serverVersionWord() const override { return 0; }
    double loginUserId() const override { return 17; }
    bool serverCapability(core::ServerCapability) const override { return false; }
    bool httpOpenNode(const adt::LongString&, bool, bool, const adt::LongString&, double) override { return false; }
    void inspectorNote(double, const adt::LongString&) override {}

    int submitted = 0;
};

struct PasswordStepHost : app::InitializeProcessHost {
    bool fontsRequested() const override { return true; }
    void setFontsRequested() override {}
    void requestCloseAfterRefusal() override { ++closeRequests; }
    bool scriptModulesRunning() const override { return false; }
    int closeRequests = 0;
};

gui::Window*& madePasswordDialog() {
    static gui::Window* made = nullptr;
    return made;
}

gui::Window* makePasswordDialog() {
    madePasswordDialog() = new gui::Window("Смена пароля", gui::Window::CLOSE_BUTTON);
    return madePasswordDialog();
}

gui::Window* noPasswordDemanded() {
    return nullptr;
}

// The factory and the fonts' state are put back afterwards.
struct PasswordStepScope {
    explicit PasswordStepScope(app::NewPasswordDialogFactory factory) {
        FontFileCache::resetForTesting();
        FontFileCache::instance().serverConfSettled = true;
        app::setNewPasswordDialogFactory(factory);
        madePasswordDialog() = nullptr;
    }
    ~PasswordStepScope() {
        app::setNewPasswordDialogFactory(nullptr);
        FontFileCache::resetForTesting();
    }
};

}  // namespace

TEST_CASE("initialisation: the new-password question", "[init_process][password]") {
    guitest::DialogScene scene;
    PasswordStepSeam seam;
    PasswordStepHost host;

    SECTION("accepted: the start-up request follows") {
        PasswordStepScope scope(makePasswordDialog);
        app::InitializeProcess process(0, &host);
        CHECK(process.process() == core::AsyncResult::Wait);
        CHECK(process.state() == app::InitializeProcess::StateChangeUserPassword);
        REQUIRE(madePasswordDialog());
        CHECK(gui::Modality::top() == madePasswordDialog());
        // Open: the step waits.
        CHECK(process.process() == core::AsyncResult::Wait);
        CHECK(seam.submitted == 0);
        madePasswordDialog()->endModal(1);
        CHECK(process.process() == core::AsyncResult::Wait);
        CHECK(process.state() == app::InitializeProcess::StateGetUserStartup);
        CHECK(seam.submitted == 1);
        CHECK(host.closeRequests == 0);
    }
    SECTION("refused: the main window closes, the step holds") {
        PasswordStepScope scope(makePasswordDialog);
        app::InitializeProcess process(0, &host);
        CHECK(process.process() == core::AsyncResult::Wait);
        REQUIRE(madePasswordDialog());
        madePasswordDialog()->endModal(gui::Window::kResultCancel);
        for (int i = 0; i < 3; ++i) CHECK(process.process() == core::AsyncResult::Wait);
        CHECK(process.state() == app::InitializeProcess::StateChangeUserPassword);
        CHECK(host.closeRequests >= 1);
        CHECK(seam.submitted == 0);
    }
    SECTION("not demanded: straight on") {
        PasswordStepScope scope(noPasswordDemanded);
        app::InitializeProcess process(0, &host);
        CHECK(process.process() == core::AsyncResult::Wait);
        CHECK(process.state() == app::InitializeProcess::StateGetUserStartup);
        CHECK(gui::Modality::top() == nullptr);
        CHECK(seam.submitted == 1);
    }
}
