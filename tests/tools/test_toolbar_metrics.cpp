// Toolbar metrics of the metadata tree form, read from and written back
// into a topic among other toolbars' entries, in the plain and the mobile
// mode; the two small settings records of the scheme side.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "test_helpers.h"
#include "tools/scheme_settings_records.h"
#include "tools/toolbar_metrics.h"

namespace {

// 36 bytes of metrics: the flag word, a running pattern, the value at 8.
std::vector<uint8_t> toolbarMetricsBytes(uint32_t flags, int32_t value, uint8_t pattern) {
    std::vector<uint8_t> b(36);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(pattern + i);
    const std::vector<uint8_t> f = leBytes(flags);
    const std::vector<uint8_t> v = leBytes(value);
    std::copy(f.begin(), f.end(), b.begin());
    std::copy(v.begin(), v.end(), b.begin() + 8);
    return b;
}

std::vector<uint8_t> nameItem(const std::string& name) {
    return tagItem(1, std::vector<uint8_t>(name.begin(), name.end()));
}

std::vector<uint8_t> mobileItem(uint8_t shown) {
    return tagItem(6, tagItem(1, {shown}));
}

// The topic: "Main", an item of another tag, then the panel.
std::vector<uint8_t> metricsTopic(uint32_t panelFlags, int32_t panelValue, const std::vector<uint8_t>& tail = {}) {
    return joinBytes({nameItem("Main"), tagItem(4, toolbarMetricsBytes(0x10, 3, 0x40)), tagItem(9, {'z'}),
                      nameItem("QuickAccessPanel"), tagItem(4, toolbarMetricsBytes(panelFlags, panelValue, 0x80)),
                      tail});
}

bool readMetrics(tools::ToolbarMetrics& metrics, const std::vector<uint8_t>& topic, bool& shown, int32_t& value) {
    adt::TaggedBufferReader reader(topic.data(), uint32_t(topic.size()));
    return metrics.read(reader, shown, value);
}

std::vector<uint8_t> writeMetrics(tools::ToolbarMetrics& metrics, const std::vector<uint8_t>& topic, bool shown,
                                  int32_t value) {
    adt::TaggedBufferReader reader(topic.data(), uint32_t(topic.size()));
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter writer(out);
        metrics.write(reader, writer, shown, value);
        writer.Flush();
    }
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

bool g_mobileForTest = false;
bool mobileForTest() {
    return g_mobileForTest;
}

// The mobile mode as a test wants it, the plain mode again afterwards.
struct MobileModeGuard {
    explicit MobileModeGuard(bool mobile) {
        g_mobileForTest = mobile;
        tools::setMobileModeQuery(&mobileForTest);
    }
    ~MobileModeGuard() { tools::setMobileModeQuery(nullptr); }
};

}  // namespace

TEST_CASE("QuickAccessPanel metrics are read once and written back in place", "[toolbar_metrics]") {
    tools::ToolbarMetrics metrics;
    bool shown = true;
    int32_t value = 0;
    CHECK_FALSE(metrics.get(shown, value));
    // Nothing is written before a read.
    CHECK(writeMetrics(metrics, metricsTopic(1, 5), true, 7).empty());

    REQUIRE(readMetrics(metrics, metricsTopic(1, 5), shown, value));
    CHECK_FALSE(shown);
    CHECK(value == 5);
    bool keptShown = true;
    int32_t keptValue = 0;
    REQUIRE(metrics.get(keptShown, keptValue));
    CHECK_FALSE(keptShown);
    CHECK(keptValue == 5);

    bool again = true;
    int32_t againValue = 99;
    CHECK_FALSE(readMetrics(metrics, metricsTopic(0, 8), again, againValue));
    CHECK(againValue == 99);

    // Shown with 7: bit 0 and bytes 8 to 11 of the panel's entry change.
    const std::vector<uint8_t> written = writeMetrics(metrics, metricsTopic(1, 5), true, 7);
    CHECK(hex(written) == hex(metricsTopic(0, 7)));
    REQUIRE(metrics.get(keptShown, keptValue));
    CHECK(keptShown);
    CHECK(keptValue == 7);
    // Hidden again keeps the other flag bits.
    CHECK(hex(writeMetrics(metrics, metricsTopic(0x30, 1), false, -2)) == hex(metricsTopic(0x31, -2)));
}

TEST_CASE("Toolbar metrics topics without the panel, with other names and damaged", "[toolbar_metrics]") {
    bool shown = true;
    int32_t value = 0;
    SECTION("no panel entry") {
        tools::ToolbarMetrics metrics;
        const std::vector<uint8_t> topic = joinBytes({nameItem("Main"), tagItem(4, toolbarMetricsBytes(1, 5, 0))});
        CHECK_FALSE(readMetrics(metrics, topic, shown, value));
        CHECK(metrics.loaded());
        CHECK(hex(writeMetrics(metrics, topic, false, 1)) == hex(topic));
    }
    SECTION("the name is forgotten after each entry and compared byte for byte") {
        tools::ToolbarMetrics metrics;
        const std::vector<uint8_t> topic =
            joinBytes({nameItem("QuickAccessPanel"), tagItem(4, toolbarMetricsBytes(0, 1, 0)),
                       tagItem(4, toolbarMetricsBytes(1, 2, 0)), nameItem("quickaccesspanel"),
                       tagItem(4, toolbarMetricsBytes(1, 3, 0))});
        REQUIRE(readMetrics(metrics, topic, shown, value));
        CHECK(shown);
        CHECK(value == 1);
    }
    SECTION("a panel entry of 35 bytes is a size error") {
        tools::ToolbarMetrics metrics;
        std::vector<uint8_t> shortEntry = toolbarMetricsBytes(1, 5, 0);
        shortEntry.pop_back();
        const std::vector<uint8_t> topic = joinBytes({nameItem("QuickAccessPanel"), tagItem(4, shortEntry)});
        CHECK_THROWS_AS(readMetrics(metrics, topic, shown, value), adt::TaggedReaderException);
    }
    SECTION("names go back in Windows-1251") {
        tools::ToolbarMetrics metrics;
        adt::MemoryBuffer wire;
        {
            adt::TaggedBufferWriter writer(wire);
            writer.PutString(1, adt::LongString("Панель"));
            writer.Flush();
        }
        const std::vector<uint8_t> topic(wire.Data(), wire.Data() + wire.Size());
        CHECK_FALSE(readMetrics(metrics, topic, shown, value));
        CHECK(hex(writeMetrics(metrics, topic, true, 0)) == hex(tagItem(1, fromHex("cfe0ede5ebfc"))));
    }
}

TEST_CASE("In the mobile mode the shown state lives in its own item", "[toolbar_metrics]") {
    MobileModeGuard mobile(true);
    tools::ToolbarMetrics metrics;
    bool shown = true;
    int32_t value = 0;
    // The last mobile item wins over the panel's flag word.
    REQUIRE(readMetrics(metrics, metricsTopic(0, 5, joinBytes({mobileItem(1), mobileItem(0)})), shown, value));
    CHECK_FALSE(shown);
    CHECK(value == 5);

    // The flag word stays; the value changes; the state is appended.
    const std::vector<uint8_t> written = writeMetrics(metrics, metricsTopic(0, 5, mobileItem(0)), false, 6);
    CHECK(hex(written) == hex(joinBytes({metricsTopic(0, 6, mobileItem(0)), mobileItem(0)})));

    SECTION("a mobile item alone counts as found") {
        tools::ToolbarMetrics alone;
        int32_t untouched = 42;
        REQUIRE(readMetrics(alone, mobileItem(1), shown, untouched));
        CHECK(shown);
        CHECK(untouched == 42);
    }
}

TEST_CASE("The scheme side's settings records in their tagged form", "[scheme_settings]") {
    SECTION("four values: every field written in table order, read back") {
        tools::FourValueSettings four;
        four.flag = true;
        four.first = 1;
        four.second = -2;
        four.third = 0x01020304;
        four.fourth = 4;
        four.byteValue = 0xEE;
        adt::MemoryBuffer out;
        {
            adt::TaggedBufferWriter writer(out);
            four.write(writer);
            writer.Flush();
        }
        const std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Size());
        CHECK(hex(bytes) == hex(joinBytes({tagItem(1, {1}), tagItem(2, leBytes<int32_t>(1)),
                                           tagItem(3, leBytes<int32_t>(-2)), tagItem(4, leBytes<int32_t>(0x01020304)),
                                           tagItem(5, leBytes<int32_t>(4)), tagItem(6, {0xEE})})));
        const std::vector<uint8_t> withOthers = joinBytes({tagItem(9, {1, 2, 3}), bytes, tagItem(1, {2})});
        tools::FourValueSettings back = tools::FourValueSettings::read(withOthers.data(), uint32_t(withOthers.size()));
        CHECK(back.flag);
        CHECK(back.first == 1);
        CHECK(back.second == -2);
        CHECK(back.third == 0x01020304);
        CHECK(back.fourth == 4);
        CHECK(back.byteValue == 0xEE);

        const tools::FourValueSettings empty = tools::FourValueSettings::read(nullptr, 0);
        CHECK_FALSE(empty.flag);
        CHECK(empty.fourth == 0);
        const std::vector<uint8_t> wrong = tagItem(3, {1, 2});
        CHECK_THROWS_AS(tools::FourValueSettings::read(wrong.data(), uint32_t(wrong.size())),
                        adt::TaggedReaderException);
    }
    SECTION("value, size and flag: the size is 16 without tag 3") {
        const std::vector<uint8_t> noSize = joinBytes({tagItem(1, leBytes<int32_t>(9)), tagItem(4, {1})});
        const tools::ValueSizeFlagSettings read =
            tools::ValueSizeFlagSettings::read(noSize.data(), uint32_t(noSize.size()));
        CHECK(read.value == 9);
        CHECK(read.size == 16);
        CHECK(read.flag);
        adt::MemoryBuffer out;
        {
            adt::TaggedBufferWriter writer(out);
            read.write(writer);
            writer.Flush();
        }
        CHECK(hex(out.Data(), out.Size()) ==
              hex(joinBytes({tagItem(1, leBytes<int32_t>(9)), tagItem(3, {16}), tagItem(4, {1})})));
        const std::vector<uint8_t> wrong = tagItem(4, {1, 0});
        CHECK_THROWS_AS(tools::ValueSizeFlagSettings::read(wrong.data(), uint32_t(wrong.size())),
                        adt::TaggedReaderException);
    }
}
