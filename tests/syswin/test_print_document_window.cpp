// The document print window: captions, the starting choices, page formats
// and typed sizes in the record, "ОК" replacing the frame's launcher before
// the next launch, "Отмена", and the window as drawn.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialog_test_util.h"
#include "syswin/print_document_window.h"
#include "syswin/print_page_controls.h"

using namespace guitest;
using gui::PrintDocumentWindow;

namespace {

// A frame that logs what happens to its launchers.
class RecordingFrame : public gui::PrintDocumentFrame {
public:
    class Launcher : public forms::PrintLauncher {
    public:
        Launcher(RecordingFrame& frame, int serial) : _frame(frame), _serial(serial) {}
        ~Launcher() override { _frame.log.push_back("destroy " + std::to_string(_serial)); }
        void launch() override { _frame.log.push_back("launch " + std::to_string(_serial)); }

    private:
        RecordingFrame& _frame;
        int _serial;
    };

    adt::UniquePtr<forms::PrintLauncher> makeLauncher(int32_t mode, int32_t kind) override {
        ++made;
        log.push_back("make " + std::to_string(made) + " mode " + std::to_string(mode) + " kind " +
                      std::to_string(kind));
        return adt::UniquePtr<forms::PrintLauncher>(new Launcher(*this, made));
    }

    std::vector<std::string> log;
    int made = 0;
};

std::string docInput(gui::InputGroup& input) { return input.input().value(); }

}  // namespace

TEST_CASE("The document print window's caption and starting choices", "[print-document]") {
    DialogScene scene(800, 600);
    adt::SharedPtr<RecordingFrame> frame(new RecordingFrame());
    for (const auto& [title, caption] : std::vector<std::pair<const char*, const char*>>{
             {"", "Печать"}, {"Остатки", "Остатки [печать]"}}) {
        PrintDocumentWindow window(nullptr, adt::SharedPtr<gui::PrintDocumentFrame>(frame.get()), adt::LongString(title));
        CHECK(window.caption() == caption);
        CHECK(window.w() == 365);
        CHECK(window.h() == 180);
        gui::PrintPropsDocPanel& p = window.panel().props();
        CHECK(p.pageFormat() == 2);
        CHECK(p.documentKind() == 9);
        CHECK(docInput(p.pageFormatList()) == "A4 210x297");
        CHECK(docInput(p.documentKindList()) == "MS Word");
        CHECK_FALSE(p.widthInput().active());
        CHECK_FALSE(p.heightInput().active());
    }
}

TEST_CASE("ОК hands the record over and replaces the launcher", "[print-document]") {
    DialogScene scene(800, 600);
    adt::SharedPtr<RecordingFrame> frame(new RecordingFrame());
    {
        PrintDocumentWindow window(nullptr, adt::SharedPtr<gui::PrintDocumentFrame>(frame.get()), adt::LongString("Отчёт"));
        window.open();
        CHECK(window.shown());
        gui::PrintPropsDocPanel& p = window.panel().props();
        p.pickPageFormat(3);
        CHECK(docInput(p.widthInput()) == "297");
        CHECK(docInput(p.heightInput()) == "210");
        p.pickDocumentKind(3);
        window.panel().okButton().do_callback();
        CHECK_FALSE(window.visible());
        CHECK_FALSE(window.shown());
        CHECK(frame->printSettings._pageFormat == 3);
        CHECK(frame->printSettings._pageWidth == 297);
        CHECK(frame->printSettings._pageHeight == 210);
        CHECK(frame->printSettings._documentKind == 12);
        CHECK_FALSE(frame->printSettings._fitToPage);
        CHECK(frame->printSettings._title.IsEmpty());
    }
    {
        // The next print command builds a new window: A4 and Word again;
        // "Специальный" keeps the typed sizes.
        PrintDocumentWindow window(nullptr, adt::SharedPtr<gui::PrintDocumentFrame>(frame.get()), adt::LongString("Отчёт"));
        window.open();
        gui::PrintPropsDocPanel& p = window.panel().props();
        CHECK(p.pageFormat() == 2);
        p.pickPageFormat(0);
        CHECK(p.widthInput().active());
        CHECK(docInput(p.widthInput()) == "210");
        gui::setPrintInputText(p.widthInput(), "123");
        gui::setPrintInputText(p.heightInput(), "77");
        window.panel().okButton().do_callback();
        CHECK(frame->printSettings._pageFormat == 0);
        CHECK(frame->printSettings._pageWidth == 123);
        CHECK(frame->printSettings._pageHeight == 77);
        CHECK(frame->printSettings._documentKind == 9);
    }
    CHECK(frame->log == std::vector<std::string>{"make 1 mode 2 kind 12", "launch 1", "destroy 1",
                                                 "make 2 mode 2 kind 9", "launch 2"});
    frame->launcher.reset();
}

TEST_CASE("Отмена only hides the window", "[print-document]") {
    DialogScene scene(800, 600);
    adt::SharedPtr<RecordingFrame> frame(new RecordingFrame());
    PrintDocumentWindow window(nullptr, adt::SharedPtr<gui::PrintDocumentFrame>(frame.get()), adt::LongString(""));
    window.open();
    REQUIRE(window.visible());
    window.panel().cancelButton().do_callback();
    CHECK_FALSE(window.visible());
    CHECK(frame->log.empty());
}

TEST_CASE("The document print window as drawn", "[golden][print-document]") {
    const int scale = GENERATE(1, 2);
    CAPTURE(scale);
    DialogScene scene(400, 300, scale);
    adt::SharedPtr<RecordingFrame> frame(new RecordingFrame());
    PrintDocumentWindow window(nullptr, adt::SharedPtr<gui::PrintDocumentFrame>(frame.get()), adt::LongString("Остатки"));
    window.open();
    scene.layout();
    scene.layout();
    const std::string png = scene.draw(window.x() - 10, window.y() - 10, 385, 200);
    CHECK(compareGolden(goldenDir(), "print_document_" + std::to_string(scale), png) == "");
}
