// The CLIPBOARD selection against xclip on the test's X server: our offers
// read back byte for byte (large ones in INCR chunks), the target list,
// xclip's offers read by us, and an owner that never answers.
#include <catch2/catch.hpp>

#include <chrono>
#include <string>

#include "log_capture.h"
#include "platform/x11_selection.h"
#include "x11_clipboard_peer.h"

namespace {

std::string patternBytes(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = char(x >> 16);
    }
    return s;
}

adt::SharedPtr<platform::SelectionBytes> selectionBytes(const std::string& s) {
    adt::SharedPtr<platform::SelectionBytes> b(new platform::SelectionBytes);
    b->bytes.Assign(s.data(), uint32_t(s.size()));
    return b;
}

std::string bufferString(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}

}  // namespace

TEST_CASE("xclip reads what we offer", "[x11_selection]") {
    if (!x11PeersPresent()) return;
    platform::X11Selection selection;
    REQUIRE(selection.open());
    REQUIRE(selection.takeOwnership());
    const std::string records = patternBytes(1000) + std::string("\0\r\n", 3);
    const std::string text = "Съешь ещё этих мягких французских булок";
    selection.offer(selection.atom("orvo/records"), selectionBytes(records));
    selection.offer(selection.atom("UTF8_STRING"), selectionBytes(text));

    Xclip exact({"-o", "-selection", "clipboard", "-t", "orvo/records"});
    REQUIRE(exact.run(&selection) == 0);
    CHECK(exact.output == records);

    Xclip cyrillic({"-o", "-selection", "clipboard", "-t", "UTF8_STRING"});
    REQUIRE(cyrillic.run(&selection) == 0);
    CHECK(cyrillic.output == text);

    Xclip targets({"-o", "-selection", "clipboard", "-t", "TARGETS"});
    REQUIRE(targets.run(&selection) == 0);
    CHECK(targets.output == "TARGETS\nTIMESTAMP\norvo/records\nUTF8_STRING\n");

    Xclip missing({"-o", "-selection", "clipboard", "-t", "orvo/scheme"});
    CHECK(missing.run(&selection) != 0);
    CHECK(missing.output.empty());

    SECTION("20 MB go out in INCR chunks") {
        const std::string big = patternBytes(20u << 20);
        selection.offer(selection.atom("orvo/records"), selectionBytes(big));
        REQUIRE(big.size() > selection.chunkSize());
        Xclip large({"-o", "-selection", "clipboard", "-t", "orvo/records"});
        REQUIRE(large.run(&selection, 60000) == 0);
        CHECK(large.output.size() == big.size());
        CHECK(large.output == big);
        CHECK(selection.activeTransfers() == 0);
    }
    SECTION("another owner takes the selection from us") {
        XclipOwner other(selection, "UTF8_STRING", "theirs");
        REQUIRE(other.ready);
        CHECK_FALSE(selection.owns());
        CHECK(selection.offered(selection.atom("UTF8_STRING")) == nullptr);
    }
}

TEST_CASE("We read what xclip offers", "[x11_selection]") {
    if (!x11PeersPresent()) return;
    platform::X11Selection selection;
    REQUIRE(selection.open());
    adt::MemoryBuffer out;

    SECTION("text with Cyrillic letters and its target list") {
        XclipOwner owner(selection, "UTF8_STRING", "Привет, мир");
        REQUIRE(owner.ready);
        CHECK(selection.convert(selection.atom("UTF8_STRING"), out) == platform::X11Selection::Outcome::Converted);
        CHECK(bufferString(out) == "Привет, мир");
        adt::Array<uint32_t> targets;
        REQUIRE(selection.targets(targets) == platform::X11Selection::Outcome::Converted);
        bool listed = false;
        for (uint32_t t : targets) listed = listed || t == selection.atom("UTF8_STRING");
        CHECK(listed);
    }
    SECTION("20 MB come in INCR chunks") {
        const std::string big = patternBytes(20u << 20);
        XclipOwner owner(selection, "orvo/records", big);
        REQUIRE(owner.ready);
        REQUIRE(selection.convert(selection.atom("orvo/records"), out) == platform::X11Selection::Outcome::Converted);
        CHECK(out.Size() == big.size());
        CHECK(bufferString(out) == big);
    }
}

TEST_CASE("An owner that never answers costs one time-out", "[x11_selection]") {
    if (!x11PeersPresent()) return;
    platform::X11Selection selection;
    REQUIRE(selection.open());
    SilentOwner hung;
    REQUIRE(hung.ready());
    selection.setTimeoutMs(300);
    LogCapture log;
    adt::MemoryBuffer out;
    selection.beginQuery();
    auto start = std::chrono::steady_clock::now();
    CHECK(selection.convert(selection.atom("orvo/records"), out) == platform::X11Selection::Outcome::TimedOut);
    auto first = std::chrono::steady_clock::now() - start;
    CHECK(first >= std::chrono::milliseconds(300));
    CHECK(first < std::chrono::milliseconds(2000));
    // Within the same query the silent owner is not asked again.
    adt::Array<uint32_t> targets;
    CHECK(selection.targets(targets) == platform::X11Selection::Outcome::TimedOut);
    CHECK(std::chrono::steady_clock::now() - start < first + std::chrono::milliseconds(200));
    selection.endQuery();
    CHECK(log.count("Couldn't get clipboard data (target: orvo/records, timeout: 300 ms)") == 1);
    CHECK(log.count("ERR") == 1);
}
