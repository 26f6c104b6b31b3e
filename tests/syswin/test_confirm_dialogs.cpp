// Questions and prompts: message-box flags, default buttons, button rows on
// wide, narrow and very narrow screens, the four-answer dialog, keys, the
// modal chain, and the prompt's input, results and sizes.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "dialog_test_util.h"
#include "gui/fltk/fl_draw.h"
#include "syswin/confirm_dialogs.h"

using namespace guitest;
using gui::ConfirmDialog;
using gui::ConfirmFourButtonDialog;
using gui::Modality;
using gui::PromptWindow;

namespace {

std::string labelOf(const Fl_Widget* w) {
    return w && w->label() ? w->label() : "";
}

std::string focusedLabel() {
    return labelOf(Fl::focus());
}

}  // namespace

TEST_CASE("Message-box flags give texts, icon, button set and the focused default", "[confirm]") {
    struct Case {
        uint32_t flags;
        const char* first;
        const char* second;  // "" when not shown
        bool cancel;
        int icon;
        int defaultButton;
        const char* focused;
    } cases[] = {
        {0x24, "Да", "Нет", false, 2, 1, "Да"},
        {0x123, "Да", "Нет", true, 2, 2, "Нет"},
        {0x301, "ОК", "", true, 0, 0, "Отмена"},
        {0x4000, "Помощь", "ОК", false, 0, 1, "Помощь"},
        {0x0, "ОК", "", false, 0, 1, "ОК"},
        {0x30, "ОК", "", false, 1, 1, "ОК"},
        {0x10, "ОК", "", false, 3, 1, "ОК"},
        {0x40, "ОК", "", false, 4, 1, "ОК"},
        {0x203, "Да", "Нет", true, 0, 3, "Отмена"},
        {0x204, "Да", "Нет", false, 0, 1, "Да"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.flags);
        DialogScene scene;
        std::unique_ptr<ConfirmDialog> d(gui::createMessageBox("Вопрос", "Продолжить?", c.flags, true));
        CHECK(Modality::top() == d.get());
        CHECK(labelOf(&d->firstButton()) == c.first);
        CHECK((d->rowOf(&d->secondButton()) != 0) == (*c.second != 0));
        if (*c.second) CHECK(labelOf(&d->secondButton()) == c.second);
        CHECK((d->rowOf(&d->cancelButton()) != 0) == c.cancel);
        CHECK(d->icon().kind() == c.icon);
        CHECK(d->defaultButton() == c.defaultButton);
        CHECK(focusedLabel() == c.focused);
        d->closeModal();
    }
}

TEST_CASE("Buttons report 1, 7 and 2; the help set's ОК reports 7", "[confirm]") {
    struct Case {
        uint32_t flags;
        int button;  // 0 first, 1 second, 2 cancel
        int result;
    } cases[] = {{0x3, 0, 1}, {0x3, 1, 7}, {0x3, 2, 2}, {0x4000, 1, 7}, {0x1, 2, 2}};
    for (const Case& c : cases) {
        CAPTURE(c.flags, c.button);
        DialogScene scene;
        std::unique_ptr<ConfirmDialog> d(gui::createMessageBox("Вопрос", "Текст", c.flags, true));
        Fl_Widget* b = c.button == 0 ? static_cast<Fl_Widget*>(&d->firstButton())
                       : c.button == 1 ? static_cast<Fl_Widget*>(&d->secondButton())
                                       : static_cast<Fl_Widget*>(&d->cancelButton());
        b->do_callback();
        CHECK(d->result() == c.result);
        CHECK(d->notifiedResult() == c.result);
        CHECK(Modality::top() == nullptr);
        CHECK_FALSE(d->visible());
    }
}

TEST_CASE("Save question: texts, question icon, Отмена focused, results 1 7 2", "[confirm]") {
    DialogScene scene;
    std::unique_ptr<ConfirmDialog> d(gui::createSaveConfirm("Сохранить изменения?"));
    CHECK(d->caption() == "Сохранение");
    CHECK(labelOf(&d->firstButton()) == "Сохранить");
    CHECK(labelOf(&d->secondButton()) == "Не сохранять");
    CHECK(d->icon().kind() == gui::ALERT_QUESTION);
    CHECK(focusedLabel() == "Отмена");
    // Both first buttons take the width of the longer text.
    CHECK(d->firstButton().w() == d->secondButton().w());
    fl_font(d->firstButton().labelfont(), d->firstButton().labelsize());
    CHECK(d->firstButton().w() == std::max(100, int(fl_width("Не сохранять")) + 10));
    CHECK(d->cancelButton().w() == 100);
    DialogScene::key(*d, FL_Left);
    CHECK(focusedLabel() == "Не сохранять");
    DialogScene::key(*d, FL_Enter);
    CHECK(d->result() == 7);
}

TEST_CASE("Keys: Enter gives the focused button, Escape 2, arrows stop at the ends", "[confirm]") {
    SECTION("three buttons") {
        DialogScene scene;
        std::unique_ptr<ConfirmDialog> d(gui::createMessageBox("Вопрос", "Текст", 0x3, true));
        CHECK(focusedLabel() == "Да");
        DialogScene::key(*d, FL_Left);
        CHECK(focusedLabel() == "Да");
        DialogScene::key(*d, FL_Right);
        DialogScene::key(*d, FL_Right);
        CHECK(focusedLabel() == "Отмена");
        DialogScene::key(*d, FL_Right);
        CHECK(focusedLabel() == "Отмена");
        // With a modifier the arrow is not the dialog's.
        DialogScene::key(*d, FL_Left, FL_CTRL);
        CHECK(focusedLabel() == "Отмена");
        DialogScene::key(*d, FL_Enter);
        CHECK(d->result() == 2);
    }
    SECTION("one button: arrows do nothing, Enter gives 1") {
        DialogScene scene;
        std::unique_ptr<ConfirmDialog> d(gui::createMessageBox("Сообщение", "Готово", 0x0, true));
        DialogScene::key(*d, FL_Left);
        DialogScene::key(*d, FL_Right);
        CHECK(focusedLabel() == "ОК");
        DialogScene::key(*d, FL_Enter);
        CHECK(d->result() == 1);
    }
    SECTION("Enter with the focus elsewhere gives 1; Escape gives 2") {
        DialogScene scene;
        std::unique_ptr<ConfirmDialog> a(gui::createMessageBox("Вопрос", "Текст", 0x3, true));
        Fl::focus(nullptr);
        DialogScene::key(*a, FL_Enter);
        CHECK(a->result() == 1);
        std::unique_ptr<ConfirmDialog> b(gui::createMessageBox("Вопрос", "Текст", 0x3, true));
        DialogScene::key(*b, FL_Escape);
        CHECK(b->result() == 2);
    }
}

TEST_CASE("A dialog below the top records its result and stays open; the one above it stays too", "[confirm]") {
    DialogScene scene;
    std::unique_ptr<ConfirmDialog> lower(gui::createMessageBox("Первый", "Текст", 0x3, true));
    std::unique_ptr<ConfirmDialog> upper(gui::createMessageBox("Второй", "Текст", 0x3, true));
    lower->secondButton().do_callback();
    CHECK(lower->result() == 7);
    CHECK(lower->visible());
    CHECK(Modality::top() == upper.get());
    upper->cancelButton().do_callback();
    CHECK(upper->result() == 2);
    // The ended dialog's notification does not end the same-class dialog
    // beneath it.
    CHECK(Modality::top() == lower.get());
    CHECK(lower->visible());
    lower->firstButton().do_callback();
    CHECK(lower->result() == 1);
    CHECK(Modality::top() == nullptr);
}

TEST_CASE("Not modal: only the focus is set and the caller shows the dialog", "[confirm]") {
    DialogScene scene;
    std::unique_ptr<ConfirmDialog> d(gui::createMessageBox("Вопрос", "Текст", 0x123, false));
    CHECK(Modality::top() == nullptr);
    ModalResultLog log;
    d->showDialog(&log, ModalResultLog::onResult);
    d->secondButton().do_callback();
    REQUIRE(log.results.size() == 1);
    CHECK(log.results[0] == 7);
}

TEST_CASE("Button rows on wide, narrow and very narrow screens", "[confirm]") {
    // Buttons are 100 wide: narrow below 2F + S + C + 40 = 440, very narrow
    // below S + C + 30 + 65 = 295.
    struct Case {
        int screen;
        uint32_t flags;
        int first, second, cancel;  // rows, 0 = not placed
    } cases[] = {
        {1280, 0x3, 1, 1, 1}, {439, 0x3, 1, 1, 2}, {440, 0x3, 1, 1, 1}, {439, 0x1, 1, 0, 1},
        {294, 0x3, 1, 2, 3},  {295, 0x3, 1, 1, 2}, {294, 0x1, 1, 0, 2}, {294, 0x4, 1, 2, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.screen, c.flags);
        DialogScene scene(c.screen, 700);
        std::unique_ptr<ConfirmDialog> d(gui::createMessageBox("Вопрос", "Сохранить?", c.flags, true));
        CHECK(d->rowOf(&d->firstButton()) == c.first);
        CHECK(d->rowOf(&d->secondButton()) == c.second);
        CHECK(d->rowOf(&d->cancelButton()) == c.cancel);
        CHECK(d->narrow() == (c.screen < 440));
        CHECK(d->veryNarrow() == (c.screen < 295));
        // Row 1 on top of the others.
        scene.layout();
        if (c.cancel > 1) CHECK(d->cancelButton().y() > d->firstButton().y());
        CHECK(d->h() >= 162);
        CHECK(d->h() <= 700 * 2 / 3);
        CHECK(d->w() >= 140);
        d->closeModal();
    }
}

TEST_CASE("Dialog height grows with the rows and the text, width with the buttons", "[confirm]") {
    DialogScene scene;
    std::unique_ptr<ConfirmDialog> one(gui::createMessageBox("Вопрос", "Коротко", 0x0, true));
    std::unique_ptr<ConfirmDialog> three(gui::createMessageBox("Вопрос", "Коротко", 0x3, true));
    CHECK(three->w() > one->w());
    // One line of text is lower than the icon.
    CHECK(one->h() == std::max(162, 48 + 10 + 35 + one->textView().scrollBarSize() + one->nonClientHeight()));
    CHECK(three->h() == one->h());
    std::string tall;
    for (int i = 0; i < 100; ++i) tall += "строка\n";
    std::unique_ptr<ConfirmDialog> capped(gui::createMessageBox("Вопрос", tall.c_str(), 0x0, true));
    CHECK(capped->h() == 720 * 2 / 3);
    int minW, maxW, minH, maxH;
    one->size_range(minW, maxW, minH, maxH);
    CHECK(minW == 140);
    CHECK(minH == 162);
    CHECK(maxW == 2 * 1280);
    CHECK(maxH == 2 * 720);
}

TEST_CASE("Four answers: results, default buttons, the dropped third and its default", "[confirm]") {
    SECTION("results and the null third text") {
        struct Case {
            int button;
            int result;
        } cases[] = {{0, 1}, {1, 7}, {2, 4}, {3, 2}};
        for (const Case& c : cases) {
            CAPTURE(c.button);
            DialogScene scene;
            std::unique_ptr<ConfirmFourButtonDialog> d(
                gui::createFourButtonConfirm("Файл", "Заменить?", true, nullptr, gui::ALERT_WARNING, 1));
            CHECK(labelOf(&d->thirdButton()) == "Повторить");
            gui::Button* buttons[] = {&d->yesButton(), &d->noButton(), &d->thirdButton(), &d->cancelButton()};
            buttons[c.button]->do_callback();
            CHECK(d->result() == c.result);
        }
    }
    SECTION("default buttons") {
        struct Case {
            int screen;
            int defaultButton;
            const char* focused;
            bool thirdShown;
        } cases[] = {
            {1280, 0, "Отмена", true}, {1280, 4, "Отмена", true}, {1280, 1, "Да", true},
            {1280, 2, "Нет", true},    {1280, 3, "Заменить все", true}, {1280, 9, "Да", true},
            {500, 3, "Отмена", false}, {500, 2, "Нет", false},
        };
        for (const Case& c : cases) {
            CAPTURE(c.screen, c.defaultButton);
            DialogScene scene(c.screen, 700);
            std::unique_ptr<ConfirmFourButtonDialog> d(gui::createFourButtonConfirm(
                "Файл", "Заменить?", true, "Заменить все", gui::ALERT_QUESTION, c.defaultButton));
            CHECK(d->thirdShown() == c.thirdShown);
            CHECK((d->rowOf(&d->thirdButton()) != 0) == c.thirdShown);
            CHECK(focusedLabel() == c.focused);
            const int expected = gui::QuestionDialog::resultOf(dynamic_cast<gui::Button*>(Fl::focus()));
            DialogScene::key(*d, FL_Enter);
            CHECK(d->result() == expected);
        }
    }
    SECTION("arrows pass over the dropped third") {
        DialogScene scene(500, 700);
        std::unique_ptr<ConfirmFourButtonDialog> d(
            gui::createFourButtonConfirm("Файл", "Заменить?", true, "Заменить все", gui::ALERT_QUESTION, 2));
        REQUIRE_FALSE(d->thirdShown());
        DialogScene::key(*d, FL_Right);
        CHECK(focusedLabel() == "Отмена");
        DialogScene::key(*d, FL_Left);
        CHECK(focusedLabel() == "Нет");
    }
    SECTION("narrow and very narrow rows") {
        struct Case {
            int screen;
            int yes, no, cancel;
        } cases[] = {{1280, 1, 1, 1}, {400, 1, 1, 2}, {290, 1, 2, 3}};
        for (const Case& c : cases) {
            CAPTURE(c.screen);
            DialogScene scene(c.screen, 700);
            std::unique_ptr<ConfirmFourButtonDialog> d(
                gui::createFourButtonConfirm("Файл", "Заменить?", true, nullptr, gui::ALERT_QUESTION, 1));
            CHECK(d->rowOf(&d->yesButton()) == c.yes);
            CHECK(d->rowOf(&d->noButton()) == c.no);
            CHECK(d->rowOf(&d->cancelButton()) == c.cancel);
            d->closeModal();
        }
    }
}

TEST_CASE("Prompt: typed and given text stop at 260 characters; Enter and Ok confirm, Cancel keeps", "[prompt]") {
    const uint32_t flags = gui::Window::CLOSE_BUTTON | gui::Window::CENTERED | gui::Window::SIZE_TO_CONTENT;
    SECTION("the limit") {
        DialogScene scene;
        std::string given;
        for (int i = 0; i < 300; ++i) given += "я";
        std::unique_ptr<gui::Window> w(gui::createPromptWindow("", "Имя:", given.c_str(), true, flags, 0));
        auto* p = dynamic_cast<PromptWindow*>(w.get());
        REQUIRE(p);
        CHECK(p->caption() == "Сообщение");
        CHECK(gui::Input::charCount(p->input().value(), p->input().size()) == 260);
        p->input().replace(0, p->input().size(), "", 0);
        for (int i = 0; i < 270; ++i) p->input().replace(p->input().position(), p->input().position(), "ж", 0);
        CHECK(gui::Input::charCount(p->input().value(), p->input().size()) == 260);
    }
    SECTION("empty Enter gives 1 and an empty text") {
        DialogScene scene;
        std::unique_ptr<gui::Window> w(gui::createPromptWindow("Ввод", "Имя:", "", true, flags, 0));
        adt::LongString text("прежний");
        DialogScene::key(*w, FL_Enter);
        CHECK(w->result() == 1);
        gui::getPromptText(w.get(), text);
        CHECK(text.IsEmpty());
    }
    SECTION("Ok copies the input; Cancel and Escape keep the previous text") {
        DialogScene scene;
        std::unique_ptr<gui::Window> w(
            gui::createPromptWindow("Ввод", "Имя:", "Иван", true, flags, PromptWindow::kCancelButton));
        auto* p = dynamic_cast<PromptWindow*>(w.get());
        REQUIRE(p->cancelButton());
        p->cancelButton()->do_callback();
        CHECK(p->result() == 2);
        CHECK(p->promptText().IsEmpty());
        std::unique_ptr<gui::Window> w2(gui::createPromptWindow("Ввод", "Имя:", "Пётр", true, flags, 0));
        auto* p2 = dynamic_cast<PromptWindow*>(w2.get());
        CHECK(p2->cancelButton() == nullptr);
        p2->okButton().do_callback();
        CHECK(p2->result() == 1);
        CHECK(p2->promptText() == "Пётр");
        // Escape ends even without the Cancel button.
        std::unique_ptr<gui::Window> w3(gui::createPromptWindow("Ввод", "Имя:", "x", true, flags, 0));
        DialogScene::key(*w3, FL_Escape);
        CHECK(w3->result() == 2);
        adt::LongString untouched("как было");
        gui::Window plain("Окно");
        gui::getPromptText(&plain, untouched);
        CHECK(untouched == "как было");
    }
    SECTION("option 1 selects the initial value; the input has the focus") {
        DialogScene scene;
        std::unique_ptr<gui::Window> w(
            gui::createPromptWindow("Ввод", "Имя:", "Значение", true, flags, PromptWindow::kSelectAll));
        auto* p = dynamic_cast<PromptWindow*>(w.get());
        CHECK(Fl::focus() == &p->input());
        CHECK(std::abs(p->input().position() - p->input().mark()) == p->input().size());
    }
}

TEST_CASE("Prompt sizes: 450 to 1000 wide, 123 high, taller with the label above", "[prompt]") {
    const uint32_t flags = gui::Window::CLOSE_BUTTON | gui::Window::SIZE_TO_CONTENT;
    DialogScene scene;
    std::unique_ptr<gui::Window> small(gui::createPromptWindow("Ввод", "Имя:", "", true, flags, 0));
    CHECK(small->w() == 450);
    CHECK(small->h() == 123);
    std::string wide(400, 'W');
    std::unique_ptr<gui::Window> big(gui::createPromptWindow("Ввод", wide.c_str(), "", true, flags, 0));
    CHECK(big->w() == 1000);
    std::unique_ptr<gui::Window> above(gui::createPromptWindow(
        "Ввод", "Первая строка\nвторая строка\nтретья", "", true, flags, PromptWindow::kLabelAbove));
    CHECK(above->h() > 123);
    CHECK(above->h() <= 650);
    int minW, maxW, minH, maxH;
    above->size_range(minW, maxW, minH, maxH);
    CHECK(maxW == 1000);
    CHECK(maxH == 650);
    CHECK(minH == above->h());
    scene.layout();
    auto* p = dynamic_cast<PromptWindow*>(above.get());
    CHECK(p->input().y() >= p->label().y() + p->label().h());
}
