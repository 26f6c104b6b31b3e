// Golden pictures of every dialog kind at pixel scale 1 and 2: message,
// error box closed and open, questions on wide, narrow and very narrow
// screens, four answers, the prompt with its label above, and the five
// alert pictures.
#include <catch2/catch.hpp>

#include <functional>
#include <memory>
#include <string>

#include "core/local_clock.h"
#include "dialog_test_util.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"

using namespace guitest;

namespace {

// Fits the test window at scale 2 (1024 x 768 device pixels).
constexpr int kSheetW = 512;
constexpr int kSheetH = 384;

struct FixedGoldenClock {
    FixedGoldenClock() {
        adt::DateTimeParts p;
        p.year = 2026;
        p.month = 12;
        p.day = 17;
        p.hour = 10;
        p.minute = 30;
        core::setLocalClock(adt::DateTime(p));
    }
    ~FixedGoldenClock() { core::clearLocalClock(); }
};

// Builds a dialog on a screen of w x h at each scale, draws it and compares
// its rectangle with the golden name_<scale>.
void checkDialogGolden(const std::string& name, int w, int h, const std::function<gui::Window*()>& make,
                       bool owned) {
    FixedGoldenClock clock;
    for (int scale : {1, 2}) {
        CAPTURE(name, scale);
        DialogScene scene(w, h, scale);
        gui::Window* window = make();
        REQUIRE(window);
        scene.layout();
        scene.layout();
        const std::string png = scene.draw(0, 0, w, h);
        CHECK(compareGolden(goldenDir(), name + "_" + std::to_string(scale), png) == "");
        if (owned) {
            window->closeModal();
            delete window;
        }
    }
}

}  // namespace

TEST_CASE("Message and error boxes as drawn", "[golden][messages]") {
    checkDialogGolden(
        "message", 420, 240,
        [] {
            gui::showWarning("Документ открыт другим пользователем и доступен только для чтения.", "Подробности");
            return gui::Modality::top();
        },
        false);
    checkDialogGolden(
        "error_closed", kSheetW, 260,
        [] { return gui::createErrorBox("Не удалось сохранить запись:\r\nнарушено ограничение уникальности.", "x"); },
        true);
    checkDialogGolden(
        "error_open", kSheetW, kSheetH,
        [] {
            gui::ErrorMessageBox* box =
                gui::createErrorBox("Ошибка выполнения запроса", "Код 42\nСтрока 7: неизвестное поле \"Имя\"");
            box->toggleDetail();
            return box;
        },
        true);
}

TEST_CASE("Questions, four answers and the prompt as drawn", "[golden][confirm]") {
    const char* text = "Сохранить изменения в документе \"Договор поставки\"?";
    checkDialogGolden(
        "confirm_normal", kSheetW, 260, [&] { return gui::createMessageBox("Вопрос", text, 0x23, true); }, true);
    checkDialogGolden(
        "confirm_narrow", 400, 320, [&] { return gui::createMessageBox("Вопрос", text, 0x23, true); }, true);
    checkDialogGolden(
        "confirm_very_narrow", 280, kSheetH, [&] { return gui::createMessageBox("Вопрос", text, 0x23, true); },
        true);
    checkDialogGolden(
        "confirm_four", kSheetW, 260,
        [] {
            return gui::createFourButtonConfirm("Копирование", "Файл уже существует. Заменить его?", true,
                                                "Заменить все", gui::ALERT_WARNING, 1);
        },
        true);
    checkDialogGolden(
        "prompt_label_above", kSheetW, 260,
        [] {
            return gui::createPromptWindow("Переименование", "Новое имя папки:\n(без косой черты)", "Отчёты", true,
                                           gui::Window::CLOSE_BUTTON | gui::Window::CENTERED |
                                               gui::Window::SIZE_TO_CONTENT,
                                           gui::PromptWindow::kLabelAbove | gui::PromptWindow::kCancelButton);
        },
        true);
}

TEST_CASE("The five alert pictures at 48 and 24 pixels", "[golden][messages]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        DialogScene scene(300, 60, scale);
        for (int kind = 1; kind <= 5; ++kind) {
            auto* icon = new gui::AlertIcon(kind);
            icon->resize(5 + (kind - 1) * 58, 5, 48, 48);
            scene.top.add(icon);
        }
        const std::string png = scene.draw(0, 0, 300, 60);
        CHECK(compareGolden(goldenDir(), "alert_icons_" + std::to_string(scale), png) == "");
    }
}
