// The universal viewer: tabs reused by their bytes, the stored placement
// read and written, the tool buttons for image, PDF and no page, Ctrl+W,
// crop and restore stored into the record, the reload after a transaction
// and its blob errors, and the window as drawn at scale 1 and 2.
#include <catch2/catch.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/core_tasks.h"
#include "dialog_test_util.h"
#include "gui/file_dialog.h"
#include "gui/tabs_button.h"
#include "image_view_test_util.h"
#include "syswin/universal_viewer.h"

using namespace guitest;
using gui::UniversalViewer;

namespace {

// A record sample that keeps blobs by record key and answers as told.
class FakeSample : public database::ImageSample {
public:
    bool isLoaded() override { return loaded; }
    bool isReady() override { return ready; }
    int errorCode() override { return error; }
    bool canChange() override { return changeable; }
    bool writeBlob(int64_t key, int field, const adt::MemoryBuffer& bytes) override {
        writes.push_back({key, field, bytesOf(bytes)});
        return true;
    }
    BlobRead readBlob(int64_t key, int field, adt::MemoryBuffer& bytes, adt::LongString& message,
                      adt::LongString& detail) override {
        ++reads;
        if (fetchingReads > 0) {
            --fetchingReads;
            return BlobRead::kFetching;
        }
        if (!failText.empty()) {
            message = adt::LongString(failText.c_str());
            detail = adt::LongString("деталь");
            return BlobRead::kFailed;
        }
        bytes = bufferOf(stored);
        return BlobRead::kReady;
    }

    struct Write {
        int64_t key;
        int field;
        std::string bytes;
    };
    bool loaded = true, ready = true, changeable = true;
    int error = 0;
    int fetchingReads = 0;
    int reads = 0;
    std::string failText;
    std::string stored;
    std::vector<Write> writes;
};

// An owner with a placement record of the test's choosing.
class FakeOwner : public gui::UniversalViewerOwner {
public:
    bool storedRecord(int key, adt::MemoryBuffer& record) override {
        askedKey = key;
        if (!hasRecord) return false;
        record = bufferOf(placement);
        return true;
    }
    void registerDockable(gui::Dockable* window) override { ++registered; }
    void unregisterDockable(gui::Dockable* window) override { --registered; }
    bool hasRecord = false;
    std::string placement;
    int askedKey = 0;
    int registered = 0;
};

// A PDF page as the PDF viewer widget will offer it: widget and page in
// one; the tabs delete it.
class FakePdf : public gui::Widget<Fl_Group>, public gui::PdfPage {
public:
    explicit FakePdf(const adt::MemoryBuffer& bytes)
        : gui::Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), _bytes(bytes) {}
    const adt::MemoryBuffer& key() const override { return _bytes; }
    Fl_Group* pageWidget() override { return this; }
    void zoomIn() override {}
    void zoomOut() override {}
    const adt::MemoryBuffer& documentBytes() const override { return _bytes; }
    void print() override {}

private:
    adt::MemoryBuffer _bytes;
};

std::string placementRecord(int left, int top, int width, int height, bool maximized) {
    adt::MemoryTaggedWriter writer;
    writer.PutInt32(1, left);
    writer.PutInt32(2, top);
    writer.PutInt32(3, width);
    writer.PutInt32(4, height);
    if (maximized) writer.PutTag(5);
    adt::MemoryBuffer out;
    writer.CopyTo(out);
    return bytesOf(out);
}

struct StoredTags {
    std::map<int, int32_t> values;
    bool maximized = false;
};
StoredTags readStored(UniversalViewer& viewer) {
    adt::MemoryTaggedWriter writer;
    viewer.store(writer);
    adt::MemoryBuffer out;
    writer.CopyTo(out);
    StoredTags tags;
    adt::TaggedBufferReader reader(out);
    while (uint8_t tag = reader.NextTag()) {
        if (tag == 5) {
            CHECK(reader.GetSize() == 0);
            tags.maximized = true;
            reader.SkipTag();
        } else {
            tags.values[tag] = reader.GetInt32();
        }
    }
    return tags;
}

std::string gradientPng(int w = 120, int h = 80) {
    const std::string png = viewPng(w, h, viewGradient(w, h));
    REQUIRE_FALSE(png.empty());
    return png;
}

// A viewer of an owner in a scene of the given work area.
struct ViewerScene {
    DialogScene scene;
    FakeOwner owner;
    FakeSample sample;
    std::unique_ptr<UniversalViewer> viewer;

    explicit ViewerScene(int w = 1280, int h = 720, int scale = 1) : scene(w, h, scale) {
        viewer = std::make_unique<UniversalViewer>(&owner);
        scene.top.add(*viewer);
    }
    ~ViewerScene() {
        // The viewer cuts its task loose, which then finishes on its step.
        if (viewer) {
            scene.top.remove(*viewer);
            viewer.reset();
        }
        core::runAsyncTasks();
        core::clearDeferredErrors();
    }
    gui::DBScrollableImage* openImage(const std::string& png, const char* caption = "Фото", int64_t key = 7) {
        gui::UniversalViewerSource source;
        source.caption = adt::LongString(caption);
        source.sample = &sample;
        source.recordKey = key;
        source.fieldIndex = 3;
        viewer->openTab(bufferOf(png), gui::kViewerImage, source);
        return dynamic_cast<gui::DBScrollableImage*>(viewer->currentTab());
    }
    bool enabled(int command) { return viewer->toolButton(command).active() != 0; }
    void showLaidOut() {
        viewer->show();
        viewer->layout();
        scene.layout();
    }
};

}  // namespace

TEST_CASE("The same bytes select their tab; other kinds open nothing", "[viewer]") {
    ViewerScene s;
    CHECK(s.owner.registered == 1);
    const std::string first = gradientPng(), second = gradientPng(60, 40);
    gui::DBScrollableImage* a = s.openImage(first, "Первое");
    REQUIRE(a);
    CHECK(a->recordKey() == 7);
    CHECK(a->fieldIndex() == 3);
    s.openImage(second, "Второе");
    CHECK(s.viewer->tabCount() == 2);
    CHECK(s.openImage(first) == a);
    CHECK(s.viewer->tabCount() == 2);

    gui::UniversalViewerSource source;
    s.viewer->openTab(bufferOf("%PDF-1.4"), gui::kViewerPdf, source);
    s.viewer->openTab(bufferOf("other"), 2, source);
    CHECK(s.viewer->tabCount() == 2);
    CHECK(s.viewer->currentTab() == a);
}

TEST_CASE("The stored placement is applied only when it lies on the screen", "[viewer][placement]") {
    struct Case {
        const char* name;
        bool stored;
        std::string record;
        bool maximized;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"nothing stored", false, "", true, 0, 0, 0, 0},
        {"on the screen", true, placementRecord(100, 100, 800, 600, false), false, 100, 100, 800, 600},
        {"600 + 1400 reaches the width", true, placementRecord(600, 100, 800, 600, false), true, 0, 0, 0, 0},
        {"no width", true, placementRecord(100, 100, 0, 600, false), true, 0, 0, 0, 0},
        {"stored maximised", true, placementRecord(100, 100, 800, 600, true), true, 100, 100, 800, 600},
        {"not a record", true, std::string("\x01\x09", 2), true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        ViewerScene s(1920, 1080);
        s.owner.hasRecord = c.stored;
        s.owner.placement = c.record;
        s.viewer->setConfigurationKey(42);
        s.viewer->show();
        CHECK(s.viewer->placementApplied());
        CHECK(s.owner.askedKey == 42);
        CHECK(bool(s.viewer->state() & gui::Window::MAXIMIZED) == c.maximized);
        const StoredTags tags = readStored(*s.viewer);
        CHECK(tags.maximized == c.maximized);
        if (c.maximized) {
            CHECK(s.viewer->x() == 0);
            CHECK(s.viewer->w() == 1920);
        }
        if (c.w > 0) {
            CHECK(tags.values == std::map<int, int32_t>{{1, c.x}, {2, c.y}, {3, c.w}, {4, c.h}});
        } else if (c.maximized) {
            // The normal rectangle is the centred one the viewer was made
            // with: half the width, two thirds of the height.
            CHECK(tags.values == std::map<int, int32_t>{{1, 480}, {2, 180}, {3, 960}, {4, 720}});
        }
        // Applied once: a second show reads nothing.
        s.viewer->hide();
        s.owner.askedKey = 0;
        s.viewer->show();
        CHECK(s.owner.askedKey == 0);
    }
}

TEST_CASE("Tool buttons follow the current page", "[viewer][buttons]") {
    ViewerScene s;
    s.showLaidOut();
    s.viewer->updateButtons();
    for (int c = 0; c < UniversalViewer::kCommandCount; ++c) CHECK_FALSE(s.enabled(c));

    gui::DBScrollableImage* image = s.openImage(gradientPng());
    REQUIRE(image);
    s.viewer->updateButtons();
    CHECK_FALSE(s.enabled(UniversalViewer::kCrop));
    CHECK_FALSE(s.enabled(UniversalViewer::kRestore));
    CHECK(s.enabled(UniversalViewer::kCopy));
    CHECK(s.enabled(UniversalViewer::kZoomIn));
    CHECK(s.enabled(UniversalViewer::kZoomOut));
    CHECK(s.enabled(UniversalViewer::kSave));
    // Nothing prints images until the scheme layer installs its printer.
    CHECK_FALSE(s.enabled(UniversalViewer::kPrint));

    SECTION("zoom stops short of the limits") {
        image->host()->setScaleLimits(0.95, 1.05);
        s.viewer->updateButtons();
        CHECK_FALSE(s.enabled(UniversalViewer::kZoomIn));
        CHECK_FALSE(s.enabled(UniversalViewer::kZoomOut));
        image->host()->setScaleLimits(0.85, 1.15);
        s.viewer->updateButtons();
        CHECK(s.enabled(UniversalViewer::kZoomIn));
        CHECK(s.enabled(UniversalViewer::kZoomOut));
    }
    SECTION("crop needs a selection and the data model's permission") {
        image->setSelectionMargins({0.25, 0.25, 0.25, 0.25});
        CHECK(s.enabled(UniversalViewer::kCrop));
        s.sample.changeable = false;
        s.viewer->updateButtons();
        CHECK_FALSE(s.enabled(UniversalViewer::kCrop));
    }
    SECTION("a PDF page") {
        gui::pdfPageFactory = [](const adt::MemoryBuffer& bytes) -> gui::PdfPage* { return new FakePdf(bytes); };
        gui::UniversalViewerSource source;
        source.caption = adt::LongString("Договор");
        s.viewer->openTab(bufferOf("%PDF-1.4 a"), gui::kViewerPdf, source);
        gui::pdfPageFactory = nullptr;
        CHECK(s.viewer->tabCount() == 2);
        CHECK_FALSE(s.enabled(UniversalViewer::kCrop));
        CHECK_FALSE(s.enabled(UniversalViewer::kRestore));
        CHECK_FALSE(s.enabled(UniversalViewer::kCopy));
        CHECK(s.enabled(UniversalViewer::kZoomIn));
        CHECK(s.enabled(UniversalViewer::kZoomOut));
        CHECK(s.enabled(UniversalViewer::kSave));
    }
}

TEST_CASE("Ctrl+W closes the current tab and hides the viewer after the last", "[viewer][keys]") {
    ViewerScene s;
    s.openImage(gradientPng(), "Первое");
    s.openImage(gradientPng(60, 40), "Второе");
    s.showLaidOut();
    REQUIRE(s.viewer->visible());
    CHECK(DialogScene::key(*s.viewer, 'w', FL_CTRL) == 1);
    CHECK(s.viewer->tabCount() == 1);
    CHECK(s.viewer->visible());
    CHECK(DialogScene::key(*s.viewer, 'w') == 0);
    CHECK(s.viewer->tabCount() == 1);
    CHECK(DialogScene::key(*s.viewer, 'w', FL_CTRL) == 1);
    CHECK(s.viewer->tabCount() == 0);
    CHECK_FALSE(s.viewer->visible());
}

TEST_CASE("Crop and restore store the image into its record", "[viewer][store]") {
    ViewerScene s;
    gui::DBScrollableImage* image = s.openImage(gradientPng(), "Фото", 99);
    REQUIRE(image);
    s.showLaidOut();
    image->setSelectionMargins({0.25, 0.25, 0.25, 0.25});
    s.viewer->runCommand(UniversalViewer::kCrop);
    CHECK(image->imageFlags() == gui::DBScrollableImage::kCropped);
    CHECK(s.enabled(UniversalViewer::kRestore));
    CHECK(s.viewer->busy());
    core::runAsyncTasks();
    CHECK_FALSE(s.viewer->busy());
    REQUIRE(s.sample.writes.size() == 1);
    CHECK(s.sample.writes[0].key == 99);
    CHECK(s.sample.writes[0].field == 3);
    // The crop as a PNG of 60 x 40.
    Picture cropped;
    REQUIRE(decodePng(s.sample.writes[0].bytes, cropped));
    CHECK(cropped.width == 60);
    CHECK(cropped.height == 40);

    s.viewer->runCommand(UniversalViewer::kRestore);
    CHECK(image->imageFlags() == 0);
    core::runAsyncTasks();
    REQUIRE(s.sample.writes.size() == 2);
    // Uncropped, the record gets the file it came with.
    CHECK(s.sample.writes[1].bytes == bytesOf(image->key()));
}

TEST_CASE("A crop while a reload is pending stores nothing", "[viewer][store]") {
    ViewerScene s;
    gui::DBScrollableImage* image = s.openImage(gradientPng());
    REQUIRE(image);
    s.showLaidOut();
    // The sample is still loading: the reload waits.
    s.sample.loaded = false;
    CHECK(s.viewer->afterTransaction() == 1);
    CHECK(s.viewer->busy());
    image->setSelectionMargins({0.25, 0.25, 0.25, 0.25});
    s.viewer->runCommand(UniversalViewer::kCrop);
    CHECK(image->imageFlags() == gui::DBScrollableImage::kCropped);
    core::runAsyncTasks();
    CHECK(s.viewer->busy());
    CHECK(s.viewer->imageJob()->store() == false);
    CHECK(s.sample.writes.empty());
}

TEST_CASE("After a transaction the images are read back from their records", "[viewer][reload]") {
    ViewerScene s;
    gui::DBScrollableImage* image = s.openImage(gradientPng());
    REQUIRE(image);
    s.showLaidOut();
    image->setSelectionMargins({0.25, 0.25, 0.25, 0.25});
    s.viewer->runCommand(UniversalViewer::kCrop);
    core::runAsyncTasks();
    const std::string stored = gradientPng(30, 20);

    SECTION("read once the blob is there") {
        s.sample.stored = stored;
        s.sample.fetchingReads = 2;
        CHECK(s.viewer->afterTransaction() == 1);
        CHECK(s.viewer->afterTransaction() == 1);
        core::runAsyncTasks();
        core::runAsyncTasks();
        CHECK(s.viewer->busy());
        core::runAsyncTasks();
        CHECK_FALSE(s.viewer->busy());
        CHECK(s.sample.reads == 3);
        CHECK(image->imageFlags() == 0);
        CHECK(image->host()->imageWidth() == 30);
        CHECK(image->host()->imageScale().horizontalScale == 1.0);
        // Reported once: the next question ends the follow-up.
        CHECK(s.viewer->afterTransaction() == 0);
        CHECK(s.viewer->afterTransaction() == 1);
    }
    SECTION("a blob error is queued and the picture stays") {
        s.sample.failText = "Нет доступа к полю";
        CHECK(s.viewer->afterTransaction() == 1);
        core::runAsyncTasks();
        CHECK_FALSE(s.viewer->busy());
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(std::string(core::deferredErrorAt(0).message.c_str()) == "Нет доступа к полю");
        CHECK(std::string(core::deferredErrorAt(0).details.c_str()) == "деталь");
        CHECK(image->imageFlags() == gui::DBScrollableImage::kCropped);
        CHECK(image->host()->imageWidth() == 60);
    }
    SECTION("a tab closed meanwhile is left out") {
        s.sample.loaded = false;
        CHECK(s.viewer->afterTransaction() == 1);
        s.viewer->closeCurrentTab();
        s.sample.loaded = true;
        core::runAsyncTasks();
        CHECK_FALSE(s.viewer->busy());
        CHECK(s.sample.reads == 0);
    }
    SECTION("the viewer going cuts the task loose") {
        s.sample.loaded = false;
        CHECK(s.viewer->afterTransaction() == 1);
        s.scene.top.remove(*s.viewer);
        s.viewer.reset();
        CHECK(core::asyncTaskCount() == 1);
        core::runAsyncTasks();
        CHECK(core::asyncTaskCount() == 0);
    }
}

TEST_CASE("The viewer as drawn", "[golden][viewer]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        ViewerScene s(640, 480, scale);
        s.owner.hasRecord = true;
        s.owner.placement = placementRecord(20, 20, 420, 300, false);
        s.openImage(gradientPng(), "Фото");
        s.openImage(gradientPng(60, 40), "Скан");
        gui::DBScrollableImage* image = s.openImage(gradientPng(), "Фото");
        REQUIRE(image);
        image->setSelectionMargins({0.25, 0.25, 0.25, 0.25});
        s.showLaidOut();
        DialogScene::nextFrame();
        s.scene.layout();
        gui::UniversalViewer& w = *s.viewer;
        const std::string png = s.scene.draw(w.x(), w.y(), w.w(), w.h());
        CHECK(compareGolden(goldenDir(), "universal_viewer_" + std::to_string(scale), png) == "");
    }
}

TEST_CASE("A tab's close button closes it; a failing save dialog throws its text", "[viewer]") {
    ViewerScene s;
    s.openImage(gradientPng(), "Первое");
    s.openImage(gradientPng(60, 40), "Второе");
    s.showLaidOut();
    gui::TabButton* first = s.viewer->tabs().tabButton(0);
    REQUIRE(first);
    first->closeButton().do_callback();
    CHECK(s.viewer->tabCount() == 1);
    CHECK(s.viewer->visible());
    // No file dialog of any kind is installed in this program.
    CHECK_THROWS_WITH(s.viewer->runCommand(UniversalViewer::kSave), gui::kNoFileDialogText);
    s.viewer->tabs().tabButton(0)->closeButton().do_callback();
    CHECK_FALSE(s.viewer->visible());
}

TEST_CASE("Hidden with its host the viewer keeps its tabs and comes back", "[viewer][dock]") {
    ViewerScene s;
    s.openImage(gradientPng(), "Первое");
    s.showLaidOut();
    s.viewer->hideWithHost();
    CHECK_FALSE(s.viewer->visible());
    CHECK(s.viewer->tabCount() == 1);
    s.viewer->restoreShown();
    CHECK(s.viewer->visible());
    CHECK(s.viewer->parent() == &s.scene.top);
    // Hidden by itself it closes its tabs, and the host does not bring it
    // back.
    s.viewer->hide();
    CHECK(s.viewer->tabCount() == 0);
    s.viewer->hideWithHost();
    s.viewer->restoreShown();
    CHECK_FALSE(s.viewer->visible());
    s.viewer->detachHost();
    CHECK(s.viewer->owner() == nullptr);
}

namespace {

// An image page without a widget: what the task reads and writes.
class RecordPage : public database::ImagePage {
public:
    explicit RecordPage(database::ImageSample* sample) : _sample(sample) {}
    database::ImageSample* imageSample() const override { return _sample; }
    int64_t recordKey() const override { return 5; }
    int fieldIndex() const override { return 1; }
    adt::MemoryBuffer currentImageBytes() const override { return bufferOf("now"); }
    void showStoredImage(const adt::MemoryBuffer& bytes) override { shown.push_back(bytesOf(bytes)); }
    std::vector<std::string> shown;

private:
    database::ImageSample* _sample;
};

}  // namespace

TEST_CASE("The image task waits for a loaded, ready sample without a hard error", "[viewer][reload]") {
    struct Case {
        bool loaded, ready;
        int error;
        bool proceeds;
    };
    const Case cases[] = {
        {true, true, 0, true},   {true, true, 3, true},    {false, true, 0, false},
        {true, false, 0, false}, {true, true, 1, false},   {true, true, 4, false},
    };
    for (const Case& c : cases) {
        INFO(c.loaded << " " << c.ready << " " << c.error);
        for (bool store : {true, false}) {
            FakeSample sample;
            sample.loaded = c.loaded, sample.ready = c.ready, sample.error = c.error;
            sample.stored = "blob";
            RecordPage first(&sample), second(&sample);
            adt::Array<database::ImagePage*> pages;
            pages.add(&first);
            pages.add(&second);
            database::DatabaseImages job(pages, store);
            CHECK(job.step() == c.proceeds);
            CHECK(job.cursor() == (c.proceeds ? 2 : 0));
            if (!c.proceeds) continue;
            if (store) {
                REQUIRE(sample.writes.size() == 2);
                CHECK(sample.writes[1].key == 5);
                CHECK(sample.writes[1].field == 1);
                CHECK(sample.writes[1].bytes == "now");
            } else {
                CHECK(first.shown == std::vector<std::string>{"blob"});
                CHECK(second.shown == std::vector<std::string>{"blob"});
            }
        }
    }
    // A page that goes while the task waits is left out.
    FakeSample sample;
    sample.fetchingReads = 1;
    sample.stored = "blob";
    RecordPage first(&sample), second(&sample);
    adt::Array<database::ImagePage*> pages;
    pages.add(&first);
    pages.add(&second);
    database::DatabaseImages job(pages, false);
    CHECK_FALSE(job.step());
    job.forgetPage(&first);
    CHECK(job.step());
    CHECK(first.shown.empty());
    CHECK(second.shown == std::vector<std::string>{"blob"});
}
