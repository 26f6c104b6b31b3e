#include "app/system_integration.h"

#include <array>

#include "adt/adt_log.h"
#include "syswin/confirm_dialogs.h"
#include "tools/install.h"

namespace app {

namespace {

// The texts of one place.
struct ShortcutTexts {
    const char* question;
    const char* failure;
    const char* success;
};

const ShortcutTexts& shortcutTexts(ShortcutPlace place) {
    static const ShortcutTexts desktop{"Ярлык на рабочем столе уже существует.\nЧто сделать?",
                                       "Не удалось создать ярлык приложения на рабочем столе",
                                       "Создание ярлыка приложения на рабочем столе успешно"};
    static const ShortcutTexts menu{"Ярлык в меню \"Пуск\" уже существует.\nЧто сделать?",
                                    "Не удалось создать ярлык приложения в меню \"Пуск\"",
                                    "Создание ярлыка приложения в меню \"Пуск\" успешно"};
    return place == ShortcutPlace::Desktop ? desktop : menu;
}

// Message-box flags: the warning and the information icon.
constexpr uint32_t kWarningBoxFlags = 48;
constexpr uint32_t kNoticeBoxFlags = 64;

void createShortcut(ShortcutPlace place, bool uniqueName) {
    const uint32_t code = place == ShortcutPlace::Desktop ? tools::createDesktopShortcut(uniqueName, false)
                                                          : tools::createStartMenuShortcut(uniqueName);
    const ShortcutTexts& texts = shortcutTexts(place);
    gui::ConfirmDialog* box = nullptr;
    if (code != 0) {
        adt::StringBuffer line;
        line.Append(texts.failure).Append(": ").Append(unsigned(code));
        adt::WriteLog(adt::LogWarning, line.c_str());
        box = gui::createMessageBox("Внимание", texts.failure, kWarningBoxFlags, true);
    } else {
        box = gui::createMessageBox("Уведомление", texts.success, kNoticeBoxFlags, true);
    }
    box->resultCallback().bind(box, &gui::QuestionDialog::deleteWhenEnded);
}

// The question asked when the shortcut exists; it knows its place.
class ShortcutQuestion : public gui::ConfirmDialog {
public:
    explicit ShortcutQuestion(ShortcutPlace place) : ConfirmDialog(params(place)), _place(place) {
        setModal(true);
        resultCallback().bind(this, &ShortcutQuestion::answered);
    }

private:
    static gui::ConfirmDialogParams params(ShortcutPlace place) {
        gui::ConfirmDialogParams p;
        p.caption = "Подтверждение";
        p.text = shortcutTexts(place).question;
        p.firstText = "Создать новый ярлык";
        p.secondText = "Перезаписать существующий";
        p.hasSecondText = true;
        p.icon = gui::ALERT_QUESTION;
        p.buttonSet = 0;
        p.defaultButton = 0;
        return p;
    }

    static int answered(core::Callback* binding) {
        auto* question = binding->receiverAs<ShortcutQuestion>();
        if (!question) return 0;
        const int result = int(binding->argument);
        if (result == gui::kDialogResultOk)
            createShortcut(question->_place, true);
        else if (result == gui::kDialogResultNo)
            createShortcut(question->_place, false);
        gui::deleteWindowWhenIdle(*question);
        return 0;
    }

    ShortcutPlace _place;
};

int onAddToDesktop(core::Callback*) {
    addAppShortcut(ShortcutPlace::Desktop);
    return 1;
}

int onAddToApplicationsMenu(core::Callback*) {
    addAppShortcut(ShortcutPlace::ApplicationsMenu);
    return 1;
}

}  // namespace

gui::MenuItem* systemIntegrationMenu() {
    static std::array<gui::MenuItem, 3> items = [] {
        std::array<gui::MenuItem, 3> built{};
        built[0].id = -3;
        built[0].text = "Добавить на рабочий стол";
        built[0].handler = onAddToDesktop;
        built[1].id = -4;
        built[1].text = "Добавить в меню \"Пуск\"";
        built[1].handler = onAddToApplicationsMenu;
        return built;
    }();
    return items.data();
}

void addAppShortcut(ShortcutPlace place) {
    const bool exists =
        place == ShortcutPlace::Desktop ? tools::desktopShortcutExists() : tools::startMenuShortcutExists();
    if (exists)
        new ShortcutQuestion(place);
    else
        createShortcut(place, false);
}

}  // namespace app
