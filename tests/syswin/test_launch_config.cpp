// Saved connections: the item record, the launch file around the records,
// and when the file is (not) written.
#include <catch2/catch.hpp>

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/core_tasks.h"
#include "gui/run_state.h"
#include "gui/style_scrollbar.h"
#include "gui_test_util.h"
#include "log_capture.h"
#include "sandbox_util.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_item.h"
#include "syswin/launch_keys.h"
#include "syswin/launch_pictures.h"
#include "syswin/launch_styles.h"
#include "test_helpers.h"
#include "toolkit_fixture.h"
#include "tools/theme.h"

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int launchBoxCount = 0;
std::string launchBoxMessage;
void countLaunchBox(const char* message, const char*) {
    ++launchBoxCount;
    launchBoxMessage = message;
}

// A private client folder, the default profile, the wheel lines at 1 and
// damaged files counted instead of shown.
struct LaunchEnv {
    sandbox::TempDir dir;
    sandbox::EnvGuard config{"XDG_CONFIG_HOME", dir.path()};
    int32_t savedLines = gui::runState().wheelLines;
    adt::LongString savedProfile = gui::launchProfile();
    gui::LaunchConfiguration::LoadErrorReporter savedReporter =
        gui::LaunchConfiguration::setLoadErrorReporter(countLaunchBox);

    LaunchEnv() {
        gui::runState().wheelLines = 1;
        launchBoxCount = 0;
        launchBoxMessage.clear();
        gui::setLaunchProfile(adt::LongString("default"));
        core::clearDeferredErrors();
    }
    ~LaunchEnv() {
        gui::runState().wheelLines = savedLines;
        gui::setLaunchProfile(savedProfile);
        gui::LaunchConfiguration::setLoadErrorReporter(savedReporter);
        core::clearDeferredErrors();
    }
    std::string file() const { return dir.path() + "/orvo-client/launch/default"; }
    void prepare(const std::vector<uint8_t>& bytes) const {
        ::mkdir((dir.path() + "/orvo-client").c_str(), 0700);
        ::mkdir((dir.path() + "/orvo-client/launch").c_str(), 0700);
        writeBytes(file(), bytes);
    }
};

std::vector<uint8_t> text(const char* s) {
    return std::vector<uint8_t>(s, s + std::strlen(s));
}

std::vector<uint8_t> recordOf(const gui::LaunchItem& item) {
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter writer(out);
        item.write(writer);
        writer.Flush();
    }
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

std::vector<int> tagsOf(const std::vector<uint8_t>& bytes) {
    std::vector<int> tags;
    adt::TaggedBufferReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    while (uint8_t tag = reader.NextTag()) {
        tags.push_back(tag);
        reader.SkipTag();
    }
    return tags;
}

gui::LaunchItemPtr itemFromRecord(const std::vector<uint8_t>& record) {
    gui::LaunchItemPtr item(new gui::LaunchItem());
    adt::TaggedBufferReader reader(record.data(), static_cast<uint32_t>(record.size()));
    item->read(reader);
    return item;
}

}  // namespace

TEST_CASE("A connection's record is written in the fixed tag order", "[launch]") {
    gui::LaunchItem item;
    item.setServer(adt::LongString("srv:6000"));
    item.setAgent(adt::LongString("base"));
    item.setUserName(adt::LongString("Иванов"));
    item.setAuthorizedKey(adt::LongString("keys\\mine"));
    item.setShowLoginWindow(true);
    item.setTitle(adt::LongString("Бухгалтерия"));
    const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    adt::MemoryBuffer icon;
    icon.Assign(png, sizeof png);
    item.setIcon(icon);
    item.addUserName(adt::LongString("a"));
    item.addUserName(adt::LongString("b"));

    SECTION("with a user name and a password login") {
        CHECK(tagsOf(recordOf(item)) == std::vector<int>{1, 2, 3, 4, 6, 8, 5, 10, 10});
    }
    SECTION("with a domain login the user name stays out and 9 comes before the icon") {
        item.setDomainAuthentication(true);
        const std::vector<uint8_t> record = recordOf(item);
        CHECK(tagsOf(record) == std::vector<int>{1, 2, 4, 6, 8, 9, 5, 10, 10});
        gui::LaunchItemPtr back = itemFromRecord(record);
        CHECK(back->domainAuthentication());
        CHECK(back->userName().IsEmpty());
    }
    SECTION("reading back gives every value and no modified mark") {
        gui::LaunchItemPtr back = itemFromRecord(recordOf(item));
        CHECK(str(back->server()) == "srv:6000");
        CHECK(str(back->agent()) == "base");
        CHECK(str(back->userName()) == "Иванов");
        CHECK(str(back->authorizedKey()) == "keys\\mine");
        CHECK(str(back->title()) == "Бухгалтерия");
        CHECK(back->icon() == icon);
        CHECK(back->showLoginWindow());
        CHECK_FALSE(back->domainAuthentication());
        REQUIRE(back->userNames().count() == 2);
        CHECK(str(back->userNames()[1]) == "b");
        CHECK_FALSE(back->modified());
    }
}

TEST_CASE("Reading a connection record", "[launch]") {
    SECTION("server and agent alone leave everything else at its default") {
        gui::LaunchItemPtr item = itemFromRecord(joinBytes({tagItem(1, text("h")), tagItem(2, text("a"))}));
        CHECK(str(item->server()) == "h");
        CHECK(str(item->agent()) == "a");
        CHECK(item->flags() == 0);
        CHECK(item->userName().IsEmpty());
        CHECK(item->title().IsEmpty());
        CHECK(item->icon().IsEmpty());
    }
    SECTION("equal user names are both kept, unknown tags skipped") {
        gui::LaunchItemPtr item = itemFromRecord(
            joinBytes({tagItem(10, text("u")), tagItem(77, text("zz")), tagItem(10, text("u"))}));
        CHECK(item->userNames().count() == 2);
    }
    SECTION("flags present before a read are cleared by it") {
        gui::LaunchItem item;
        item.setShowLoginWindow(true);
        const std::vector<uint8_t> record = tagItem(2, text("a"));
        adt::TaggedBufferReader reader(record.data(), static_cast<uint32_t>(record.size()));
        item.read(reader);
        CHECK(item.flags() == 0);
    }
}

TEST_CASE("A connection is marked modified only by real changes", "[launch]") {
    gui::LaunchItemPtr item = itemFromRecord(joinBytes({tagItem(1, text("h")), tagItem(6)}));
    item->setServer(adt::LongString("h"));
    item->setShowLoginWindow(true);
    item->setIcon(adt::MemoryBuffer());
    item->setTitle(adt::LongString());
    CHECK_FALSE(item->modified());
    item->setTitle(adt::LongString("T"));
    CHECK(item->modified());
    item->setTitle(adt::LongString());
    CHECK(item->modified());

    gui::LaunchItem empty;
    CHECK(recordOf(empty).empty());
}

TEST_CASE("The launch file of a profile", "[launch]") {
    LaunchEnv env;

    SECTION("no file: nothing loaded, and an unchanged configuration creates none") {
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            CHECK(config.count() == 0);
            CHECK(str(config.fileName()) == env.file());
        }
        CHECK_FALSE(exists(env.file()));
    }
    SECTION("the line count alone is six bytes, owner-only") {
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            config.lineCountScrolledByMouseWheel(3);
        }
        CHECK(hex(readBytes(env.file())) == "030403000000");
        struct stat st;
        REQUIRE(::stat(env.file().c_str(), &st) == 0);
        CHECK((st.st_mode & 0777) == 0600);
        SECTION("and a count set back to 1 leaves the file without it") {
            gui::runState().wheelLines = 1;
            {
                gui::LaunchConfiguration config;
                config.setSaveOnDestroy();
                CHECK(gui::lineCountScrolledByMouseWheel() == 3);
                config.lineCountScrolledByMouseWheel(1);
            }
            CHECK(readBytes(env.file()).empty());
        }
    }
    SECTION("the last-login mark follows its item, also after a move") {
        const std::vector<uint8_t> a = tagItem(1, tagItem(2, text("a")));
        const std::vector<uint8_t> b = tagItem(1, tagItem(2, text("b")));
        env.prepare(joinBytes({a, b, tagItem(2)}));
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            REQUIRE(config.count() == 2);
            CHECK(config.lastLoginItem().get() == config[1].get());
            CHECK_FALSE(config.changed());
            config.moveItem(0, 1);
            config.setChanged();
        }
        CHECK(hex(readBytes(env.file())) == hex(joinBytes({b, tagItem(2), a})));
    }
    SECTION("a load without changes writes nothing; one title change rewrites all") {
        const std::vector<uint8_t> original =
            joinBytes({tagItem(1, tagItem(2, text("a"))), tagItem(1, tagItem(2, text("b"))),
                       tagItem(3, leBytes<int32_t>(2))});
        env.prepare(original);
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
        }
        CHECK(readBytes(env.file()) == original);
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            config[1]->setTitle(adt::LongString("B"));
        }
        CHECK(hex(readBytes(env.file())) ==
              hex(joinBytes({tagItem(1, tagItem(2, text("a"))),
                             tagItem(1, joinBytes({tagItem(2, text("b")), tagItem(8, text("B"))})),
                             tagItem(3, leBytes<int32_t>(2))})));
    }
    SECTION("changes are not written without the owner's request") {
        env.prepare(tagItem(1, tagItem(2, text("a"))));
        {
            gui::LaunchConfiguration config;
            config.removeAt(0);
        }
        CHECK(readBytes(env.file()).size() == 5);
    }
    SECTION("deleting the last-login connection drops the mark and leaves no old bytes") {
        env.prepare(joinBytes(
            {tagItem(1, tagItem(2, text("first"))), tagItem(1, tagItem(2, text("x"))), tagItem(2)}));
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            config.removeAt(1);
            CHECK(config.lastLoginItem() == nullptr);
        }
        CHECK(hex(readBytes(env.file())) == hex(tagItem(1, tagItem(2, text("first")))));
    }
    SECTION("an empty connection is not written, its mark stays in place") {
        env.prepare(tagItem(1, tagItem(2, text("a"))));
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            config.add(gui::LaunchItemPtr(new gui::LaunchItem()));
            config.setLastLoginItem(config[1]);
        }
        CHECK(hex(readBytes(env.file())) == hex(joinBytes({tagItem(1, tagItem(2, text("a"))), tagItem(2)})));
    }
    SECTION("other tags, a leading mark and a count below 1 are tolerated and not kept") {
        gui::runState().wheelLines = 4;
        env.prepare(joinBytes({tagItem(2), tagItem(9, text("?")), tagItem(1, tagItem(2, text("a"))),
                               tagItem(3, leBytes<int32_t>(0)), tagItem(40)}));
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            CHECK(config.count() == 1);
            CHECK(config.lastLoginItem() == nullptr);
            CHECK(gui::lineCountScrolledByMouseWheel() == 4);
            CHECK(launchBoxCount == 0);
            config.setChanged();
        }
        CHECK(hex(readBytes(env.file())) ==
              hex(joinBytes({tagItem(1, tagItem(2, text("a"))), tagItem(3, leBytes<int32_t>(4))})));
    }
    SECTION("a cut last connection keeps those before it and is reported once") {
        std::vector<uint8_t> bytes =
            joinBytes({tagItem(1, tagItem(2, text("a"))), tagItem(1, tagItem(2, text("bbbb")))});
        bytes.resize(bytes.size() - 2);
        env.prepare(bytes);
        LogCapture log;
        gui::LaunchConfiguration config;
        REQUIRE(config.count() == 1);
        CHECK(str(config[0]->agent()) == "a");
        CHECK(log.count("Error in launch config load: ") == 1);
        CHECK(log.count("Callstack:") == 1);
        CHECK(log.count("\tat ") >= 1);
        CHECK(launchBoxCount == 1);
        CHECK_FALSE(launchBoxMessage.empty());
    }
    SECTION("a file that cannot be replaced is reported later, not thrown") {
        ::mkdir((env.dir.path() + "/orvo-client").c_str(), 0700);
        ::mkdir((env.dir.path() + "/orvo-client/launch").c_str(), 0700);
        ::mkdir(env.file().c_str(), 0700);
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            config.lineCountScrolledByMouseWheel(2);
        }
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(str(core::deferredErrorAt(0).message).find(env.file()) != std::string::npos);
    }
    SECTION("another profile has its own file; a path is no profile") {
        gui::setLaunchProfile(adt::LongString("второй"));
        {
            gui::LaunchConfiguration config;
            config.setSaveOnDestroy();
            config.lineCountScrolledByMouseWheel(5);
        }
        CHECK(exists(env.dir.path() + "/orvo-client/launch/второй"));
        CHECK_FALSE(exists(env.file()));
        CHECK_THROWS(gui::setLaunchProfile(adt::LongString("../x")));
    }
    SECTION("a wheel line count below 1 is refused") {
        gui::LaunchConfiguration config;
        CHECK_THROWS(config.lineCountScrolledByMouseWheel(0));
        CHECK(gui::lineCountScrolledByMouseWheel() == 1);
        CHECK_FALSE(config.changed());
    }
}

TEST_CASE("The start screen's built-in pictures", "[launch]") {
    const gui::LaunchPicture all[] = {gui::LaunchPicture::Logo,    gui::LaunchPicture::Connecting,
                                      gui::LaunchPicture::Warning, gui::LaunchPicture::DeleteConnection,
                                      gui::LaunchPicture::Notice,  gui::LaunchPicture::Update};
    std::vector<adt::MemoryBuffer> pictures;
    for (gui::LaunchPicture p : all) pictures.push_back(gui::launchPicture(p));
    pictures.push_back(gui::defaultLaunchItemIcon());
    pictures.push_back(gui::addLaunchItemIcon());
    for (size_t i = 0; i < pictures.size(); ++i) {
        INFO("picture " << i);
        const adt::MemoryBuffer& png = pictures[i];
        REQUIRE(png.Size() > 24);
        CHECK(hex(png.Data(), 8) == "89504e470d0a1a0a");
        // The IHDR's width and height, big-endian.
        CHECK(hex(png.Data() + 16, 8) == "0000008000000080");
        for (size_t j = 0; j < i; ++j) CHECK_FALSE(pictures[j] == png);
    }
    adt::MemoryBuffer copy = gui::launchPicture(gui::LaunchPicture::Logo);
    copy.Data()[0] = 0;
    CHECK(gui::launchPicture(gui::LaunchPicture::Logo) == pictures[0]);
    CHECK(gui::launchPicture(static_cast<gui::LaunchPicture>(6)).IsEmpty());
    CHECK(gui::launchPicture(static_cast<gui::LaunchPicture>(-1)).IsEmpty());
}

TEST_CASE("Authorization keys are the .ppk files of the keys folder", "[launch]") {
    LaunchEnv env;
    const std::string folder = str(gui::launchKeysFolder());
    CHECK(folder == env.dir.path() + "/orvo-client/keys");
    CHECK(gui::authorizationKeyNames(adt::LongString(folder.c_str())).count() == 0);
    ::mkdir((env.dir.path() + "/orvo-client").c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    for (const char* name : {"work.ppk", "ключ.ppk", "a.b.ppk", "upper.PPK", "notes.txt", ".ppk"})
        writeBytes(folder + "/" + name, {1});
    adt::Array<adt::LongString> names = gui::authorizationKeyNames(adt::LongString(folder.c_str()));
    std::vector<std::string> got;
    for (const adt::LongString& n : names) got.push_back(str(n));
    std::sort(got.begin(), got.end());
    CHECK(got == std::vector<std::string>{"", "a.b", "work", "ключ"});
    CHECK(gui::authorizationKeyNames(adt::LongString()).count() == 0);
    CHECK(gui::authorizationKeyList(adt::LongString(folder.c_str()))->count() == 4);
}

TEST_CASE("A new wheel line count reaches scroll bar styles built afterwards", "[launch]") {
    LaunchEnv env;
    gui::ScrollBarStyle::instance();
    {
        gui::LaunchConfiguration config;
        config.lineCountScrolledByMouseWheel(4);
        CHECK(config.changed());
    }
    CHECK(gui::ScrollBarStyle::instance()._wheelLines == 4);
    gui::runState().wheelLines = 1;
    theme::clearGlobalStyles();
}

TEST_CASE("Launch styles are private copies of the current styles", "[launch]") {
    // The button font is a variant from the font table of the drawing window.
    guitest::Frame frame;
    guitest::ToolkitState state;
    const uint32_t editEdge = gui::EditStyle::instance()._edgeColor;
    const int32_t buttonRadius = gui::ButtonStyle::instance()._radius;
    adt::SharedPtr<gui::EditStyle> edit = gui::launchEditStyle();
    adt::SharedPtr<gui::ButtonStyle> button = gui::launchButtonStyle();
    CHECK(edit.get() != &gui::EditStyle::instance());
    CHECK(edit.get() != gui::launchEditStyle().get());
    CHECK(gui::EditStyle::instance()._edgeColor == editEdge);
    CHECK(gui::ButtonStyle::instance()._radius == buttonRadius);
    CHECK(edit->_edgeColor == gui::LaunchColors::edge);
    CHECK(edit->_focusEdgeColor == gui::LaunchColors::accent);
    // The navigator of the edit is its own too.
    CHECK(edit->navigatorStyle().get() != gui::EditNavigatorStyle::sharedInstance().get());
    CHECK(button->_radius == 10);
    CHECK(button->_fontSize == 11);
    CHECK(gui::launchPopupWindowStyle()->_edgeColor == gui::LaunchColors::accent);
    CHECK(gui::launchCheckboxStyle()->_fontSize == 10);

    gui::LaunchPanelStyle panel;
    gui::ButtonStyle& context = panel.contextButtonStyle();
    CHECK(&context == &panel.contextButtonStyle());
    CHECK(context._focusColor == 0xC9C9C900);
    CHECK(&context != &gui::ButtonStyle::instance());
}
