// File helpers: safe names, filter texts, the Windows-1251 forms, and saving
// through a stand-in save dialog into a private folder.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_tagged.h"
#include "core/core_files.h"
#include "core/save_dialog.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "test_helpers.h"

namespace {

// Answers as told and records what it was shown.
class ScriptedSaveDialog : public core::SaveDialog {
public:
    ScriptedSaveDialog() { core::setSaveDialog(this); }
    ~ScriptedSaveDialog() override { core::setSaveDialog(nullptr); }

    core::SaveDialogResult show(const core::SaveDialogRequest& request, adt::LongString& path,
                                adt::LongString& error) override {
        ++shown;
        startFolder = str(request.startFolder);
        extensions = str(request.extensions);
        suggestedName = str(request.suggestedName);
        descriptions.clear();
        for (int i = 0; i < request.descriptionCount; ++i) descriptions.push_back(str(request.descriptions[i]));
        path = adt::LongString(answerPath.c_str());
        error = adt::LongString(answerError.c_str());
        return answer;
    }

    core::SaveDialogResult answer = core::SaveDialogOkay;
    std::string answerPath;
    std::string answerError;
    int shown = 0;
    std::string startFolder;
    std::string extensions;
    std::string suggestedName;
    std::vector<std::string> descriptions;
};

std::vector<std::string> g_writerPaths;

void writeReport(adt::MemoryBuffer& bytes, const adt::LongString& path) {
    g_writerPaths.push_back(str(path));
    REQUIRE(bytes.IsEmpty());
    bytes.Assign("new content", 11);
}

void failingWriter(adt::MemoryBuffer& bytes, const adt::LongString&) {
    bytes.Assign("half", 4);
    throw adt::Exception("генератор отказал");
}

std::vector<std::string> savedFolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (adt::DirectoryIterator it(folder.c_str()); it.Valid(); it.Next()) names.push_back(it.Name());
    return names;
}

}  // namespace

TEST_CASE("Unsafe characters of file names are replaced in place", "[core_files]") {
    const std::pair<std::string, std::string> cases[] = {
        {"a/b:c?.txt", "a_b_c_.txt"},
        {"\"%&*<>\\|", "________"},
        {"tab\there", "tabxhere"},
        {std::string("\x01\x1F"), "xx"},
        {"Отчёт №1.pdf", "Отчёт №1.pdf"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::vector<char> name(c.first.begin(), c.first.end());
        name.push_back(0);
        core::modifyInvalidPathChars(name.data());
        CHECK(std::string(name.data()) == c.second);
    }
    CHECK_THROWS_WITH(core::modifyInvalidPathChars(nullptr), Catch::Contains("fileName"));
}

TEST_CASE("Filter texts become extension groups and descriptions", "[core_files]") {
    struct Case {
        const char* filters;
        const char* extensions;
        std::vector<std::string> descriptions;
    };
    const Case cases[] = {
        {"Документ|*.docx;*.doc", "docx,doc", {"Документ"}},
        {"Архив|*.zip|Все файлы|*.*", "zip;*", {"Архив", "Все файлы"}},
        {"Архивы|*.tar.gz;*.zip", "tar.gz,zip", {"Архивы"}},
        {"Все|*", "*", {"Все"}},
        {"", "", {}},
        {nullptr, "", {}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.filters ? c.filters : "(null)"));
        adt::LongString extensions("old");
        adt::Array<adt::LongString> descriptions;
        descriptions.add(adt::LongString("old"));
        core::convertFileFilters(c.filters, extensions, descriptions);
        CHECK(str(extensions) == c.extensions);
        std::vector<std::string> got;
        for (const adt::LongString& d : descriptions) got.push_back(str(d));
        CHECK(got == c.descriptions);
    }

    const char* unpaired[] = {"Документ|*.docx|", "Документ", "Документ|", "A|*.a|B"};
    for (const char* filters : unpaired) {
        INFO(filters);
        adt::LongString extensions;
        adt::Array<adt::LongString> descriptions;
        const std::string expected =
            "Ошибка настройки расширений файлов: количество описаний не соответствует количеству фильтров.\n"
            "Они должны быть заданы попарно, например: \"Описание|*.расширение\"\nПолучено: \"" +
            std::string(filters) + "\"";
        CHECK_THROWS_WITH(core::convertFileFilters(filters, extensions, descriptions), expected);
    }
}

TEST_CASE("Texts move between UTF-8 and Windows-1251", "[core_files]") {
    adt::LongString ansi("old");
    core::toAnsi(ansi, "Ёж a★");
    CHECK(hex(ansi.c_str(), size_t(ansi.Length())) == "a8e620613f");
    CHECK(str(core::fromAnsi("\xA8\xE6 a")) == "Ёж a");
    core::toAnsi(ansi, nullptr);
    CHECK(ansi.IsEmpty());
    CHECK(core::fromAnsi(nullptr).IsEmpty());

    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter writer(out);
        core::putRawText(writer, 7, adt::LongString("Ёж"));
        writer.Flush();
    }
    CHECK(hex(out.Data(), out.Size()) == "0704d081d0b6");
}

TEST_CASE("Files and folders are found by their plain path", "[core_files]") {
    sandbox::TempDir dir;
    sandbox::writeText(dir / "a.txt", "x");
    CHECK(core::fileExists((dir / "a.txt").c_str()));
    CHECK(core::fileExists(dir.path().c_str()));
    CHECK_FALSE(core::fileExists((dir / "*.txt").c_str()));
    CHECK_FALSE(core::fileExists((dir / "b.txt").c_str()));
    CHECK_FALSE(core::fileExists(nullptr));
    CHECK_FALSE(core::fileExists(""));
    CHECK(str(core::nativePath("/tmp/Отчёт/a.txt")) == "/tmp/Отчёт/a.txt");
    CHECK(core::nativePath(nullptr).IsEmpty());
}

TEST_CASE("Saving asks the dialog and writes the chosen file", "[core_files]") {
    sandbox::TempDir dir;
    ScriptedSaveDialog dialog;
    g_writerPaths.clear();
    LogCapture log;

    SECTION("the dialog gets the folder, a safe name and the filters") {
        dialog.answer = core::SaveDialogCancel;
        core::saveFile("/home/user/docs/a:b?.pdf", "PDF|*.pdf|Все файлы|*.*", ".pdf", writeReport);
        CHECK(dialog.startFolder == "/home/user/docs");
        CHECK(dialog.suggestedName == "a_b_.pdf");
        CHECK(dialog.extensions == "pdf;*");
        CHECK(dialog.descriptions == std::vector<std::string>{"PDF", "Все файлы"});
        CHECK(g_writerPaths.empty());
        CHECK(savedFolderEntries(dir.path()).empty());

        core::saveFile("C:\\docs\\r.txt", "Текст|*.txt", writeReport);
        CHECK(dialog.startFolder == "C:/docs");
        CHECK(dialog.suggestedName == "r.txt");

        core::saveFile("", "Текст|*.txt", writeReport);
        CHECK(dialog.startFolder.empty());
        CHECK(dialog.suggestedName.empty());
        CHECK(dialog.extensions == "txt");
        CHECK(dialog.descriptions.empty());
    }
    SECTION("the default extension is appended unless the name ends with it") {
        const std::pair<std::string, std::string> cases[] = {
            {"report", "report.pdf"},
            {"REPORT.PDF", "REPORT.PDF"},
            {"отчёт.Pdf", "отчёт.Pdf"},
            {"pdf", "pdf.pdf"},
        };
        for (const auto& c : cases) {
            INFO(c.first);
            g_writerPaths.clear();
            dialog.answerPath = dir / c.first;
            core::saveFile("", "", ".pdf", writeReport);
            REQUIRE(g_writerPaths.size() == 1);
            CHECK(g_writerPaths[0] == dir / c.first);
            CHECK(sandbox::readText(dir / c.second) == "new content");
        }
        dialog.answerPath = dir / "plain";
        core::saveFile("", "", writeReport);
        CHECK(sandbox::readText(dir / "plain") == "new content");
    }
    SECTION("an existing file is replaced whole and keeps its mode") {
        sandbox::writeText(dir / "r.txt", "an older and much longer content", 0640);
        dialog.answerPath = dir / "r.txt";
        core::saveFile("", "", writeReport);
        CHECK(sandbox::readText(dir / "r.txt") == "new content");
        struct stat st;
        REQUIRE(::stat((dir / "r.txt").c_str(), &st) == 0);
        CHECK((st.st_mode & 0777) == 0640);
        CHECK(savedFolderEntries(dir.path()) == std::vector<std::string>{"r.txt"});
    }
    SECTION("a failing writer leaves the old file and no temporary file") {
        sandbox::writeText(dir / "r.txt", "kept");
        dialog.answerPath = dir / "r.txt";
        CHECK_THROWS_WITH(core::saveFile("", "", failingWriter), "генератор отказал");
        CHECK(sandbox::readText(dir / "r.txt") == "kept");
        CHECK(savedFolderEntries(dir.path()) == std::vector<std::string>{"r.txt"});
    }
    SECTION("a folder where nothing can be made is only logged") {
        dialog.answerPath = dir / "missing/r.txt";
        core::saveFile("", "", ".txt", writeReport);
        CHECK(g_writerPaths.empty());
        CHECK(log.count("Problem save file, path: " + dir / "missing/r.txt") == 1);
    }
    SECTION("a dialog error is logged and thrown") {
        dialog.answer = core::SaveDialogError;
        dialog.answerError = "нет доступа к рабочему столу";
        CHECK_THROWS_WITH(core::saveFile("", "", writeReport), "нет доступа к рабочему столу");
        CHECK(log.count("нет доступа к рабочему столу") == 1);
        CHECK(g_writerPaths.empty());
    }
    SECTION("without an installed dialog saving fails with a clear text") {
        core::setSaveDialog(nullptr);
        CHECK_THROWS_WITH(core::saveFile("", "", writeReport), core::kNoSaveDialogText);
        core::setSaveDialog(&dialog);
    }
    SECTION("bad filters are refused before the dialog opens") {
        CHECK_THROWS(core::saveFile("", "Документ|*.docx|", writeReport));
        CHECK(dialog.shown == 0);
    }
}

TEST_CASE("Whole-file replacement keeps or narrows who may read the file", "[core_files]") {
    sandbox::TempDir dir;
    const std::string shared = dir / "shared.txt";
    const std::string secret = dir / "secret.txt";
    sandbox::writeText(shared, "old", 0640);
    sandbox::writeText(secret, "old", 0644);
    adt::MemoryBuffer bytes;
    bytes.Assign("new", 3);
    core::replaceFileAtomically(shared.c_str(), bytes);
    core::replacePrivateFileAtomically(secret.c_str(), bytes);
    core::replacePrivateFileAtomically((dir / "fresh.txt").c_str(), bytes);
    CHECK(sandbox::readText(shared) == "new");
    CHECK(sandbox::readText(secret) == "new");
    CHECK((sandbox::modeOf(shared) & 0777) == 0640);
    CHECK((sandbox::modeOf(secret) & 0777) == 0600);
    CHECK((sandbox::modeOf(dir / "fresh.txt") & 0777) == 0600);
    // Nothing of the temporary names stays beside the files.
    CHECK(savedFolderEntries(dir.path()).size() == 3);
    // A missing folder fails without leaving anything.
    CHECK_THROWS(core::replacePrivateFileAtomically((dir / "no/such.txt").c_str(), bytes));
}

TEST_CASE("The client's settings folder follows XDG_CONFIG_HOME, then HOME", "[core_files]") {
    const struct {
        const char* config;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/conf", "/home/u", "/x/conf/orvo-client"},
        {"/x/conf/", "/home/u", "/x/conf/orvo-client"},
        {"relative", "/home/u", "/home/u/.config/orvo-client"},
        {nullptr, "/home/u/", "/home/u/.config/orvo-client"},
        {nullptr, nullptr, ""},
        {"", "relative", ""},
    };
    for (const auto& c : cases) {
        sandbox::EnvGuard config("XDG_CONFIG_HOME", c.config);
        sandbox::EnvGuard home("HOME", c.home);
        CHECK(str(core::clientConfigFolder()) == c.expected);
    }
}
