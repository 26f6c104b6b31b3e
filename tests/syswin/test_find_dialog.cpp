// The search-text dialog: its signals, Enter and Escape, the minimum size
// and its look at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "dialog_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/input_field.h"
#include "harness/golden.h"
#include "syswin/find_dialog.h"

using gui::FindDialog;

namespace {

// Counts the signals and the close results.
class FindDialogOwner : public core::CallbackReceiver {
public:
    static int onNext(core::Callback* binding) {
        auto* owner = binding->receiverAs<FindDialogOwner>();
        ++owner->next;
        owner->sender = binding->sender;
        return 1;
    }
    static int onFromStart(core::Callback* binding) {
        ++binding->receiverAs<FindDialogOwner>()->fromStart;
        return 1;
    }
    static int onClosed(core::Callback* binding) {
        binding->receiverAs<FindDialogOwner>()->closedWith = int(binding->argument);
        return 0;
    }
    int next = 0, fromStart = 0, closedWith = -1;
    core::CallbackSender* sender = nullptr;
};

struct FindDialogScene {
    guitest::DialogScene scene;
    FindDialogOwner owner;
    std::unique_ptr<FindDialog> dialog;
    explicit FindDialogScene(bool connect = true, int scale = 1, int sceneW = 640, int sceneH = 400)
        : scene(sceneW, sceneH, scale) {
        dialog = std::make_unique<FindDialog>(adt::LongString("Поиск в библиотеке примитивов"));
        if (connect) {
            dialog->_findNext.bind(&owner, FindDialogOwner::onNext);
            dialog->_findFromStart.bind(&owner, FindDialogOwner::onFromStart);
        }
        dialog->_input->copyValue("круг", int(std::strlen("круг")));
        dialog->showModal(gui::Window::MODAL_DIALOG, &owner, FindDialogOwner::onClosed);
        dialog->_input->take_focus();
        scene.layout();
        scene.layout();
    }
};

}  // namespace

TEST_CASE("The find dialog's buttons and keys", "[find_dialog]") {
    FindDialogScene s;
    SECTION("the buttons fire their signals with the dialog as sender") {
        s.dialog->_nextButton->do_callback();
        s.dialog->_fromStartButton->do_callback();
        CHECK(s.owner.next == 1);
        CHECK(s.owner.fromStart == 1);
        CHECK(s.owner.sender == s.dialog.get());
    }
    SECTION("Enter in the field finds the next match; with a modifier it does not") {
        CHECK(guitest::DialogScene::key(*s.dialog, FL_Enter) == 1);
        CHECK(s.owner.next == 1);
        guitest::DialogScene::key(*s.dialog, FL_Enter, FL_CTRL);
        guitest::DialogScene::key(*s.dialog, FL_Enter, FL_SHIFT);
        CHECK(s.owner.next == 1);
        // The focus elsewhere: the key is the window's.
        s.dialog->_closeButton->take_focus();
        guitest::DialogScene::key(*s.dialog, FL_Enter);
        CHECK(s.owner.next == 1);
    }
    SECTION("Escape closes with 2") {
        CHECK(guitest::DialogScene::key(*s.dialog, FL_Escape) == 1);
        CHECK_FALSE(s.dialog->visible());
        CHECK(s.owner.closedWith == 2);
    }
    SECTION("'Закрыть' closes with 2") {
        s.dialog->_closeButton->do_callback();
        CHECK_FALSE(s.dialog->visible());
        CHECK(s.owner.closedWith == 2);
    }
    SECTION("Escape under another modal window is consumed and changes nothing") {
        gui::Window other(adt::LongString("Другое"), 0);
        other.showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr);
        CHECK(guitest::DialogScene::key(*s.dialog, FL_Escape) == 1);
        CHECK(s.dialog->visible());
        CHECK(s.owner.closedWith == -1);
        other.closeModal();
    }
}

TEST_CASE("An unconnected find dialog does nothing on its find buttons", "[find_dialog]") {
    FindDialogScene s(false);
    s.dialog->_nextButton->do_callback();
    s.dialog->_fromStartButton->do_callback();
    CHECK(guitest::DialogScene::key(*s.dialog, FL_Enter) == 1);
    CHECK(s.dialog->visible());
}

TEST_CASE("The find dialog never gets smaller than 448 x 132", "[find_dialog]") {
    FindDialogScene s;
    CHECK(s.dialog->w() == FindDialog::kMinWidth);
    CHECK(s.dialog->h() == FindDialog::kMinHeight);
    CHECK(s.dialog->min_w() == FindDialog::kMinWidth);
    CHECK(s.dialog->min_h() == FindDialog::kMinHeight);
}

TEST_CASE("The find dialog as drawn", "[golden][find_dialog]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        // The scene fits the test window at pixel scale 2.
        FindDialogScene s(true, scale, 470, 200);
        const std::string png = s.scene.draw(s.dialog->x() - 4, s.dialog->y() - 4, FindDialog::kMinWidth + 8,
                                             FindDialog::kMinHeight + 8);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "find_dialog_" + std::to_string(scale), png) == "");
    }
}
