// Dropped files as scripts see them: the list's count and items by index,
// names, contents read from the file at every request or carried with the
// item, and items that outlive their list while a script holds them.
#include <catch2/catch.hpp>

#include <string>

#include "adt/adt_ptr.h"
#include "js/duktape/duk_push.h"
#include "js/js_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "tools/drop_files.h"

namespace {

// A heap with the list as the global "files".
struct DropHeap : ScriptHeap {
    explicit DropHeap(tools::ScriptDropFiles* files) {
        dukPushNativeObject(ctx(), files);
        duk_put_global_string(ctx(), "files");
    }
    std::string eval(const char* code) { return evalText(ctx(), code); }
};

adt::MemoryBuffer bytesOf(const std::string& s) {
    adt::MemoryBuffer b;
    b.Assign(s.data(), uint32_t(s.size()));
    return b;
}

// The script's text of a binary object's bytes.
constexpr const char kBytesText[] =
    "function bytesText(b) { var s = ''; b.seek(0); while (!b.eof) s += String.fromCharCode(b.readByte()); "
    "return s; }";

}  // namespace

TEST_CASE("An empty drop has no files", "[drop_files]") {
    adt::SharedPtr<tools::ScriptDropFiles> files(new tools::ScriptDropFiles);
    DropHeap heap(files.get());
    CHECK(heap.eval("files.fileCount") == "0");
    CHECK(heap.eval("files.FileCount") == "0");
    CHECK(heap.eval("typeof files[0]") == "undefined");
    CHECK(heap.eval("typeof files[-1]") == "undefined");
    CHECK_THROWS_WITH(files->getScriptFileObject(0), Catch::Contains("validIndex(index)"));
}

TEST_CASE("Dropped files are read when a script asks, every time", "[drop_files]") {
    sandbox::TempDir dir;
    sandbox::writeText(dir / "a.txt", "first");
    sandbox::writeText(dir / "empty.bin", "");
    adt::SharedPtr<tools::ScriptDropFiles> files(new tools::ScriptDropFiles);
    files->addFile(adt::LongString((dir / "a.txt").c_str()));
    files->addContent(adt::LongString((dir / "a.txt").c_str()), bytesOf("carried"));
    files->addFile(adt::LongString((dir / "empty.bin").c_str()));
    files->addFile(adt::LongString((dir / "gone.txt").c_str()));
    DropHeap heap(files.get());
    heap.eval(kBytesText);

    CHECK(heap.eval("files.fileCount") == "4");
    CHECK(heap.eval("files[0].name") == dir / "a.txt");
    CHECK(heap.eval("files[1].Name") == dir / "a.txt");
    CHECK(heap.eval("files[0] === files[0]") == "true");
    CHECK(heap.eval("typeof files[4]") == "undefined");

    SECTION("a file by path is read anew into a new binary object") {
        CHECK(heap.eval("var first = files[0].content; bytesText(first)") == "first");
        sandbox::writeText(dir / "a.txt", "second!");
        CHECK(heap.eval("var second = files[0].content; bytesText(second)") == "second!");
        CHECK(heap.eval("first === second") == "false");
        CHECK(heap.eval("bytesText(first) + '/' + first.size") == "first/5");
    }
    SECTION("carried bytes stay, whatever file has the same name") {
        CHECK(heap.eval("bytesText(files[1].content)") == "carried");
        CHECK_FALSE(files->getScriptFileObject(1)->readsFromFile());
    }
    SECTION("an empty file gives an empty binary object") {
        CHECK(heap.eval("files[2].content.size") == "0");
    }
    SECTION("a file that cannot be opened gives nothing and a log line") {
        LogCapture log;
        CHECK(heap.eval("files[3].content.size") == "0");
        CHECK(log.count("\xD0\xBEnDropFiles: ошибка доступа к файлу " + dir / "gone.txt") == 1);
        adt::MemoryBuffer out = bytesOf("stale");
        files->getScriptFileObject(3)->readContent(out);
        CHECK(out.IsEmpty());
    }
    SECTION("the content cannot be replaced by a script") {
        heap.eval("'use strict'; try { files[1].content = null; } catch (e) {}");
        CHECK(heap.eval("bytesText(files[1].content)") == "carried");
    }
}

TEST_CASE("An item a script keeps outlives its list", "[drop_files]") {
    adt::SharedPtr<tools::ScriptDropFiles> files(new tools::ScriptDropFiles);
    files->addContent("kept.bin", bytesOf("xyz"));
    DropHeap heap(files.get());
    heap.eval(kBytesText);
    heap.eval("var kept = files[0]; files = null;");
    files = nullptr;
    heap.collect();
    CHECK(heap.eval("kept.name") == "kept.bin");
    CHECK(heap.eval("bytesText(kept.content)") == "xyz");
}
