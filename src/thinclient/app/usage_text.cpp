#include "app/usage_text.h"

#include <cstring>

namespace app {

namespace {

struct UsageRow {
    const char* option;
    const char* description;
};

const UsageRow kUsageRows[] = {
    {"-?", "отобразить эту справку"},
    {"-? theme.ini", "отобразить справку по файлу theme.ini"},
    {"-sСЕРВЕР", "задает сервер для подключения"},
    {"-nБАЗА_ДАННЫХ", "задает базу данных для подключения"},
    {"-pНОМЕР_ПОРТА", "задает сетевой порт для подключения"},
    {"-uПОЛЬЗОВАТЕЛЬ", "задает имя пользователя для подключения"},
    {"-xПАРОЛЬ", "задает пароль для подключения"},
    {"-c", "производить авторизацию, используя текущего пользователя ОС"},
    {"--openexisting", "активирует уже запущенный клиент, или запускает новый"},
    {"--updated", "отменяет проверку новых версий клиента"},
    {"--http-port=НОМЕР_ПОРТА", "задает http порт сервера"},
    {"--login-dialog", "принудительно показывает окно входа пользователя"},
    {"--virtual-keyboard", "задает показ экранной клавиатуры при вводе текста"},
    {"--pixel-width=ШИРИНА_ПИКСЕЛЯ",
     "задает логический размер пикселя в экранных точках, используется для масштабирования на больших разрешениях "
     "экрана"},
    {"-dНОМЕР_ДИСПЛЕЯ", "задает дисплей для основного окна, а также автоматически располагает основное окно во весь экран"},
    {"-wШИРИНА", "задает ширину основного окна в точках"},
    {"-hВЫСОТА", "задает высоту основного окна в точках"},
    {"--goto-node=ИД_УЗЛА", "переходит к узлу метаданных в дереве доступа"},
    {"--mobile", "задает запуск в режиме мобильного приложения"},
    {"--nfd.os", "задает использование файловых диалогов ОС"},
    {"--nfd.ex", "задает использование файловых диалогов клиента"},
    {"--runnodeid=ИД_УЗЛА", "активирует запущенную форму или запускает новую"},
    {"--runnewnodeid=ИД_УЗЛА", "запускает новую форму"},
    {"--runactivatefunc=ИМЯ_ФУНКЦИИ",
     "запускает скриптовую функцию у модуля или формы заданных в параметрах --runnodeid или --runnewnodeid"},
    {"--runarg=ПАРАМЕТР_ЗНАЧЕНИЕ",
     "задает параметр для запуска узла при помощи --runnodeid, ПАРАМЕТР_ЗНАЧЕНИЕ задается как строка "
     "\"скриптовое_имя_параметра=значение\""},
    {"--batch", "запуск клиента в особом режиме - без отображения графической части (GUI)"},
    {"--authorized-key=имя_ключа", "задает ключ авторизации для подключения"},
    {"--net-activity= 0 | 1 | 2", "сетевая активность"},
    {"--nagle-off", "отключить алгоритм Нейгла"},
    {"--local-config", "хранить конфигурации (настройки окон и форм) в локальных файлах, а не на сервере"},
    {"--debug-has-own-property", "Включение режима логирования скриптовой функции hasOwnProperty"},
    {"--no-time-zone", "задает режим клиента без часового пояса (будет использоваться часовой пояс сервера)"},
    {"--kels-convert", "Конвертирует из kels формата в текстовый. Пример: --kels-convert scheme.kels scheme.kelt"},
    {"--run-unit-tests",
     "запуск клиента в режиме unit-тестирования; все последующие аргументы будут переданы фреймворку catch2"},
    {"--reg-orvo-protocol", "регистрирует протокол orvo:// на данное приложение"},
};

const common::IniSection* themeFirst = nullptr;
const common::IniSection* themeEnd = nullptr;

}  // namespace

void printUsage(std::FILE* out, const char* executablePath) {
    const char* path = executablePath ? executablePath : "";
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    std::fprintf(out, "Синтаксис: \n%s  [option1 [option2 [...]]]\nгде optionN одно из\n", name);
    for (const UsageRow& row : kUsageRows) std::fprintf(out, "\t%s\t%s\n", row.option, row.description);
    std::fprintf(out, "\n");
    std::fflush(out);
}

void printThemeSettings(std::FILE* out, const common::IniSection* first, const common::IniSection* end) {
    for (const common::IniSection* section = first; section && section != end; ++section) {
        std::fprintf(out, "[%s] //%s\n", section->name, section->caption ? section->caption : "");
        for (const common::IniParam* p = section->first; p != section->end; ++p) {
            const char* description = p->caption ? p->caption : "";
            std::fprintf(out, "%s", p->name);
            switch (p->type) {
            case common::IniInteger:
                std::fprintf(out, " // int %s\n", description);
                break;
            case common::IniBoolean:
                std::fprintf(out, " // bool %s\n", description);
                break;
            case common::IniColour:
                std::fprintf(out, " // color RRGGBB %s\n", description);
                break;
            case common::IniText:
                std::fprintf(out, " // string %s\n", description);
                break;
            default:
                std::fprintf(out, "%s\n", description);
                break;
            }
        }
        std::fprintf(out, "\n");
    }
    std::fflush(out);
}

void setThemeSettingsTable(const common::IniSection* first, const common::IniSection* end) {
    themeFirst = first;
    themeEnd = end;
}

void themeSettingsTable(const common::IniSection*& first, const common::IniSection*& end) {
    first = themeFirst;
    end = themeEnd;
}

}  // namespace app
