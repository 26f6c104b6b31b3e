#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <catch2/catch.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"

using adt::File;

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0700);
    return ::remove(path);
}

// A fresh folder removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        _path = std::string(tmp && *tmp ? tmp : "/tmp") + "/adt-file-XXXXXX";
        REQUIRE(::mkdtemp(_path.data()) != nullptr);
    }
    ~TempDir() { ::nftw(_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    REQUIRE(out.good());
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string errnoText(int code) {
    return std::strerror(code);
}

// The text of the adt::Exception that f throws, or "" when none.
template <class F>
std::string thrownText(F&& f) {
    try {
        f();
    } catch (const adt::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_CASE("Open modes create, keep, truncate or refuse as their word says", "[file]") {
    struct Case {
        const char* name;
        bool existing;  // the file holds "abcdef" before the open
        unsigned mode;
        bool opens;
        const char* after;  // contents after writing "XY" at the open position
        int error;          // errno text of a refused open
    };
    const Case cases[] = {
        {"read existing", true, 0x1, true, nullptr, 0},
        {"read missing", false, 0x1, false, nullptr, ENOENT},
        {"read shared missing", false, 0x11, false, nullptr, ENOENT},
        {"create new on missing", false, 0x102, true, "XY", 0},
        {"create new on existing", true, 0x102, false, nullptr, EEXIST},
        {"open always keeps contents", true, 0x202, true, "XYcdef", 0},
        {"open always creates", false, 0x212, true, "XY", 0},
        {"create always truncates", true, 0x302, true, "XY", 0},
        {"read-write open always", true, 0x213, true, "XYcdef", 0},
        {"write existing only", false, 0x2, false, nullptr, ENOENT},
    };
    TempDir dir;
    for (const auto& c : cases) {
        INFO(c.name);
        const std::string path = dir / "f.txt";
        ::unlink(path.c_str());
        if (c.existing) writeText(path, "abcdef");
        File f;
        if (!c.opens) {
            CHECK_FALSE(f.TryOpen(path.c_str(), c.mode));
            CHECK_FALSE(f.IsOpen());
            CHECK(thrownText([&] { f.Open(path.c_str(), c.mode); }) ==
                  "\"" + path + "\": " + errnoText(c.error));
            CHECK(thrownText([&] { f.OpenUtf8(path.c_str(), c.mode); }) == path + ": " + errnoText(c.error));
            CHECK(thrownText([&] { File g(path.c_str(), c.mode); }) ==
                  "\"" + path + "\": " + errnoText(c.error));
            continue;
        }
        f.Open(path.c_str(), c.mode);
        CHECK(f.Path() == path.c_str());
        if (c.after) {
            f.Write("XY", 2);
            f.Close();
            CHECK(readText(path) == c.after);
        } else {
            char buffer[16] = {};
            CHECK(f.Read(buffer, sizeof buffer) == 6);
            CHECK(std::string(buffer) == "abcdef");
            CHECK(f.Read(buffer, sizeof buffer) == 0);
            // Writing through a read-only open fails with the system's text.
            CHECK(thrownText([&] { f.Write("x", 1); }) == "\"\": " + errnoText(EBADF));
        }
    }
}

TEST_CASE("A directory is not a file", "[file]") {
    TempDir dir;
    File f;
    CHECK_FALSE(f.TryOpen(dir.path().c_str(), 0x1));
    CHECK(thrownText([&] { f.Open(dir.path().c_str(), 0x11); }) ==
          "\"" + dir.path() + "\": " + errnoText(EISDIR));
    CHECK(adt::OpenFileHandle(dir.path().c_str(), 0x1) == adt::kInvalidFileHandle);
    CHECK(adt::OpenFileHandle(nullptr, 0x1) == adt::kInvalidFileHandle);
}

TEST_CASE("A failed TryOpen leaves the open file alone", "[file]") {
    TempDir dir;
    writeText(dir / "a", "first");
    File f((dir / "a").c_str(), 0x1);
    CHECK_FALSE(f.TryOpen((dir / "missing").c_str(), 0x1));
    CHECK(f.IsOpen());
    CHECK(f.Path() == (dir / "a").c_str());
    char buffer[8] = {};
    CHECK(f.Read(buffer, 5) == 5);
    CHECK(std::string(buffer) == "first");
    // Opening again replaces the handle.
    writeText(dir / "b", "second");
    f.Open((dir / "b").c_str(), 0x1);
    CHECK(f.Read(buffer, 6) == 6);
    CHECK(std::string(buffer, 6) == "second");
}

TEST_CASE("A closed file accepts only the harmless operations", "[file]") {
    File f;
    CHECK_NOTHROW(f.Seek(0));
    CHECK(thrownText([&] { f.Seek(1); }) == "Файл не открыт");
    CHECK(thrownText([&] { f.SetSize(0); }) == "Файл не открыт");
    CHECK(thrownText([&] { f.SetLength(10); }) == "Файл не открыт");
    CHECK_NOTHROW(f.SeekToEnd());
    CHECK_NOTHROW(f.Skip(10));
    CHECK(f.GetSize() == 0);
    CHECK(f.Available() == 0);
    CHECK(f.BytesLeft() == 0);
    char c;
    CHECK(thrownText([&] { f.Read(&c, 1); }) == "\"\": " + errnoText(EBADF));
    CHECK(thrownText([&] { f.Write("x", 1); }) == "\"\": " + errnoText(EBADF));
    CHECK_NOTHROW(f.Close());
}

TEST_CASE("Positions, sizes and bytes left", "[file]") {
    TempDir dir;
    const std::string path = dir / "data";
    File f(path.c_str(), 0x303);
    f.Write("0123456789", 10);
    CHECK(f.GetSize() == 10);
    f.Seek(3);
    CHECK(f.Available() == 7);
    f.Skip(2);
    char buffer[8] = {};
    CHECK(f.Read(buffer, 3) == 3);
    CHECK(std::string(buffer) == "567");
    f.SeekToEnd();
    CHECK(f.Available() == 0);
    // Past the end the difference is negative.
    f.Seek(20);
    CHECK(f.Available() == 0xFFFFFFFFu);

    f.SetSize(4);
    CHECK(f.GetSize() == 4);
    CHECK(f.Available() == 0);
    f.Write("ab", 2);
    f.Seek(0);
    CHECK(f.Read(buffer, 8) == 6);
    CHECK(std::string(buffer, 6) == "0123ab");

    f.SetSize(0);
    CHECK(f.GetSize() == 0);
    f.Write("z", 1);
    CHECK(f.GetSize() == 1);  // written at position 0

    // More than 4 GiB left (a sparse file).
    f.SetSize(5ull << 30);
    f.Seek(1);
    CHECK(f.Available() == 0xFFFFFFFFu);
    f.Seek((5ull << 30) - 100);
    CHECK(f.Available() == 100);
    f.Close();
    ::unlink(path.c_str());
}

TEST_CASE("Directory listing skips the dot entries and tells kinds", "[file]") {
    TempDir dir;
    writeText(dir / "a.txt", "a");
    writeText(dir / "b", "b");
    REQUIRE(::mkdir((dir / "sub").c_str(), 0755) == 0);
    REQUIRE(::symlink((dir / "sub").c_str(), (dir / "link-to-sub").c_str()) == 0);
    REQUIRE(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()) == 0);

    std::set<std::pair<std::string, int>> seen;
    adt::DirectoryIterator it(dir.path().c_str());
    for (; it.Valid(); it.Next()) seen.insert({it.Name(), it.Kind()});
    CHECK(it.Kind() == adt::DirectoryIterator::End);
    const std::set<std::pair<std::string, int>> expected = {
        {"a.txt", 4}, {"b", 4}, {"sub", 2}, {"link-to-sub", 2}, {"dangling", 4}};
    CHECK(seen == expected);
    // Past the end: the name empties and the kind stays.
    it.Next();
    CHECK_FALSE(it.Valid());
    CHECK(std::string(it.Name()).empty());
    CHECK(it.Kind() == adt::DirectoryIterator::End);

    // An empty directory ends at once.
    it.First((dir / "sub").c_str());
    CHECK_FALSE(it.Valid());
    CHECK(it.Kind() == adt::DirectoryIterator::End);
    CHECK_NOTHROW(it.Next());

    adt::DirectoryIterator none("");
    CHECK_FALSE(none.Valid());

    adt::DirectoryIterator missing((dir / "missing").c_str());
    CHECK_FALSE(missing.Valid());
    CHECK(missing.Kind() == adt::DirectoryIterator::End);
    CHECK_THAT(thrownText([&] { missing.Next(); }), Catch::Contains("finder != INVALID_HANDLE_VALUE"));
}

TEST_CASE("Directories are created with their parents, nearest first", "[file]") {
    TempDir dir;
    REQUIRE(::mkdir((dir / "a").c_str(), 0755) == 0);
    CHECK(adt::CreateDirectories((dir / "a/b/c/").c_str()));
    struct stat st;
    CHECK((::stat((dir / "a/b/c").c_str(), &st) == 0 && S_ISDIR(st.st_mode)));
    CHECK(adt::CreateDirectories((dir / "a/b/c").c_str()));
    CHECK(adt::CreateDirectories((dir / "x/y").c_str()));
    CHECK(exists(dir / "x/y"));
    // A file in the way.
    writeText(dir / "file", "");
    CHECK_FALSE(adt::CreateDirectories((dir / "file/sub").c_str()));
    CHECK_FALSE(adt::CreateDirectories(nullptr));

    CHECK(adt::TryCreateDirectory((dir / "a").c_str()));
    CHECK(adt::TryCreateDirectory((dir / "d").c_str()));
    CHECK_FALSE(adt::TryCreateDirectory((dir / "no/parent").c_str()));
    CHECK(thrownText([&] { adt::CreateDirectory((dir / "no/parent").c_str()); }) ==
          "\"" + dir / "no/parent" + "\": " + errnoText(ENOENT));

    CHECK_THAT(thrownText([&] { adt::RemoveDirectory((dir / "a").c_str()); }),
               Catch::StartsWith("RemoveDirectoryA => [39]"));
    adt::RemoveFolder((dir / "d").c_str());
    CHECK_FALSE(exists(dir / "d"));
}

TEST_CASE("Rename, copy and remove report failures with both paths", "[file]") {
    TempDir dir;
    const std::string a = dir / "a", b = dir / "b", c = dir / "c";
    writeText(a, "alpha");
    writeText(b, "beta");

    struct Failure {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Failure failures[] = {
        {"rename onto an existing file", thrownText([&] { adt::Rename(a.c_str(), b.c_str()); }),
         "Rename(" + a + "," + b + "): " + errnoText(EEXIST)},
        {"rename a missing file", thrownText([&] { adt::RenameFile(c.c_str(), (dir / "d").c_str()); }),
         "Rename(" + c + "," + dir / "d" + "): " + errnoText(ENOENT)},
        {"copy a missing file", thrownText([&] { adt::CopyOverwrite(c.c_str(), b.c_str()); }),
         "CopyOverwrite(" + c + "," + b + "): " + errnoText(ENOENT)},
        {"copy onto itself", thrownText([&] { adt::CopyOverwrite(a.c_str(), a.c_str()); }),
         "CopyOverwrite(" + a + "," + a + "): " + errnoText(EINVAL)},
        {"remove a missing file", thrownText([&] { adt::RemoveFile(c.c_str()); }),
         "\"" + c + "\": " + errnoText(ENOENT)},
        {"remove a directory", thrownText([&] { adt::RemoveFile(dir.path().c_str()); }),
         "\"" + dir.path() + "\": " + errnoText(EISDIR)},
    };
    for (const auto& f : failures) {
        INFO(f.name);
        CHECK(f.text == f.expected);
    }
    // Nothing was lost by the failures.
    CHECK(readText(a) == "alpha");
    CHECK(readText(b) == "beta");

    // Copies carry contents and modification time.
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    REQUIRE(::utimensat(AT_FDCWD, a.c_str(), old, 0) == 0);
    adt::CopyOverwrite(a.c_str(), b.c_str());
    CHECK(readText(b) == "alpha");
    struct stat st;
    REQUIRE(::stat(b.c_str(), &st) == 0);
    CHECK(st.st_mtim.tv_sec == 1000000000);
    writeText(b, "beta");
    CHECK_FALSE(adt::CopyFile(a.c_str(), b.c_str(), false));
    CHECK(readText(b) == "beta");
    CHECK(adt::CopyFile(a.c_str(), b.c_str(), true));
    CHECK(readText(b) == "alpha");
    CHECK(adt::CopyFile(a.c_str(), c.c_str(), false));
    CHECK(readText(c) == "alpha");

    adt::Rename(c.c_str(), (dir / "moved").c_str());
    CHECK_FALSE(exists(c));
    CHECK(readText(dir / "moved") == "alpha");
    adt::RemoveFile((dir / "moved").c_str());
    CHECK_FALSE(exists(dir / "moved"));
}

TEST_CASE("Path texts", "[file]") {
    using adt::FilePath;
    struct Relative {
        const char* path;
        bool relative;
    };
    for (const Relative& r : {Relative{"C", true}, Relative{"dir/x", true}, Relative{"C:x", true},
                              Relative{"/tmp", false}, Relative{"/", false}, Relative{"", true}}) {
        INFO(r.path);
        CHECK(FilePath::IsRelative(r.path) == r.relative);
    }
    CHECK_THAT(thrownText([] { FilePath::IsRelative(nullptr); }), Catch::StartsWith("ASSERT: path"));

    struct AppendCase {
        const char* buffer;
        const char* piece;
        const char* result;
    };
    for (const AppendCase& c :
         {AppendCase{"/dir/", "x", "/dir/x"}, AppendCase{"/dir", "x", "/dir/x"}, AppendCase{"", "x", "x"},
          AppendCase{"/dir", "", "/dir/"}, AppendCase{"a", "b/c", "a/b/c"}}) {
        INFO(c.buffer << " + " << c.piece);
        adt::String<260> b(c.buffer);
        FilePath::Append(b, adt::StringView(c.piece));
        CHECK(std::string(b.c_str()) == c.result);
        adt::String<260> b2(c.buffer);
        FilePath::Append(b2, adt::LongString(c.piece));
        CHECK(std::string(b2.c_str()) == c.result);
    }
    // The whole stays within the buffer.
    adt::String<8> small("abcdef");
    FilePath::Append(small, "xyz", 3);
    CHECK(std::string(small.c_str()) == "abcdef/x");

    struct DirCase {
        const char* path;
        const char* directory;
        const char* fileName;
    };
    for (const DirCase& c : {DirCase{"/a/b/c.txt", "/a/b", "c.txt"}, DirCase{"c.txt", "", "c.txt"},
                             DirCase{"/c.txt", "/", "c.txt"}, DirCase{"a/b/", "a/b", ""}}) {
        INFO(c.path);
        adt::String<260> d(c.path);
        FilePath::ExtractDirectory(d);
        CHECK(std::string(d.c_str()) == c.directory);
        adt::String<260> n(c.path);
        FilePath::ExtractFileName(n);
        CHECK(std::string(n.c_str()) == c.fileName);
        CHECK(std::string(FilePath::FileNamePart(c.path)) == c.fileName);
    }
    adt::String<260> noSlash("name");
    CHECK(FilePath::ExtractDirectory(noSlash) == nullptr);

    struct ExtCase {
        const char* path;
        const char* extension;
        const char* result;
    };
    for (const ExtCase& c :
         {ExtCase{"/old.dir/name", ".txt", "/old.dir/name.txt"}, ExtCase{"a.doc", "", "a"},
          ExtCase{"a.doc", nullptr, "a"}, ExtCase{"a.doc", ".txt", "a.txt"}, ExtCase{"a.doc", "txt", "a.txt"},
          ExtCase{"a", "txt", "a.txt"}, ExtCase{"a", ".txt", "a.txt"}, ExtCase{"a", "", "a"},
          ExtCase{"/x.y/a.tar.gz", "zip", "/x.y/a.tar.zip"}}) {
        INFO(c.path << " " << (c.extension ? c.extension : "(null)"));
        adt::String<260> b(c.path);
        FilePath::ChangeExtension(b, c.extension);
        CHECK(std::string(b.c_str()) == c.result);
    }
    adt::String<8> tight("abcdefg");
    CHECK_THAT(thrownText([&] { FilePath::ChangeExtension(tight, "txt"); }),
               Catch::Contains("size>=dest_len"));
    CHECK(std::string(tight.c_str()) == "abcdefg");

    char cwd[4096];
    REQUIRE(::getcwd(cwd, sizeof cwd));
    struct AbsCase {
        const char* path;
        std::string result;
    };
    for (const AbsCase& c : {AbsCase{"x/../y/./z", std::string(cwd) + "/y/z"}, AbsCase{"/a/b/../c", "/a/c"},
                             AbsCase{"/a//b/", "/a/b"}, AbsCase{"/..", "/"}}) {
        INFO(c.path);
        adt::String<4095> b(c.path);
        FilePath::MakeAbsolute(b);
        CHECK(std::string(b.c_str()) == c.result);
    }
    adt::String<3> tooSmall("a/b");
    FilePath::MakeAbsolute(tooSmall);
    CHECK(std::string(tooSmall.c_str()) == "a/b");
}

TEST_CASE("Existence, attributes and modification times", "[file]") {
    TempDir dir;
    const std::string f = dir / "f.txt";
    writeText(f, "12345");
    CHECK(adt::FileExists(f.c_str()));
    CHECK(adt::FileExists(dir.path().c_str()));
    CHECK(adt::FileExists((dir / "*.txt").c_str()));
    CHECK(adt::FileExists((dir / "f.tx?").c_str()));
    CHECK_FALSE(adt::FileExists((dir / "*.doc").c_str()));
    CHECK_FALSE(adt::FileExists((dir / "missing").c_str()));
    CHECK_FALSE(adt::FileExists(""));

    adt::FileInfo info;
    REQUIRE(adt::GetFileInfo(f.c_str(), info));
    CHECK(info.size == 5);
    CHECK(info.attributes == adt::FileAttributeNormal);
    REQUIRE(adt::GetFileInfo(dir.path().c_str(), info));
    CHECK((info.attributes & adt::FileAttributeDirectory) != 0);
    CHECK_FALSE(adt::GetFileInfo((dir / "missing").c_str(), info));

    CHECK(adt::IsReadOnly((dir / "missing").c_str()) == -1);
    CHECK(adt::IsReadOnly(f.c_str()) == 0);
    adt::SetReadOnly(f.c_str(), true);
    CHECK(adt::IsReadOnly(f.c_str()) == 1);
    REQUIRE(adt::GetFileInfo(f.c_str(), info));
    CHECK(info.attributes == adt::FileAttributeReadOnly);
    adt::SetReadOnly(f.c_str(), false);
    CHECK(adt::IsReadOnly(f.c_str()) == 0);
    CHECK(thrownText([&] { adt::SetReadOnly((dir / "missing").c_str(), true); }) ==
          "\"" + dir / "missing" + "\": " + errnoText(ENOENT));

    // 06:00 local time on 1970-01-02 is day 25570 and a quarter.
    tm local{};
    local.tm_year = 70;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 6;
    local.tm_isdst = -1;
    const time_t when = mktime(&local);
    timespec times[2] = {{when, 0}, {when, 0}};
    REQUIRE(::utimensat(AT_FDCWD, f.c_str(), times, 0) == 0);
    CHECK(adt::FileModificationTime(f.c_str()).Value() == 25570.25);
    REQUIRE(adt::GetFileInfo(f.c_str(), info));
    CHECK(info.lastWriteTime == (static_cast<uint64_t>(when) + 11644473600ull) * 10000000ull);
    CHECK(adt::FileModificationTime((dir / "missing").c_str()).Value() == 0.0);
}

TEST_CASE("Temporary files are made open, each under its own name", "[file]") {
    TempDir dir;
    adt::File a, b;
    a.CreateTemp(dir.path().c_str(), ".node.bin");
    b.CreateTemp((dir.path() + "/").c_str(), ".node.bin");
    const std::string pathA = a.Path().c_str(), pathB = b.Path().c_str();
    CHECK(pathA != pathB);
    CHECK_THAT(pathA, Catch::Matches(dir.path() + "/orvo[A-Za-z0-9]{6}\\.node\\.bin"));
    struct stat st {};
    REQUIRE(::stat(pathA.c_str(), &st) == 0);
    CHECK((st.st_mode & 0777) == 0600);
    a.Write("abc", 3);
    a.Seek(0);
    char back[3];
    CHECK(a.Read(back, 3) == 3);
    CHECK(std::string(back, 3) == "abc");
    // Without a folder: the temporary folder, without an extension.
    adt::File c;
    {
        struct TmpDirGuard {
            explicit TmpDirGuard(const std::string& value) {
                if (const char* old = std::getenv("TMPDIR")) _saved = old;
                ::setenv("TMPDIR", value.c_str(), 1);
            }
            ~TmpDirGuard() {
                if (_saved)
                    ::setenv("TMPDIR", _saved->c_str(), 1);
                else
                    ::unsetenv("TMPDIR");
            }
            std::optional<std::string> _saved;
        } guard(dir.path());
        c.CreateTemp();
    }
    CHECK_THAT(std::string(c.Path().c_str()), Catch::Matches(dir.path() + "/orvo[A-Za-z0-9]{6}"));
    // A folder that is not there: the pattern and the system's reason.
    adt::File d;
    CHECK_THROWS_WITH(d.CreateTemp((dir.path() + "/missing").c_str(), ".x"),
                      Catch::StartsWith("\"" + dir.path() + "/missing/orvoXXXXXX.x\": "));
    CHECK_FALSE(d.IsOpen());
}

TEST_CASE("The executable's path", "[file]") {
    char path[300];
    const int n = adt::GetExecutablePath(path, sizeof path);
    CHECK(n == static_cast<int>(std::strlen(path)));
    CHECK(std::string(adt::FilePath::FileNamePart(path)) == "adt_tests");
    char tiny[4];
    CHECK(adt::GetExecutablePath(tiny, sizeof tiny) == 3);
    CHECK(std::strlen(tiny) == 3);
}

TEST_CASE("The shell opener gets the path as one argument, with ~ as the home folder", "[file]") {
    TempDir dir;
    // A stand-in opener that records its arguments.
    const std::string script = dir / "xdg-open";
    const std::string record = dir / "args";
    writeText(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"" + record +
                          ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
    REQUIRE(::chmod(script.c_str(), 0755) == 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("PATH", (dir.path() + ":" + oldPath).c_str(), 1);
    ::setenv("HOME", "/home/some one", 1);

    auto waitForRecord = [&] {
        for (int i = 0; i < 500 && !exists(record); ++i) ::usleep(10000);
        std::string text = readText(record);
        ::unlink(record.c_str());
        return text;
    };
    adt::ShellOpen("~/x $(y).txt");
    CHECK(waitForRecord() == "/home/some one/x $(y).txt|");
    CHECK(adt::ShellExecuteVerb("https://example.org/?a=1;b=2", "open") > 32);
    CHECK(waitForRecord() == "https://example.org/?a=1;b=2|");
    CHECK(adt::ShellExecuteVerb("a.txt", "print") == 31);
    CHECK(adt::ShellExecuteVerb("", "open") == 0);
    CHECK(adt::ShellExecuteVerb(nullptr, "open") == 0);
    CHECK_NOTHROW(adt::ShellOpen(""));

    ::setenv("PATH", oldPath.c_str(), 1);
    ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_CASE("A file serves as both kinds of seekable stream", "[file]") {
    TempDir dir;
    const std::string path = dir / "streams";
    File f(path.c_str(), 0x303);
    adt::SeekableOutputStream& out = f;
    const adt::IOVector pieces[] = {{3, "abc"}, {0, ""}, {4, "defg"}};
    out.WriteVector(pieces, 3);
    CHECK(out.GetSize() == 7);
    out.Seek(1);
    out.Write("B", 1);
    adt::SeekableInputStream& in = f;
    in.Seek(0);
    char buffer[8] = {};
    CHECK(in.Read(buffer, 7) == 7);
    CHECK(std::string(buffer) == "aBcdefg");
    in.Seek(2);
    in.Skip(3);
    CHECK(in.Available() == 2);
    CHECK(in.GetSize32() == 7);
    std::unique_ptr<adt::InputStream> owned(new File(path.c_str(), 0x1));
    CHECK(owned->Available() == 7);
}
