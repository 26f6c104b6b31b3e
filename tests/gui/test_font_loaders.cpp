// Content loaders of font files: from disk, from the server with the fonts
// request (answered through a test seam here, by the loopback server in
// test_font_loopback.cpp), the server's configuration, font export and the
// report of missing fonts.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/test_metadata_util.h"
#include "font_test_util.h"
#include "test_helpers.h"
#include "gui/font_loaders.h"

using namespace FontFileType;
using fonttest::FontWorld;

namespace {

std::string bytesOf(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}

struct Item {
    int tag;
    std::string data;
};

std::vector<Item> itemsOf(const uint8_t* data, uint32_t size) {
    std::vector<Item> items;
    adt::TaggedBufferReader reader(data, size);
    while (uint8_t tag = reader.NextTag()) {
        adt::LongString raw;
        reader.GetRawString(raw);
        items.push_back({tag, str(raw)});
    }
    return items;
}

// A request's parameters as items.
std::vector<Item> paramsOf(const core::RequestTask* r) {
    return itemsOf(r->params, r->paramsSize);
}

// A reply of tagged items.
adt::MemoryBuffer reply(const std::vector<Item>& items) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    for (const Item& i : items) w.PutRaw(uint8_t(i.tag), i.data.data(), uint32_t(i.data.size()));
    w.Flush();
    return out;
}

struct SeamWorld {
    FontWorld fonts;
    metatest::SeamEnv seam;
};

}  // namespace

TEST_CASE("A local loader reads the whole file at once", "[fonts][loaders]") {
    FontWorld world;
    sandbox::TempDir dir;
    sandbox::writeText(dir / "face.ttf", std::string("\0\1\2abc", 6));
    sandbox::writeText(dir / "empty.ttf", "");
    struct Case {
        std::string path;
        const char* name;
        bool ok;
        std::string content;
    };
    const Case cases[] = {
        {dir / "face.ttf", "face.ttf", true, std::string("\0\1\2abc", 6)},
        {dir / "empty.ttf", "empty.ttf", true, ""},
        {dir / "missing.ttf", "missing.ttf", false, ""},
        {"C:\\Windows\\Fonts\\arial.ttf", "arial.ttf", false, ""},
        {"bare.ttf", "bare.ttf", false, ""},
    };
    for (const Case& c : cases) {
        INFO(c.path);
        LoaderRef loader = makeLocalLoader(c.path.c_str());
        CHECK(loader->done);
        CHECK(loader->ok == c.ok);
        CHECK(loader->error.IsEmpty());
        CHECK(str(loader->name) == c.name);
        CHECK(bytesOf(loader->content) == c.content);
    }
}

TEST_CASE("A server loader asks for its file and takes the reply", "[fonts][loaders]") {
    SeamWorld w;
    struct Case {
        const char* what;
        std::vector<Item> items;
        bool ok;
        const char* error;
        const char* content;
    };
    const Case cases[] = {
        {"bytes", {{5, "x"}, {3, "FONT"}}, true, "", "FONT"},
        {"empty bytes", {{3, ""}}, false, "The content is empty", ""},
        {"nothing", {}, false, "The content is empty", ""},
        {"an error text in Windows-1251", {{1, "\xED\xE5\xF2 \xF4\xE0\xE9\xEB\xE0"}}, false, "нет файла", ""},
        {"an error text in UTF-8", {{1, "\x07\x0Bнет"}}, false, "нет", ""},
        {"bytes and a text", {{1, "warn"}, {3, "F"}}, true, "warn", "F"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        LoaderRef loader = makeServerLoader("шрифт.ttf");
        CHECK_FALSE(loader->done);
        core::RequestTask* r = w.seam.seam.pending();
        REQUIRE(r != nullptr);
        CHECK(r->rq == 557);
        const std::vector<Item> params = paramsOf(r);
        REQUIRE(params.size() == 1);
        CHECK(params[0].tag == 2);
        CHECK(params[0].data == "\xF8\xF0\xE8\xF4\xF2.ttf");
        w.seam.seam.complete(r, reply(c.items));
        CHECK(loader->done);
        CHECK(loader->ok == c.ok);
        CHECK(str(loader->error) == c.error);
        CHECK(bytesOf(loader->content) == c.content);
        CHECK(loader->requestCount() == 0);
    }
}

TEST_CASE("A failed fonts request ends the loading; a marked task leaves it pending", "[fonts][loaders]") {
    SeamWorld w;
    LoaderRef failed = makeServerLoader("a.ttf");
    w.seam.seam.fail(w.seam.seam.pending(), "down");
    CHECK(failed->done);
    CHECK_FALSE(failed->ok);
    CHECK(str(failed->error) == "The request is completed with an error");

    LoaderRef marked = makeServerLoader("b.ttf");
    core::RequestTask* r = w.seam.seam.pending();
    r->kind = 1;
    w.seam.seam.complete(r, reply({{3, "bytes"}}));
    CHECK_FALSE(marked->done);
    CHECK(marked->content.Size() == 0);
    CHECK(marked->requestCount() == 0);

    LoaderRef damaged = makeServerLoader("c.ttf");
    adt::MemoryBuffer cut;
    cut.Append("\x03\x09" "abc", 5);  // an item that claims 9 bytes and has 3
    CHECK_THROWS(w.seam.seam.complete(w.seam.seam.pending(), cut));
    CHECK(damaged->done);
    CHECK_FALSE(damaged->ok);
    CHECK_FALSE(damaged->error.IsEmpty());
}

TEST_CASE("The loader table: one loader per name, loading state and status texts", "[fonts][loaders]") {
    SeamWorld w;
    CHECK(allFontFilesLoaded());
    LoaderRef local = makeLocalLoader("/nowhere/x.ttf");
    addLoader(local);
    addLoader(makeLocalLoader("/elsewhere/x.ttf"));
    CHECK(loaderCount() == 1);
    CHECK(findLoader("x.ttf") == local.get());
    CHECK(findLoader("X.ttf") == nullptr);
    addLoader(makeServerLoader("srv.ttf"));
    CHECK_FALSE(allFontFilesLoaded());

    bool loading = true;
    adt::LongString error = "kept";
    CHECK_FALSE(loaderStatus("none.ttf", loading, error));
    CHECK(str(error) == "kept");
    CHECK(loaderStatus("srv.ttf", loading, error));
    CHECK(loading);
    CHECK(str(error) == "kept");
    error = "";
    CHECK(loaderStatus("srv.ttf", loading, error));
    CHECK(str(error) == "Unknown error.");
    error = "";
    CHECK(loaderStatus("x.ttf", loading, error));
    CHECK_FALSE(loading);
    CHECK(str(error) == "Unknown error.");

    w.seam.seam.complete(w.seam.seam.pending(), reply({{3, "ok"}}));
    CHECK(allFontFilesLoaded());
    error = "old";
    CHECK(loaderStatus("srv.ttf", loading, error));
    CHECK(error.IsEmpty());
}

TEST_CASE("Export writes every loaded file once with the face name of its first description",
          "[fonts][loaders][export]") {
    FontWorld world;
    adt::MemoryBuffer out;
    SECTION("nothing loaded writes nothing and still marks the export") {
        adt::TaggedBufferWriter writer(out);
        exportFontFiles(writer);
        CHECK(out.Size() == 0);
        CHECK(fontsExported);
    }
    SECTION("files, face names and skipped loaders") {
        struct D {
            const char* name;
            uint8_t style;
            const char* file;
        };
        const D descs[] = {
            {"корп", 0, "/fonts/corp.ttf"}, {"corp", Bold, "/fonts/corp.ttf"},  {"x", Italic, "b.ttf"},
            {"y", Bold | Italic, "c.ttf"},  {"z", Bold | Underline, "d.ttf"},
        };
        for (const D& d : descs) {
            Desc record;
            record.id = FontDescriptors::newId();
            record.name = d.name;
            record.style = d.style;
            record.file = d.file;
            FontDescriptors::add(record);
        }
        sandbox::TempDir dir;
        for (const char* f : {"corp.ttf", "b.ttf", "c.ttf", "d.ttf", "lone.ttf"})
            sandbox::writeText(dir / f, std::string("bytes of ") + f);
        for (const char* f : {"corp.ttf", "b.ttf", "c.ttf", "d.ttf", "lone.ttf"})
            addLoader(makeLocalLoader((dir / f).c_str()));
        addLoader(makeLocalLoader("/missing/e.ttf"));
        adt::TaggedBufferWriter writer(out);
        exportFontFiles(writer);
        const std::vector<Item> items = itemsOf(out.Data(), out.Size());
        std::vector<std::string> seen;
        for (const Item& i : items) seen.push_back(std::to_string(i.tag) + ":" + i.data);
        CHECK(seen == std::vector<std::string>{
                          "2:corp.ttf", "3:bytes of corp.ttf", "4:\xEA\xEE\xF0\xEF-Regular",
                          "2:b.ttf",    "3:bytes of b.ttf",    "4:x-Italic",
                          "2:c.ttf",    "3:bytes of c.ttf",    "4:y-ItalicBold",
                          "2:d.ttf",    "3:bytes of d.ttf",    "4:z-Bold",
                          "2:lone.ttf", "3:bytes of lone.ttf",
                      });
    }
}

namespace {

class Lines : public WaitTaskLines {
public:
    Lines() { setWaitTaskLines(this); }
    ~Lines() override { setWaitTaskLines(nullptr); }
    bool hasCurrentTask() override { return task; }
    void addLine(const adt::LongString& line) override { lines.push_back(str(line)); }
    bool task = true;
    std::vector<std::string> lines;
};

}  // namespace

TEST_CASE("The report of missing fonts goes to the wait window's task after an export",
          "[fonts][loaders][export]") {
    FontWorld world;
    for (uint8_t style : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3)}) noteMissing("Arial", style);
    noteMissing("Odd", 0x10);
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter writer(out);

    SECTION("without a wait window nothing happens") {
        exportFontFiles(writer);
        reportMissingFonts();
        CHECK(fontsExported);
    }
    SECTION("lines for the current task") {
        Lines lines;
        reportMissingFonts();
        CHECK(lines.lines.empty());  // no export yet
        exportFontFiles(writer);
        reportMissingFonts();
        CHECK(lines.lines == std::vector<std::string>{
                                 "Не удалось экспортировать ряд шрифтов. Необходимо установить их в систему.",
                                 "Шрифт: arial", "Шрифт: arial (жирный)", "Шрифт: arial (курсив)",
                                 "Шрифт: arial (жирный курсив)"});
        CHECK_FALSE(fontsExported);
    }
    SECTION("without a current task the flag is still cleared") {
        Lines lines;
        lines.task = false;
        exportFontFiles(writer);
        reportMissingFonts();
        CHECK(lines.lines.empty());
        CHECK_FALSE(fontsExported);
    }
}

TEST_CASE("The server configuration is read as external descriptions and settles once",
          "[fonts][loaders][serverconf]") {
    SeamWorld w;
    fonttest::FakeInstalledFonts installed;
    installed.machine = {{"Sys (TrueType)", "/fonts/sys.ttf", "Sys"}};
    installed.families = {"Sys"};
    FontFileCache::loadSystemConf();
    FontFileCache& cache = FontFileCache::instance();

    SECTION("a configuration") {
        FontFileCache::requestServerConf();
        core::RequestTask* r = w.seam.seam.pending();
        REQUIRE(r != nullptr);
        CHECK(r->rq == 557);
        CHECK(paramsOf(r)[0].data == "fonts.ini");
        w.seam.seam.complete(r, reply({{3, "[default]\ngamma = 2\n[corp.ttf]\nname = Corp\nstyle = italic\n"}}));
        CHECK(cache.serverConfSettled);
        const Desc* corp = findDesc("corp", Italic);
        REQUIRE(corp != nullptr);
        CHECK(corp->external);
        CHECK(corp->options.gamma == 2);
        CHECK(descAt(0)->options.gamma == 1.2);  // the local descriptions keep theirs
        CHECK(findLoader("corp.ttf") == nullptr);  // fetched when a font needs it
        CHECK(cache.systemFontsLoaded);
        CHECK(findDesc("sys", 0) != nullptr);
        // Settled: no second request.
        FontFileCache::requestServerConf();
        CHECK(w.seam.seam.pending() == nullptr);
    }
    SECTION("an empty configuration still registers the system's fonts") {
        FontFileCache::requestServerConf();
        w.seam.seam.complete(w.seam.seam.pending(), reply({}));
        CHECK(cache.serverConfSettled);
        CHECK(cache.systemFontsLoaded);
    }
    SECTION("a failed request settles without the system's fonts") {
        FontFileCache::requestServerConf();
        w.seam.seam.fail(w.seam.seam.pending(), "down");
        CHECK(cache.serverConfSettled);
        CHECK_FALSE(cache.systemFontsLoaded);
    }
    SECTION("a marked task leaves the configuration unsettled but registers the system's fonts") {
        FontFileCache::requestServerConf();
        core::RequestTask* r = w.seam.seam.pending();
        r->kind = 3;
        w.seam.seam.complete(r, reply({{3, "[corp.ttf]\nname = Corp\n"}}));
        CHECK_FALSE(cache.serverConfSettled);
        CHECK(findDesc("corp", 0) == nullptr);
        CHECK(cache.systemFontsLoaded);
    }
}
