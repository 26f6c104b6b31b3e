// Identifier blocks (local formula and server blocks) and image types.
#include <catch2/catch.hpp>

#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "adt/adt_datetime.h"
#include "adt/adt_tagged.h"
#include "core/id_generator.h"

namespace {

int g_requests = 0;
void countingSender() {
    ++g_requests;
}

adt::MemoryBuffer answer(double start, int32_t size) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    w.PutInt32(9, 123);  // other tags are skipped
    w.PutDouble(1, start);
    w.PutInt32(2, size);
    w.Flush();
    return out;
}

struct ServerBlocks {
    ServerBlocks() {
        g_requests = 0;
        tools::setIdTemplateRequestSender(countingSender);
    }
    ~ServerBlocks() {
        tools::setIdTemplateRequestSender(nullptr);
        tools::setIdTemplateGenerator(0, 0, 0);
    }
};

double id() {
    double v = -1;
    REQUIRE(tools::generateUniqueNumberIdentifier(v));
    return v;
}

}  // namespace

TEST_CASE("the local formula: blocks of 99 from the time of day", "[core][ids]") {
    tools::setIdTemplateGenerator(0, 0, 0);
    double first = id();
    double start = first - 1;
    CHECK(std::fmod(start, 100) == 0);
    // (d * 86 400 000 + ms) * 100 with d the day offset since 2000-01-01.
    double block = start / 100;
    double d = std::floor((block + 1008) / 86400000);
    adt::DateTimeParts now;
    adt::GetLocalTimeParts(now);
    double today = (adt::EncodeDate(now) - 36526) % 121545;
    CHECK(std::fabs(d - today) <= 1);
    for (int i = 2; i <= 99; ++i) CHECK(id() == start + i);
    double next = id();
    CHECK(next - 1 >= start + 100);
    CHECK(std::fmod(next - 1, 100) == 0);
}

TEST_CASE("blocks of the local formula within one millisecond are 100 apart", "[core][ids]") {
    double a = tools::localIdTemplate();
    double b = tools::localIdTemplate();
    double c = tools::localIdTemplate();
    CHECK(b >= a + 100);
    CHECK(c >= b + 100);
    CHECK(std::fmod(b - a, 100) == 0);
}

TEST_CASE("local identifiers come from a block of their own", "[core][ids]") {
    double first = tools::generateLocalUniqueIdentifier();
    double start = first - 1;
    for (int i = 2; i <= 99; ++i) CHECK(tools::generateLocalUniqueIdentifier() == start + i);
    CHECK(tools::generateLocalUniqueIdentifier() >= start + 101);
}

TEST_CASE("server blocks: installed start, request, answer, failure", "[core][ids]") {
    ServerBlocks server;
    const double S = 5e12;
    tools::setIdTemplateGenerator(1, 50, S);
    for (int i = 2; i <= 50; ++i) CHECK(id() == S + i);
    CHECK(g_requests == 0);

    double v = -1;
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(g_requests == 1);
    // Waiting for the answer: no new request.
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(g_requests == 1);

    adt::MemoryBuffer a = answer(7e12, 10);
    tools::applyIdTemplateAnswer(a.Data(), a.Size());
    CHECK(id() == 7e12 + 2);

    // A failed request lets the next identifier request ask again.
    tools::setIdTemplateGenerator(1, 3, 0);
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(g_requests == 2);
    tools::idTemplateRequestFailed("no block", "details");
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(g_requests == 3);

    // An answer without a block does the same instead of blocking for good.
    adt::MemoryBuffer empty = answer(1, 0);
    tools::applyIdTemplateAnswer(empty.Data(), empty.Size());
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(g_requests == 4);

    // Malformed answers throw and also let the next request ask again.
    const uint8_t badSize[] = {1, 4, 0, 0, 0, 0};
    CHECK_THROWS_AS(tools::applyIdTemplateAnswer(badSize, sizeof badSize), adt::Exception);
    const uint8_t cut[] = {1, 8, 0, 0};
    CHECK_THROWS_WITH(tools::applyIdTemplateAnswer(cut, sizeof cut), Catch::Contains("unexpected eof"));
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(g_requests == 5);

    // The local generator comes back with kind 0.
    tools::setIdTemplateGenerator(0, 0, 0);
    CHECK(tools::generateUniqueNumberIdentifier(v));
}

TEST_CASE("an answer that arrives inside the request is not lost", "[core][ids]") {
    struct Immediate {
        static void send() {
            ++g_requests;
            adt::MemoryBuffer a = answer(9e12, 20);
            tools::applyIdTemplateAnswer(a.Data(), a.Size());
        }
    };
    ServerBlocks server;
    tools::setIdTemplateRequestSender(Immediate::send);
    tools::setIdTemplateGenerator(1, 1, 0);
    double v = -1;
    CHECK_FALSE(tools::generateUniqueNumberIdentifier(v));
    CHECK(id() == 9e12 + 2);
}

TEST_CASE("identifiers stay unique under 8 threads", "[core][ids]") {
    tools::setIdTemplateGenerator(0, 0, 0);
    constexpr int kThreads = 8, kEach = 2000;
    std::vector<std::vector<double>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &got] {
            for (int i = 0; i < kEach; ++i) {
                double v;
                if (tools::generateUniqueNumberIdentifier(v)) got[static_cast<size_t>(t)].push_back(v);
                got[static_cast<size_t>(t)].push_back(-tools::generateLocalUniqueIdentifier());
            }
        });
    }
    for (auto& th : threads) th.join();
    std::set<double> all;
    size_t total = 0;
    for (const auto& list : got) {
        total += list.size();
        all.insert(list.begin(), list.end());
    }
    CHECK(total == size_t(kThreads) * kEach * 2);
    CHECK(all.size() == total);
}

TEST_CASE("image types by their first bytes", "[core][images]") {
    struct Case {
        std::string bytes;
        tools::ImageType type;
        const char* extension;
    };
    auto pad = [](std::string s, size_t n) {
        s.resize(n, '\0');
        return s;
    };
    std::string emf = pad("\x01", 88);
    std::memcpy(&emf[41], "EMF", 3);
    const Case cases[] = {
        {pad("BM", 15), tools::ImageBmp, "bmp"},
        {pad("BM", 14), tools::ImageUnknown, ""},
        {std::string("\xFF\xD8\xFF\xE0", 4), tools::ImageJpeg, "jpg"},
        {std::string("\xFF\xD8\xFF\xDB", 4), tools::ImageJpeg, "jpg"},
        {std::string("\xFF\xD8\xFF\xE1", 4), tools::ImageUnknown, ""},
        {pad(std::string("\xFF\xD8\xFF\xE1\x00\x10", 6) + "Exif", 13), tools::ImageJpeg, "jpg"},
        {pad("GIF89a", 10), tools::ImageGif, "gif"},
        {pad("GIF87a", 10), tools::ImageGif, "gif"},
        {pad("GIF88a", 10), tools::ImageUnknown, ""},
        {pad("GIF89a", 9), tools::ImageUnknown, ""},
        {std::string("\x89PNG\r", 5), tools::ImagePng, "png"},
        {emf, tools::ImageEmf, "emf"},
        {pad(std::string("\xD7\xCD\xC6\x9A", 4), 18), tools::ImageWmf, "wmf"},
        {pad(std::string("\xD7\xCD\xC6\x9A", 4), 17), tools::ImageUnknown, ""},
        {std::string("II*\0", 4), tools::ImageTiff, "tif"},
        {std::string("MM\0*", 4), tools::ImageTiff, "tif"},
        {"<?xml version='1.0'?>\n<svg xmlns", tools::ImageSvg, ""},
        {std::string(40, ' ') + "<svg", tools::ImageUnknown, ""},
        {"", tools::ImageUnknown, ""},
        {"B", tools::ImageUnknown, ""},
    };
    for (const Case& c : cases) {
        adt::MemoryBuffer b;
        b.Assign(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        INFO(c.bytes.size() << " bytes, expected " << c.type);
        CHECK(tools::detectImageType(b) == c.type);
        CHECK(std::string(tools::imageExtension(b)) == c.extension);
    }

    // Icons are recognised by the painting layer's check.
    tools::setIconFileCheck([](const void* data, uint32_t size, adt::LongString*) {
        auto p = static_cast<const uint8_t*>(data);
        return size >= 6 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0;
    });
    adt::MemoryBuffer ico;
    ico.Assign("\0\0\1\0\1\0", 6);
    CHECK(tools::detectImageType(ico) == tools::ImageIco);
    CHECK(std::string(tools::imageExtension(ico)) == "ico");
    tools::setIconFileCheck(nullptr);
    CHECK(tools::detectImageType(ico) == tools::ImageUnknown);

    adt::MemoryBuffer pdf;
    pdf.Assign("%PDF-1.7", 8);
    CHECK(tools::isPdf(pdf));
    pdf.Assign("%PDF", 4);
    CHECK_FALSE(tools::isPdf(pdf));
}
