#include <catch2/catch.hpp>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adt/adt_conv.h"
#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "common/zip.h"
#include "common/zip_internal.h"
#include "zip/zip_test_helpers.h"

using namespace ziptest;

TEST_CASE("zip: entries come back as written at every level and name mode", "[zip]") {
    auto level = static_cast<adt::CompressionLevel>(GENERATE(0, 1, 2, 3));
    bool utf8 = GENERATE(false, true);
    std::vector<Item> items = {
        {"empty.txt", {}, level},
        {"one", {'x'}, level},
        {"Отчёт №5.txt", sampleText(128), level},
        {"dir/файл.bin", sampleText(129, 3), level},
        {"noise.bin", sampleNoise(70000), level},
        {"text.txt", sampleText(300000, 9), level},
        {"", sampleText(10), level},
    };
    Bytes archive = writeArchive(items, "", utf8);

    adt::MemoryBuffer in = bufferOf(archive);
    zip::ZipReader r(in, "");
    REQUIRE(r.count() == static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const zip::ZipEntry& e = r.entries[i];
        CHECK(std::string(e.name.c_str(), e.name.Length()) == items[i].name);
        CHECK(e.uncompressedSize == items[i].data.size());
        // 128 bytes and less skip deflate.
        CHECK(e.compressed == (level != adt::CompressionLevelNone && items[i].data.size() > 128));
        adt::MemoryBuffer content;
        r.getContentEntry(static_cast<int>(i), content);
        CHECK(bytesOf(content) == items[i].data);
    }
    // Deflate at work: the text shrinks, and more at the best level.
    size_t textIndex = 5;
    if (level != adt::CompressionLevelNone) CHECK(r.entries[textIndex].compressedSize < 300000 / 3);
}

TEST_CASE("zip: the first 128 bytes decide between stored and deflated", "[zip]") {
    struct Case {
        int level;
        size_t size;
        uint16_t method;
    };
    const Case cases[] = {{2, 100, 0}, {2, 128, 0}, {2, 129, 8}, {0, 100, 0}, {0, 129, 0}, {3, 5000, 8}};
    for (const Case& c : cases) {
        INFO("level " << c.level << " size " << c.size);
        Bytes a = writeArchive({{"e", sampleText(c.size), static_cast<adt::CompressionLevel>(c.level)}});
        Layout l = layoutOf(a);
        CHECK(get16(a, 8) == c.method);
        CHECK(get16(a, l.central + 10) == c.method);
        CHECK(get32(a, 22) == c.size);
        if (c.method == 0) CHECK(get32(a, 18) == c.size);
        CHECK(get32(a, 14) == get32(a, l.central + 16));
    }
}

TEST_CASE("zip: bytes written before an entry is started are refused", "[zip]") {
    adt::MemoryBuffer out;
    zip::ZipWriter w(out, "", false);
    REQUIRE_THROWS_WITH(w.Write("abc", 3), "ZipWriter: не задан входной файл");
    w.addEntry("a", adt::CompressionLevelDefault, -1.0);
    w.Write("abc", 3);
    w.finish();
    REQUIRE_THROWS_WITH(w.Write("abc", 3), "ZipWriter: не задан входной файл");
}

TEST_CASE("zip: flushing a collecting entry stores it whole", "[zip]") {
    Bytes head = sampleText(10), tail = sampleText(1000, 4);
    adt::MemoryBuffer out;
    {
        zip::ZipWriter w(out, "", false);
        w.addEntry("flushed", adt::CompressionLevelBest, -1.0);
        w.Write(head.data(), 10);
        w.Flush();
        w.Write(tail.data(), 1000);
        w.finish();
    }
    Bytes whole = head;
    whole.insert(whole.end(), tail.begin(), tail.end());
    auto back = readArchive(bytesOf(out));
    REQUIRE(back.size() == 1);
    CHECK(back[0].second == whole);
    CHECK(get16(bytesOf(out), 8) == 0);
}

TEST_CASE("zip: a writer dropped with an entry open leaves no stream behind", "[zip]") {
    const char* password = GENERATE("", "secret");
    adt::MemoryBuffer out;
    {
        zip::ZipWriter w(out, password, false);
        w.addEntry("open", adt::CompressionLevelDefault, -1.0);
        Bytes data = sampleText(5000);
        w.Write(data.data(), static_cast<uint32_t>(data.size()));
    }
    CHECK(out.Size() > 30);
}

TEST_CASE("zip: the reader takes bytes from a buffer on its owner's storage", "[zip]") {
    Bytes a = writeArchive({{"x.txt", bytesOf("local")}});
    adt::LocalMemoryBuffer<4096> local;
    local.Append(a.data(), static_cast<uint32_t>(a.size()));
    REQUIRE_FALSE(local.IsOwned());
    zip::ZipReader r(local, "");
    adt::MemoryBuffer out;
    r.getContentEntry(0, out);
    CHECK(text(bytesOf(out)) == "local");
}

TEST_CASE("zip: names in UTF-8 or Windows-1251 and the Unicode path field", "[zip]") {
    struct Case {
        const char* name;
        bool utf8;
        uint16_t flags;
        bool unicodeField;
        uint16_t madeBy;  // host 11 keeps readers from taking the name for code page 866
    };
    const Case cases[] = {
        {"Привет.txt", true, 0x0800, true, 20},
        {"plain.txt", true, 0x0800, false, 20},
        {"plain.txt", false, 0, false, 20},
        {"Привет.txt", false, 0, false, 11 << 8 | 20},
    };
    for (const Case& c : cases) {
        INFO(c.name << " utf8 " << c.utf8);
        Bytes a = writeArchive({{c.name, sampleText(20)}}, "", c.utf8);
        Layout l = layoutOf(a);
        std::string stored = c.utf8 ? std::string(c.name) : ansi(c.name);
        uint16_t extra = c.unicodeField ? static_cast<uint16_t>(9 + stored.size()) : 0;
        CHECK(get16(a, 6) == c.flags);
        CHECK(get16(a, l.central + 4) == c.madeBy);
        CHECK(get16(a, l.central + 8) == c.flags);
        CHECK(get16(a, 28) == extra);
        CHECK(get16(a, l.central + 30) == extra);
        CHECK(std::string(a.begin() + 30, a.begin() + 30 + stored.size()) == stored);
        if (c.unicodeField) {
            size_t field = 30 + stored.size();
            CHECK(get16(a, field) == 0x7075);
            CHECK(get16(a, field + 2) == stored.size() + 5);
            CHECK(a[field + 4] == 1);
            CHECK(std::string(a.begin() + field + 9, a.begin() + field + 9 + stored.size()) == stored);
        }
        auto back = readArchive(a);
        CHECK(back.at(0).first == c.name);
    }
}

TEST_CASE("zip: entry times in DOS form", "[zip]") {
    adt::MemoryBuffer out;
    adt::DateTime before = adt::DateTime::Now();
    {
        zip::ZipWriter w(out, "", false);
        w.addEntry("late", adt::CompressionLevelNone, makeTime(2020, 5, 17, 23, 59, 59));
        w.addEntry("now", adt::CompressionLevelNone, -1.0);
        w.addEntry("nan", adt::CompressionLevelNone, std::nan(""));
        w.addEntry("old", adt::CompressionLevelNone, makeTime(1970, 1, 1, 12, 0, 0));
        w.finish();
    }
    Bytes a = bytesOf(out);
    CHECK(get16(a, 10) == (23 << 11 | 59 << 5 | 29));
    CHECK(get16(a, 12) == ((2020 - 1980) << 9 | 5 << 5 | 17));

    zip::ZipReader r(out, "");
    REQUIRE(r.count() == 4);
    CHECK(r.entries[0].time.Value() == Approx(makeTime(2020, 5, 17, 23, 59, 58).Value()).epsilon(1e-12));
    double twoSeconds = 2.0 / 86400;
    for (int i : {1, 2}) {
        CHECK(r.entries[i].time.Value() >= before.Value() - twoSeconds);
        CHECK(r.entries[i].time.Value() <= adt::DateTime::Now().Value() + twoSeconds);
    }
    // DOS dates start in 1980.
    CHECK(r.entries[3].time.Value() == Approx(makeTime(1980, 1, 1, 0, 0, 0).Value()));
}

TEST_CASE("zip: an archive of 65536 entries keeps its count in Zip64 records", "[zip]") {
    adt::MemoryBuffer out;
    {
        zip::ZipWriter w(out, "", false);
        for (int i = 0; i < 65536; ++i) {
            w.addEntry(std::to_string(i).c_str(), adt::CompressionLevelNone, 44197.0);
            if (i % 1000 == 0) w.Write("x", 1);
        }
        w.finish();
    }
    Bytes a = bytesOf(out);
    size_t end = a.size() - 22;
    CHECK(get16(a, end + 8) == 0xFFFF);
    CHECK(get16(a, end + 10) == 0xFFFF);
    CHECK(get32(a, end - 20) == 0x07064B50);

    zip::ZipReader r(out, "");
    CHECK(r.IsZip64());
    REQUIRE(r.count() == 65536);
    CHECK(r.entries[65535].name == "65535");
    adt::MemoryBuffer content;
    r.getContentByName("64000", content);
    CHECK(bytesOf(content) == bytesOf("x"));
}

TEST_CASE("zip: entries are found by their exact names", "[zip]") {
    Bytes a =
        writeArchive({{"same", bytesOf("first")}, {"Same", bytesOf("case")}, {"same", bytesOf("second")}});
    adt::MemoryBuffer in = bufferOf(a);
    zip::ZipReader r(in, "");
    CHECK(in.Size() == 0);  // taken over
    CHECK(r.findEntry("same") == 0);
    CHECK(r.findEntry("Same") == 1);
    CHECK(r.findEntry("sam") == -1);
    CHECK(r.findEntry("nothing") == -1);
    adt::MemoryBuffer out;
    r.getContentByName("same", out);
    CHECK(text(bytesOf(out)) == "first");
    REQUIRE_THROWS_WITH(r.getContentByName("nothing", out), "Не найден \"nothing\" в архиве");
    REQUIRE_THROWS_WITH(r.getContentEntry(3, out), Catch::Contains("ASSERT: entries.validIndex(index)"));
    REQUIRE_THROWS_WITH(r.getContentEntry(-1, out), Catch::Contains("ASSERT: entries.validIndex(index)"));
}

TEST_CASE("zip: an archive without entries is the end record alone and reads back", "[zip]") {
    Bytes a = writeArchive({});
    CHECK(a.size() == 22);
    adt::MemoryBuffer in = bufferOf(a);
    zip::ZipReader r(in, "");
    CHECK(r.count() == 0);
}

TEST_CASE("zip: archive and entry comments do not hide the entries", "[zip]") {
    Bytes a = writeArchive({{"a.txt", bytesOf("hello")}, {"b.txt", sampleText(2000)}});
    // An archive comment that itself holds an end record signature.
    std::string comment = "comment PK\x05\x06 with a signature";
    Bytes withComment = a;
    put16(withComment, a.size() - 2, static_cast<uint16_t>(comment.size()));
    withComment.insert(withComment.end(), comment.begin(), comment.end());
    auto back = readArchive(withComment);
    REQUIRE(back.size() == 2);
    CHECK(back[1].second == sampleText(2000));

    // A comment on the first central record.
    Layout l = layoutOf(a);
    size_t record = l.central;
    size_t recordEnd = record + 46 + get16(a, record + 28) + get16(a, record + 30);
    std::string note = "entry note";
    Bytes withNote(a.begin(), a.begin() + recordEnd);
    withNote.insert(withNote.end(), note.begin(), note.end());
    withNote.insert(withNote.end(), a.begin() + recordEnd, a.end());
    put16(withNote, record + 32, static_cast<uint16_t>(note.size()));
    size_t end = withNote.size() - 22;
    put32(withNote, end + 12, get32(withNote, end + 12) + static_cast<uint32_t>(note.size()));
    back = readArchive(withNote);
    REQUIRE(back.size() == 2);
    CHECK(back[0].second == bytesOf("hello"));
    CHECK(back[1].first == "b.txt");
}

TEST_CASE("zip: damaged archives fail with their reason", "[zip]") {
    const Bytes good =
        writeArchive({{"a.txt", bytesOf("hello"), adt::CompressionLevelNone}, {"b.txt", sampleText(1000)}});
    const Layout l = layoutOf(good);
    const size_t second = get32(good, l.central + 46 + 5 + 42);  // local header of b.txt
    const size_t secondCentral = l.central + 46 + 5;
    const char* beyond = "Файл повреждён: запись выходит за пределы архива";
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* error;
    };
    const Case cases[] = {
        {"21 bytes", [](Bytes& b) { b.resize(21); }, "Файл повреждён: не найдена сигнатура EOCD"},
        {"end signature", [&](Bytes& b) { b[l.end] = 'X'; }, "Файл повреждён: не найдена сигнатура EOCD"},
        {"central signature", [&](Bytes& b) { b[l.central + 1] = 'X'; },
         "Файл повреждён: не найдена сигнатура CFH"},
        {"local signature", [&](Bytes& b) { b[second] = 'X'; }, "Файл повреждён: не найдена сигнатура LFH."},
        {"method 12", [&](Bytes& b) { put16(b, 8, 12); }, "Неизвестный метод компресии."},
        {"method 99 without its field", [&](Bytes& b) { put16(b, 8, 99); }, "Неизвестный метод компресии."},
        {"count without Zip64 locator", [&](Bytes& b) { put16(b, l.end + 10, 0xFFFF); },
         "Файл повреждён: не найдена сигнатура Z64EOCDL"},
        {"Zip64 locator to nowhere",
         [&](Bytes& b) {
             Bytes locator = {'P', 'K', 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
             put16(b, l.end + 10, 0xFFFF);
             b.insert(b.begin() + l.end, locator.begin(), locator.end());
         },
         "Файл повреждён: не найдена сигнатура Z64EOCD"},
        {"central directory past the end", [&](Bytes& b) { put32(b, l.end + 16, 0x7FFFFFF0); }, beyond},
        {"more entries than room", [&](Bytes& b) { put16(b, l.end + 10, 5000); }, beyond},
        {"name past the end", [&](Bytes& b) { put16(b, l.central + 28, 0xFFF0); }, beyond},
        {"local header past the end", [&](Bytes& b) { put32(b, l.central + 42, 0x10000000); }, beyond},
        {"data past the end", [&](Bytes& b) { put32(b, secondCentral + 20, 0x10000000); }, beyond},
        {"stored byte changed", [&](Bytes& b) { b[l.dataOffset + 1] ^= 0x20; },
         "Zip: архив повреждён (неверная CRC-32 \"a.txt\")"},
        {"CRC changed", [&](Bytes& b) { b[secondCentral + 16] ^= 1; },
         "Zip: архив повреждён (неверная CRC-32 \"b.txt\")"},
        {"size one more", [&](Bytes& b) { put32(b, secondCentral + 24, 1001); },
         "Zip: архив повреждён (неверный размер \"b.txt\")"},
        {"stored size one less", [&](Bytes& b) { put32(b, l.central + 24, 4); },
         "Zip: архив повреждён (неверный размер \"a.txt\")"},
        {"deflated without compressed bytes", [&](Bytes& b) { put32(b, secondCentral + 20, 0); },
         "Zip: архив повреждён (неверный размер \"b.txt\")"},
        {"size beyond any deflate ratio", [&](Bytes& b) { put32(b, secondCentral + 24, 0xFFFFFFF0); },
         "Zip: архив повреждён (неверный размер \"b.txt\")"},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        Bytes bad = good;
        c.damage(bad);
        CHECK_THROWS_WITH(readArchive(bad), c.error);
    }
    CHECK_THROWS_WITH(readArchive(Bytes(good.begin(), good.begin() + 30)),
                      "Файл повреждён: не найдена сигнатура EOCD");
}

TEST_CASE("zip: every cut and every changed byte gives an error or the right bytes", "[zip]") {
    const std::vector<Item> items = {{"a.txt", bytesOf("hello"), adt::CompressionLevelNone},
                                     {"b.txt", sampleText(600)}};
    const char* password = GENERATE("", "secret");
    const Bytes good = writeArchive(items, password);
    auto check = [&](const Bytes& bad, const std::string& what) {
        INFO(what << " password \"" << password << "\"");
        try {
            auto back = readArchive(bad, password);
            REQUIRE(back.size() == items.size());
            for (size_t i = 0; i < items.size(); ++i) REQUIRE(back[i].second == items[i].data);
        } catch (const adt::Exception&) {
        }
    };
    for (size_t n = 0; n < good.size(); ++n)
        check(Bytes(good.begin(), good.begin() + n), "cut at " + std::to_string(n));
    for (size_t at = 0; at < good.size(); ++at) {
        Bytes bad = good;
        bad[at] ^= 0x55;
        check(bad, "changed at " + std::to_string(at));
    }
}

TEST_CASE("zip: encrypted entries in the WinZip AES-256 layout", "[zip]") {
    const std::vector<Item> items = {{"stored.txt", sampleText(50), adt::CompressionLevelNone},
                                     {"deflated.txt", sampleText(40000), adt::CompressionLevelDefault},
                                     {"tiny.txt", bytesOf("ab"), adt::CompressionLevelDefault},
                                     {"empty", {}, adt::CompressionLevelNone},
                                     {"noise.bin", sampleNoise(100000), adt::CompressionLevelBest}};
    const char* password = GENERATE("секрет", "p");
    Bytes a = writeArchive(items, password, true);
    REQUIRE(readArchive(a, password).size() == items.size());
    auto back = readArchive(a, password);
    for (size_t i = 0; i < items.size(); ++i) CHECK(back[i].second == items[i].data);

    // The first entry, stored: method 99, the AES field, CRC 0, sizes with
    // salt, verifier and code.
    Layout l = layoutOf(a);
    CHECK(get16(a, 4) == 51);
    CHECK(get16(a, 6) == 0x0001);
    CHECK(get16(a, 8) == 99);
    CHECK(get32(a, 14) == 0);
    CHECK(get32(a, 18) == 50 + 28);
    CHECK(get32(a, 22) == 50);
    CHECK(get16(a, 28) == 11);
    size_t field = 30 + std::strlen("stored.txt");
    CHECK(hex(Bytes(a.begin() + field, a.begin() + field + 11)) == "0199070002004145030000");
    CHECK(get16(a, l.central + 10) == 99);
    CHECK(get16(a, l.central + 30) == 11);

    // Entry 1 is deflated inside the encryption.
    adt::MemoryBuffer in = bufferOf(a);
    zip::ZipReader r(in, password);
    CHECK(r.entries[1].compressed);
    CHECK(r.entries[1].encrypted);
    CHECK(r.entries[1].compressedSize < 40000 / 3);
}

TEST_CASE("zip: wrong, missing and overlong passwords", "[zip]") {
    Bytes a = writeArchive({{"s.txt", sampleText(300), adt::CompressionLevelNone}}, "right");
    std::string wrong = wrongPasswordFor(a);
    CHECK_THROWS_WITH(readArchive(a, wrong.c_str()), "Zip: неверный пароль");
    CHECK_THROWS_WITH(readArchive(a, ""), "Zip: неверный пароль");
    // The reader recovers from a failed entry.
    {
        adt::MemoryBuffer in = bufferOf(a);
        zip::ZipReader r(in, "right");
        adt::MemoryBuffer out;
        r.getContentEntry(0, out);
        CHECK(bytesOf(out) == sampleText(300));
    }

    // The code covers the encrypted bytes and is checked.
    Layout l = layoutOf(a);
    Bytes changed = a;
    changed[l.dataOffset + 18 + 7] ^= 1;
    CHECK_THROWS_WITH(readArchive(changed, "right"), "Zip: архив повреждён (неверный HMAC)");
    changed = a;
    changed[l.dataOffset + 18 + 300 + 9] ^= 1;
    CHECK_THROWS_WITH(readArchive(changed, "right"), "Zip: архив повреждён (неверный HMAC)");

    std::string limit(128, 'k'), over(129, 'k');
    Bytes ok = writeArchive({{"x", bytesOf("data")}}, limit.c_str());
    CHECK(readArchive(ok, limit.c_str()).at(0).second == bytesOf("data"));
    adt::MemoryBuffer out;
    CHECK_THROWS_WITH(zip::ZipWriter(out, over.c_str(), false),
                      "ZipWriter: длина пароля превышает допустимый лимит (128)");
    CHECK_THROWS_WITH(readArchive(ok, over.c_str()),
                      "ZipReader: длина пароля превышает допустимый лимит (128)");
}

TEST_CASE("zip: the reader opens archive files", "[zip]") {
    TempDir dir;
    Bytes a = writeArchive({{"file.txt", sampleText(5000)}});
    writeFile(dir.file("a.zip"), a);
    zip::ZipReader r(adt::LongString(dir.file("a.zip").c_str()), "");
    adt::MemoryBuffer out;
    r.getContentByName("file.txt", out);
    CHECK(bytesOf(out) == sampleText(5000));

    std::string missing = dir.file("missing.zip");
    try {
        zip::ZipReader none(adt::LongString(missing.c_str()), "");
        FAIL("a missing file was opened");
    } catch (const adt::IOException& e) {
        CHECK(std::string(e.what()).find("\"" + missing + "\"") == 0);
    }
}

TEST_CASE("zip: CRC-32 agrees with zlib for every length, offset and start value", "[zip]") {
    const Bytes data = sampleNoise(70000, 3);
    for (uint32_t start : {0u, 1u, 0xFFFFFFFFu, 0x12345678u}) {
        for (size_t offset = 0; offset < 16; offset += 5) {
            for (size_t n = 0; n < 1200; ++n) {
                uint32_t zlibCrc =
                    static_cast<uint32_t>(crc32(start, data.data() + offset, static_cast<uInt>(n)));
                if (zip::detail::Crc32(start, data.data() + offset, n) != zlibCrc) {
                    FAIL("start " << start << " offset " << offset << " length " << n);
                }
            }
            size_t n = data.size() - offset;
            CHECK(zip::detail::Crc32(start, data.data() + offset, n) ==
                  static_cast<uint32_t>(crc32(start, data.data() + offset, static_cast<uInt>(n))));
        }
    }
}
