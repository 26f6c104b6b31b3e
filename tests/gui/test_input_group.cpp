// The input group: where its field and button strips go for each strip
// kind, what the read-only look hides, its client insets; and the file
// selection built on it: the frame colours and tooltips of the path check
// and the "..." button's choice through the file dialog entry points.
#include <catch2/catch.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "adt/adt_exception.h"
#include "gui/file_dialog.h"
#include "gui/input_file_selection.h"
#include "gui/input_group.h"
#include "gui/style_edit.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

std::unique_ptr<Fl_Group> groupRoot(int w, int h) {
    auto root = std::make_unique<Fl_Group>(0, 0, w, h);
    root->type(FL_WINDOW);
    root->box(FL_FLAT_BOX);
    root->color(FL_WHITE);
    Fl_Group::current(nullptr);
    return root;
}

struct Box {
    int x, y, w, h;
    bool operator==(const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
Box boxOf(const Fl_Widget& w) { return {w.x(), w.y(), w.w(), w.h()}; }

std::string str(const Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

// Every file-dialog setting back to its start value around a test.
struct GroupFileDialogScope {
    GroupFileDialogScope() { gui::resetFileDialogsForTesting(); }
    ~GroupFileDialogScope() { gui::resetFileDialogsForTesting(); }
};

// The own dialog answering with a preset result and path.
class GroupPresetDialog : public gui::OwnFileDialog {
public:
    int runModal(gui::FileDialogState& state) override {
        ++runs;
        defaultFolder = state.defaultFolder.c_str();
        filterList = state.filterList.c_str();
        typeCount = state.types.count();
        if (modalResult == 1) state.selected.add(adt::LongString(path.c_str()));
        return modalResult;
    }
    int modalResult = 1;
    std::string path;
    std::string defaultFolder, filterList;
    int typeCount = 0;
    int runs = 0;
};

}  // namespace

TEST_CASE("Input group strips and field by kind", "[input-group]") {
    ToolkitState state;
    Frame frame(1);
    const gui::EditStyle& st = gui::EditStyle::instance();
    const int pads = st._paddingLeft + st._paddingRight;
    struct Case {
        int kind, extraIcon;
        bool mainShown, extraShown;
        Box main, btn1, btn2, extra;
        int fieldWidth;
    };
    const Case cases[] = {
        {0, 0, false, false, {}, {}, {}, {}, 200 - pads},
        {1, 0, true, false, {176, 0, 24, 24}, {176, 0, 24, 24}, {}, {}, 200 - pads - 25},
        {2, 0, true, false, {176, 0, 24, 24}, {176, 0, 24, 24}, {}, {}, 200 - pads - 25},
        {3, 0, true, false, {176, 0, 24, 24}, {176, 0, 24, 12}, {176, 12, 24, 11}, {}, 200 - pads - 25},
        {1, 7, true, true, {151, 0, 24, 24}, {151, 0, 24, 24}, {}, {177, 0, 24, 24}, 200 - pads - 50},
    };
    for (const Case& c : cases) {
        CAPTURE(c.kind, c.extraIcon);
        auto root = groupRoot(220, 40);
        auto* group = new gui::InputGroup(root.get());
        group->resize(0, 0, 200, 24);
        group->setButtons(c.kind, c.extraIcon);
        CHECK(group->mainStripShown() == c.mainShown);
        CHECK(group->extraStripShown() == c.extraShown);
        if (c.mainShown) {
            CHECK(str(boxOf(group->mainStrip())) == str(c.main));
            CHECK(group->btn1().fixedWidth == c.btn1.w);
            CHECK(group->btn1().fixedHeight == c.btn1.h);
            CHECK(group->btn2().visible() == (c.kind == 3));
            if (c.kind == 3) CHECK(group->btn2().fixedHeight == c.btn2.h);
            CHECK(std::string(group->btn1().captionText()) == (c.kind == 1 ? "..." : ""));
        }
        if (c.extraShown) {
            CHECK(str(boxOf(group->extraStrip())) == str(c.extra));
            CHECK(group->extBtn().image == c.extraIcon);
        }
        CHECK(group->input().x() == group->clientLeft());
        CHECK(group->input().w() == c.fieldWidth);
        CHECK(group->input().h() == 24);
    }
}

TEST_CASE("The read-only look hides the strips until it is cleared", "[input-group]") {
    ToolkitState state;
    Frame frame(1);
    auto root = groupRoot(220, 40);
    auto* group = new gui::InputGroup(root.get());
    group->resize(0, 0, 200, 24);
    group->setButtons(1, 7);
    const int withStrips = group->input().w();
    group->setState(uint8_t(group->state() | gui::InputOwner::StateReadOnlyLook));
    group->updateButtons();
    CHECK_FALSE(group->mainStripShown());
    CHECK_FALSE(group->extraStripShown());
    CHECK(group->input().w() == withStrips + 50);
    group->setState(uint8_t(group->state() & ~gui::InputOwner::StateReadOnlyLook));
    group->updateButtons();
    CHECK(group->mainStripShown());
    CHECK(group->extraStripShown());
    CHECK(group->input().w() == withStrips);
    // An inactive group hides them too.
    group->deactivate();
    group->updateButtons();
    CHECK_FALSE(group->mainStripShown());
}

TEST_CASE("A rounded group without a right padding keeps the field off the corner", "[input-group]") {
    ToolkitState state;
    Frame frame(1);
    auto root = groupRoot(220, 40);
    auto* group = new gui::InputGroup(root.get());
    group->resize(0, 0, 200, 24);
    adt::SharedPtr<gui::EditStyle> style = group->ownEditStyle();
    CHECK(style->_copied);
    CHECK(group->ownEditStyle().get() == style.get());
    style->_radius = 5;
    style->_paddingLeft = 2;
    style->_paddingRight = 0;
    group->setButtons(0, 0);
    CHECK(group->clientLeft() == Fl::box_dx(group->box()) + 5 + 2);
    // The corner room once in the insets and once more for the right side.
    CHECK(group->input().w() == 200 - (2 + 5) - 5);
    style->_paddingRight = 3;
    group->arrangeChildren();
    CHECK(group->input().w() == 200 - (2 + 3 + 5));
}

TEST_CASE("Input group signals: edit finished and clear key", "[input-group]") {
    ToolkitState state;
    Frame frame(1);
    struct Receiver : core::CallbackReceiver {
        static int onFinished(core::Callback* binding) {
            ++binding->receiverAs<Receiver>()->finished;
            return 1;
        }
        static int onClear(core::Callback* binding) {
            ++binding->receiverAs<Receiver>()->cleared;
            return 1;
        }
        int finished = 0, cleared = 0;
    } receiver;
    gui::InputGroup group;
    group._editFinishedSignal.bind(&receiver, &Receiver::onFinished);
    group._clearKeySignal.bind(&receiver, &Receiver::onClear);
    group.unfocusHook();
    group.acceptHook();
    CHECK(receiver.finished == 2);
    CHECK_FALSE(group.deleteKeyHook(FL_BackSpace));
    CHECK(receiver.cleared == 1);
}

TEST_CASE("File selection checks the typed path", "[input-group][file-dialog]") {
    ToolkitState state;
    Frame frame(1);
    sandbox::TempDir dir;
    const std::string folder = dir.path();
    std::ofstream(folder + "/рисунок.png") << "x";
    std::ofstream(folder + "/рисунок.PNG") << "x";
    std::ofstream(folder + "/README") << "x";
    auto root = groupRoot(320, 40);
    auto* selection = new gui::InputFileSelection(root.get());
    CHECK(selection->h() == 25);
    CHECK(selection->button().w() == 40);
    CHECK(std::string(selection->button().label()) == "...");
    int changes = 0;
    selection->_changeCallback = [](Fl_Widget*, void* n) { ++*static_cast<int*>(n); };
    selection->_changeUserData = &changes;
    struct Case {
        const char* extensions;
        std::string text;
        bool valid;
        uint32_t edge, focusEdge;
        const char* tooltip;
    };
    const Case cases[] = {
        {"png,jpg", folder + "/нет.png", false, 88, 88, "Данный файл не существует"},
        {"png,jpg", folder + "/рисунок.png", true, 0xCBCBCB00, 0x3484C400, nullptr},
        {"png,jpg", folder + "/рисунок.PNG", false, 88, 88, "Неправильный фармат файла"},
        {"png,jpg", folder + "/README", false, 88, 88, "Неправильный фармат файла"},
        {"png,jpg", "", false, 88, 88, "Неправильный фармат файла"},
        {"", folder + "/README", true, 0xCBCBCB00, 0x3484C400, nullptr},
        {"", "", true, 0xCBCBCB00, 0x3484C400, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.extensions, c.text);
        selection->_extensions = c.extensions;
        selection->group().tooltip(nullptr);
        const int before = changes;
        selection->group().input().copyValue(c.text.c_str(), int(c.text.size()));
        selection->checkText();
        CHECK(selection->valid() == c.valid);
        CHECK(selection->group().editStyle()._edgeColor == c.edge);
        CHECK(selection->group().editStyle()._focusEdgeColor == c.focusEdge);
        CHECK(std::string(selection->group().tooltip() ? selection->group().tooltip() : "") ==
              (c.tooltip ? c.tooltip : ""));
        CHECK(selection->group().input()._hintVisible == (c.valid ? 0 : 1));
        CHECK(changes == before + 1);
    }
    // The field's change callback is the check.
    selection->_extensions = "png";
    selection->group().input().copyValue("/no", 3);
    selection->group().input().do_callback();
    REQUIRE(selection->group().tooltip() != nullptr);
    CHECK(std::string(selection->group().tooltip()) == "Данный файл не существует");
}

TEST_CASE("File selection chooses through the open dialog", "[input-group][file-dialog]") {
    ToolkitState state;
    Frame frame(1);
    GroupFileDialogScope scope;
    sandbox::TempDir dir;
    const std::string folder = dir.path();
    std::ofstream(folder + "/рисунок.png") << "x";
    GroupPresetDialog dialog;
    gui::installOwnFileDialog(&dialog);
    auto root = groupRoot(320, 40);
    auto* selection = new gui::InputFileSelection(root.get());
    selection->_extensions = "png,jpg";
    int changes = 0;
    selection->_changeCallback = [](Fl_Widget*, void* n) { ++*static_cast<int*>(n); };
    selection->_changeUserData = &changes;

    SECTION("a chosen existing file becomes the text and passes") {
        const std::string existing = folder + "/рисунок.png";
        selection->group().input().copyValue(existing.c_str(), int(existing.size()));
        dialog.path = existing;
        selection->chooseFile();
        CHECK(dialog.defaultFolder == existing);  // an existing text is the start
        CHECK(dialog.filterList == "png,jpg");
        CHECK(selection->valid());
        CHECK(changes == 1);
        dialog.path = folder + "/нет.png";
        selection->chooseFile();
        CHECK(std::string(selection->group().input().value()) == dialog.path);
        CHECK_FALSE(selection->valid());
        CHECK(selection->labelcolor() == FL_RED);
    }
    SECTION("a missing text starts nowhere; cancel changes nothing") {
        selection->group().input().copyValue("/нет/такого", int(std::strlen("/нет/такого")));
        dialog.modalResult = 2;
        selection->chooseFile();
        CHECK(dialog.defaultFolder.empty());
        CHECK(std::string(selection->group().input().value()) == "/нет/такого");
        CHECK(changes == 0);
    }
    SECTION("a dialog error is logged and thrown") {
        gui::installOwnFileDialog(nullptr);
        LogCapture log;
        CHECK_THROWS_AS(selection->chooseFile(), adt::Exception);
        CHECK(log.count(gui::kNoFileDialogText) >= 1);
    }
    SECTION("a test run takes the test file without a window") {
        gui::setTestRun(true);
        gui::setTestFileFolder(folder.c_str());
        gui::setTestFileName("рисунок.png");
        selection->chooseFile();
        CHECK(dialog.runs == 0);
        CHECK(std::string(selection->group().input().value()) == folder + "/рисунок.png");
        CHECK(selection->valid());
    }
}

TEST_CASE("Golden sheet of input groups", "[golden][input-group]") {
    for (int scale : {1, 2}) {
        ToolkitState state;
        Frame frame(scale);
        const int W = 230, H = 180;
        auto root = groupRoot(W, H);
        const int kinds[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 117}};
        int y = 6;
        for (const auto& k : kinds) {
            auto* g = new gui::InputGroup(root.get());
            g->resize(10, y, 200, 24);
            g->input().copyValue("текст поля", int(std::strlen("текст поля")));
            g->setButtons(k[0], k[1]);
            y += 28;
        }
        auto* bad = new gui::InputFileSelection(root.get());
        bad->resize(10, y, 210, 25);
        bad->_extensions = "png";
        bad->group().input().copyValue("/нет/файла.png", int(std::strlen("/нет/файла.png")));
        bad->checkText();
        bad->layout();
        root->clear_damage(FL_DAMAGE_ALL);
        root->layout();
        root->draw();
        const std::string png = frame.window.screenshot(0, 0, W, H);
        CHECK(compareGolden(goldenDir(), "input_groups_" + std::to_string(scale), png) == "");
    }
}
