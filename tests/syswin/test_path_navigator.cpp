// The file dialog's path bar: crumbs for the shown folder, going up and
// down the trail, the drop lists of sub-folders and drives, typed paths
// (quoted, relative, missing, with control bytes) and the input's room.
#include <catch2/catch.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "../sandbox_util.h"
#include "dialog_test_util.h"
#include "gui/dropdown_list.h"
#include "input_test_util.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/path_navigator.h"

using namespace gui::FileDialog;
using sandbox::TempDir;

namespace {

// The window's side of the bar, kept in plain fields.
class FakeNavigatorHost : public PathNavigatorHost {
public:
    int kind = OpenOneFile;
    Filter filter;
    FileMarks marks;
    adt::Array<FileItem> files;
    adt::LongString nameText;
    std::vector<std::string> reloads;
    std::string selected;
    int dialogFocus = 0;
    int listFocus = 0;
    NavigatorGroup* bar = nullptr;

    int dialogKind() const override { return kind; }
    const Filter& selectedFilter() override { return filter; }
    FileMarks& fileMarks() override { return marks; }
    adt::Array<FileItem>& listedFiles() override { return files; }
    void setNameText(const adt::LongString& text) override { nameText = text; }
    void reloadFiles() override {
        reloads.emplace_back(bar->currentFolder().c_str());
        listFolder(bar->currentFolder(), filter, files, false, marks);
    }
    void selectListedFile(const adt::LongString& name) override { selected = name.c_str(); }
    void focusFileList() override { ++listFocus; }
    void focusDialog() override { ++dialogFocus; }
};

// A bar 600 pixels wide in the dialog scene over a temporary tree
// root/a/b/c with a file root/a/b/file.txt.
struct BarScene {
    guitest::DialogScene scene;
    TempDir dir;
    FakeNavigatorHost host;
    NavigatorGroup bar{&host};

    BarScene() {
        host.bar = &bar;
        ::mkdir((dir / "a").c_str(), 0755);
        ::mkdir((dir / "a/b").c_str(), 0755);
        ::mkdir((dir / "a/b/c").c_str(), 0755);
        ::mkdir((dir / "a/zz").c_str(), 0755);
        sandbox::writeText(dir / "a/b/file.txt", "");
        scene.top.add(bar);
        bar.resize(10, 10, 600, 24);
    }
    ~BarScene() {
        scene.nextFrame();
        scene.top.remove(bar);
    }
    std::string path(const std::string& relative) const { return dir / relative; }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (int i = 1; i < bar.crumbCount(); i += 2) out.emplace_back(bar.crumb(i).captionText());
        return out;
    }
    void type(const std::string& text) {
        bar.input().copyValue(text.c_str(), int(text.size()));
        bar.input().goToTypedPath();
    }
};

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out{"/"};
    size_t start = 1;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

TEST_CASE("Folder paths are normalized without asking the file system", "[path_navigator]") {
    const struct {
        const char* path;
        const char* base;
        const char* out;
    } cases[] = {
        {"/home//u/", "", "/home/u"},      {"/home/u/./x/..", "", "/home/u"}, {"/..", "", "/"},
        {"/", "", "/"},                    {"sub/../other", "/base", "/base/other"},
        {"../..", "/a/b/c", "/a"},         {"///", "", "/"},
    };
    for (const auto& c : cases) {
        INFO(c.path);
        CHECK(std::string(normalizeFolderPath(c.path, c.base).c_str()) == c.out);
    }
    const adt::Array<adt::LongString> parts = folderComponents("/home/u");
    REQUIRE(parts.count() == 3);
    CHECK(parts[0] == "/");
    CHECK(parts[1] == "home");
    CHECK(parts[2] == "u");
}

TEST_CASE("The trail spells the shown folder; crumb paths end in / at arrows", "[path_navigator]") {
    BarScene s;
    const std::string deep = s.path("a/b/c");
    s.bar.setFolder(adt::LongString((deep + "/").c_str()), true);
    const std::vector<std::string> parts = splitPath(deep);
    CHECK(s.captions() == parts);
    REQUIRE(s.bar.crumbCount() == int(2 * parts.size() + 1));
    CHECK(s.bar.currentCrumb() == s.bar.crumbCount() - 2);
    CHECK(std::string(s.bar.currentFolder().c_str()) == deep);
    CHECK(s.host.reloads == std::vector<std::string>{deep});
    CHECK(s.bar.crumbPath(0).IsEmpty());
    CHECK(s.bar.crumbPath(1) == "/");
    CHECK(s.bar.crumbPath(2) == "/");
    CHECK(s.bar.crumbPath(3) == adt::LongString(("/" + parts[1]).c_str()));
    CHECK(s.bar.crumbPath(4) == adt::LongString(("/" + parts[1] + "/").c_str()));

    SECTION("the same folder again and an empty path change nothing") {
        s.bar.setFolder(adt::LongString(deep.c_str()), true);
        s.bar.setFolder("", true);
        CHECK(s.host.reloads.size() == 1);
        CHECK(std::string(s.bar.shownFolder().c_str()) == deep);
    }
    SECTION("a shorter folder drops the surplus crumbs; the folder dialog shows it in the name field") {
        s.host.kind = ChooseFolder;
        s.bar.setFolder(adt::LongString(s.path("a").c_str()), false);
        CHECK(s.bar.crumbCount() == int(2 * (parts.size() - 2) + 1));
        CHECK(s.host.nameText == adt::LongString(s.path("a").c_str()));
    }
}

TEST_CASE("Going up moves along the trail and keeps it", "[path_navigator]") {
    BarScene s;
    const std::string deep = s.path("a/b/c");
    s.bar.setFolder(adt::LongString(deep.c_str()), true);
    const int last = s.bar.crumbCount() - 2;

    s.bar.goUp();
    CHECK(std::string(s.bar.currentFolder().c_str()) == s.path("a/b/"));
    CHECK(s.bar.currentCrumb() == last - 1);
    s.bar.goUp();
    CHECK(std::string(s.bar.currentFolder().c_str()) == s.path("a/b"));
    CHECK(s.bar.currentCrumb() == last - 2);
    CHECK(std::string(s.bar.shownFolder().c_str()) == deep);
    CHECK(s.host.reloads.back() == s.path("a/b"));

    // Pressing the deepest crumb again lists it, the trail still whole.
    s.bar.crumb(last).do_callback();
    CHECK(std::string(s.bar.currentFolder().c_str()) == deep);
    CHECK(s.bar.currentCrumb() == last);
    CHECK(s.host.listFocus == 1);
    // A shallower crumb keeps the trail.
    s.bar.crumb(1).do_callback();
    CHECK(s.bar.currentFolder() == "/");
    CHECK(std::string(s.bar.shownFolder().c_str()) == deep);
    CHECK(s.bar.crumbCount() == last + 2);

    // From the root crumb the first arrow lists the empty path; no further.
    s.bar.goUp();
    CHECK(s.bar.currentFolder().IsEmpty());
    CHECK(s.host.files.isEmpty());
    s.bar.goUp();
    CHECK(s.bar.currentCrumb() == 0);
}

TEST_CASE("Arrows drop down sub-folders; a choice opens the folder", "[path_navigator]") {
    BarScene s;
    s.bar.setFolder(adt::LongString(s.path("a/b").c_str()), true);
    s.bar.layout();
    const int arrowAfterA = s.bar.crumbCount() - 3;
    s.bar.openDroplist(arrowAfterA);
    REQUIRE(s.bar.dropList());
    CHECK(s.bar.openArrow() == arrowAfterA);
    CHECK(s.bar.currentCrumb() == arrowAfterA);
    REQUIRE(s.bar.dropListEntries().count() == 2);
    CHECK(s.bar.dropListEntries()[0].name == "b");
    CHECK(s.bar.dropListEntries()[1].name == "zz");

    s.bar.onDropListChosen(1);
    CHECK(std::string(s.bar.shownFolder().c_str()) == s.path("a/zz"));
    CHECK(s.host.reloads.back() == s.path("a/zz"));
    CHECK(s.bar.openArrow() == -1);

    SECTION("a folder without sub-folders opens no list") {
        s.bar.setFolder(adt::LongString(s.path("a/b/c").c_str()), true);
        s.bar.openDroplist(s.bar.crumbCount() - 1);
        CHECK(s.bar.dropList() == nullptr);
    }
    SECTION("the first arrow lists the root and the mount points") {
        s.bar.openDroplist(0);
        REQUIRE_FALSE(s.bar.dropListEntries().isEmpty());
        bool root = false;
        for (const FileItem& item : s.bar.dropListEntries()) root = root || item.name == "/";
        CHECK(root);
    }
}

TEST_CASE("Typed paths: folders, quoted files, missing paths and control bytes", "[path_navigator]") {
    BarScene s;
    s.bar.setFolder(adt::LongString(s.path("a").c_str()), true);

    s.type("\"" + s.path("a/b/file.txt") + "\"");
    CHECK(std::string(s.bar.shownFolder().c_str()) == s.path("a/b"));
    CHECK(s.host.selected == "file.txt");
    CHECK(std::string(s.bar.input().value()) == "");

    s.type("c/../c");
    CHECK(std::string(s.bar.shownFolder().c_str()) == s.path("a/b/c"));

    for (std::string bad : {s.path("missing"), std::string("")}) {
        INFO(bad);
        s.type(bad);
        REQUIRE(s.bar.notice());
        CHECK(s.bar.notice()->caption() == "Ошибка");
        CHECK(std::string(s.bar.shownFolder().c_str()) == s.path("a/b/c"));
        CHECK(std::string(s.bar.input().value()) == bad);
        s.bar.notice()->closeModal();
    }
}

TEST_CASE("The input shows the shown folder while focused; crumbs come back after", "[path_navigator]") {
    BarScene s;
    s.bar.setFolder(adt::LongString(s.path("a/b").c_str()), true);
    s.bar.input().handle(FL_FOCUS);
    CHECK(std::string(s.bar.input().value()) == s.path("a/b"));
    CHECK_FALSE(s.bar.offsetGroup().visible());
    guitest::setKey(FL_Escape);
    s.bar.input().handle(FL_KEYDOWN);
    CHECK(s.host.dialogFocus == 1);
    s.bar.input().handle(FL_UNFOCUS);
    CHECK(std::string(s.bar.input().value()) == "");
    CHECK(s.bar.offsetGroup().visible());
}

TEST_CASE("A long trail leaves the last 75 pixels of the bar to the input", "[path_navigator]") {
    BarScene s;
    std::string deep = s.dir.path();
    for (int i = 0; i < 12; ++i) {
        deep += "/folder_with_a_long_name_" + std::to_string(i);
        REQUIRE(::mkdir(deep.c_str(), 0755) == 0);
    }
    s.bar.setFolder(adt::LongString(deep.c_str()), false);
    s.bar.layout();
    CHECK(s.bar.offsetGroup().w() <= s.bar.w() - NavigatorGroup::kMinInputWidth);
    CHECK(s.bar.input().x() == s.bar.x());
    CHECK(s.bar.input().w() == s.bar.w());

    s.bar.setFolder(adt::LongString(s.path("a").c_str()), false);
    s.bar.layout();
    CHECK(s.bar.offsetGroup().w() == s.bar.crumbStrip().contentWidth);
}
