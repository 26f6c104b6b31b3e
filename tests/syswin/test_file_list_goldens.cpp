// Golden pictures of the file dialog's lists and path bar at pixel scale 1
// and 2: a crumb trail, the place list, and the file list of the
// several-files dialog with icons, a marked file, the current row and a
// name that is not UTF-8.
#include <catch2/catch.hpp>

#include <string>

#include "dialog_test_util.h"
#include "harness/golden.h"
#include "syswin/file_list_grids.h"
#include "syswin/path_navigator.h"

using namespace gui::FileDialog;

namespace {

constexpr int kSceneW = 420;
constexpr int kSceneH = 260;

// Rows and places in plain fields; the bar never lists anything.
class GoldenListHost : public FileListHost, public PathNavigatorHost {
public:
    adt::Array<FileItem> files;
    FileMarks marks;
    adt::Array<Place> places;
    adt::LongString folder = "/home/user/Документы";
    adt::LongString defaultName;
    Filter filter;

    int dialogKind() const override { return OpenSeveralFiles; }
    adt::Array<FileItem>& listedFiles() override { return files; }
    FileMarks& fileMarks() override { return marks; }
    const adt::Array<Place>& placeList() override { return places; }
    const adt::LongString& currentFolder() const override { return folder; }
    const adt::LongString& shownFolder() const override { return folder; }
    adt::LongString& pendingDefaultName() override { return defaultName; }
    void setNameText(const adt::LongString&) override {}
    void setFolder(const adt::LongString&, bool) override {}
    void goUp() override {}
    void startAcceptance() override {}
    const Filter& selectedFilter() override { return filter; }
    void reloadFiles() override {}
    void selectListedFile(const adt::LongString&) override {}
    void focusFileList() override {}
    void focusDialog() override {}

    void addRow(const char* name, int kind, int icon, bool marked = false) {
        FileItem& item = files.add();
        item.name = name;
        item.kind = kind;
        item.icon = icon;
        item.marked = marked;
    }
};

}  // namespace

TEST_CASE("The file dialog's lists and path bar as drawn", "[golden][file_list]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        guitest::DialogScene scene(kSceneW, kSceneH, scale);
        GoldenListHost host;
        host.addRow("Архив", FileItem::Folder, kFolderIcon);
        host.addRow("book.xlsx", FileItem::File, fileIconFor("book.xlsx"), true);
        host.addRow("picture.PNG", FileItem::File, fileIconFor("picture.PNG"));
        host.addRow("report.txt", FileItem::File, fileIconFor("report.txt"), true);
        host.addRow("bad\xFFname.doc", FileItem::File, fileIconFor("bad\xFFname.doc"));
        preparePlace(host.places, "Исходная папка", "/home/user/Документы");
        preparePlace(host.places, "Документы", "/home/user/Документы");
        preparePlace(host.places, "Загрузки", "/home/user/Загрузки");

        NavigatorGroup bar(&host);
        PlaceGrid places(&host);
        FileGrid files(&host);
        scene.top.add(bar);
        scene.top.add(places);
        scene.top.add(files);
        bar.resize(10, 10, 400, 24);
        bar.setFolder(host.folder, false);
        places.resize(10, 44, 120, 200);
        places.refreshRows();
        files.resize(140, 44, 270, 200);
        files.refreshRows();
        files.setCurrentRow(2);
        bar.layout();

        const std::string png = scene.draw(0, 0, kSceneW, kSceneH);
        CHECK(guitest::compareGolden(guitest::goldenDir(), "file_lists_" + std::to_string(scale), png) == "");
        scene.top.remove(bar);
        scene.top.remove(places);
        scene.top.remove(files);
    }
}
