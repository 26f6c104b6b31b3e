// The self-update's progress window: stage marks and percentages, the
// factory, sizing from the captions, ending with 2 by the button and the
// close button but not by Escape, and its picture.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "dialog_test_util.h"
#include "gui/fltk/fl_draw.h"
#include "syswin/client_update_dialog.h"

using namespace guitest;
using core::ClientUpdateDialog;

namespace {

// A display of another window's own, as the launch panel gives.
class OtherUpdateState : public core::ClientUpdateDisplay {
public:
    OtherUpdateState() : core::ClientUpdateDisplay("Обновление") {}
    void setStage(int stage) override { lastStage = stage; }
    void setProgress(int percent) override { lastPercent = percent; }
    int lastStage = -1;
    int lastPercent = -1;
};

core::ClientUpdateDisplay* makeOtherUpdateState() {
    return new OtherUpdateState();
}

// Shows the window as the update process does.
void showUpdateWindow(core::ClientUpdateDisplay& w) {
    w.showDialog(nullptr, nullptr);
}

}  // namespace

TEST_CASE("Update stages set the marks; stage 3 shows 95, stage 4 100 per cent", "[update]") {
    DialogScene scene;
    ClientUpdateDialog d;
    CHECK(d.caption() == "Запуск ПО");
    CHECK(d.percent() == 0);
    for (int i = 0; i < 3; ++i) CHECK(d.mark(i) == ClientUpdateDialog::MARK_PENDING);
    struct Case {
        int stage;
        int marks[3];
        int percentAfter;
    } cases[] = {
        {1, {2, 0, 0}, 40}, {2, {1, 2, 0}, 40}, {3, {1, 1, 2}, 95}, {4, {1, 1, 1}, 100},
        {0, {0, 0, 0}, 40}, {7, {0, 0, 0}, 40}, {-1, {0, 0, 0}, 40},
    };
    for (const Case& c : cases) {
        CAPTURE(c.stage);
        d.setProgress(40);
        d.setStage(c.stage);
        CHECK(d.stage() == c.stage);
        for (int i = 0; i < 3; ++i) CHECK(d.mark(i) == c.marks[i]);
        CHECK(d.percent() == c.percentAfter);
    }
}

TEST_CASE("The factory gives the update process another display", "[update]") {
    DialogScene scene;
    std::unique_ptr<core::ClientUpdateDisplay> standard(core::createClientUpdateDisplay());
    CHECK(dynamic_cast<ClientUpdateDialog*>(standard.get()));
    core::setClientUpdateDisplayFactory(makeOtherUpdateState);
    std::unique_ptr<core::ClientUpdateDisplay> other(core::createClientUpdateDisplay());
    core::setClientUpdateDisplayFactory(nullptr);
    auto* o = dynamic_cast<OtherUpdateState*>(other.get());
    REQUIRE(o);
    other->setStage(2);
    other->setProgress(33);
    CHECK(o->lastStage == 2);
    CHECK(o->lastPercent == 33);
}

TEST_CASE("Отмена and the close button give 2; Escape does nothing", "[update]") {
    SECTION("the button") {
        DialogScene scene;
        ClientUpdateDialog d;
        showUpdateWindow(d);
        DialogScene::key(d, FL_Escape);
        CHECK(d.result() == 0);
        CHECK(gui::Modality::top() == &d);
        d.cancelButton().do_callback();
        CHECK(d.result() == 2);
        CHECK(gui::Modality::top() == nullptr);
    }
    SECTION("the close button") {
        DialogScene scene;
        ClientUpdateDialog d;
        showUpdateWindow(d);
        d.closeClicked();
        CHECK(d.result() == 2);
    }
}

TEST_CASE("The width follows the widest stage caption, half again", "[update]") {
    DialogScene scene;
    ClientUpdateDialog d;
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    const int widest = int(fl_width("Получение данных с сервера"));
    const int M = std::max(widest, d.cancelButton().w() + 60);
    CHECK(d.w() == d.nonClientWidth() + 60 + M * 3 / 2 + 32);
    CHECK(d.h() == d.cancelButton().h() + d.nonClientHeight() + 4 * fl_height() + 40);
    // The button sits in the bottom right corner.
    CHECK(d.cancelButton().x() + d.cancelButton().w() == d.x() + d.w() - d.nonClientWidth());
}

TEST_CASE("Update window as drawn: fresh and at the setting-up stage", "[golden][update]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        DialogScene scene(400, 220, scale);
        auto* d = new ClientUpdateDialog();
        showUpdateWindow(*d);
        d->setStage(3);
        const std::string png = scene.draw(0, 0, 400, 220);
        CHECK(compareGolden(goldenDir(), "client_update_" + std::to_string(scale), png) == "");
        d->closeModal();
        delete d;
    }
}
