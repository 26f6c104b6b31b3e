#include <catch2/catch.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_stream.h"
#include "test_stream_helpers.h"

using adt::MemoryBuffer;
using namespace streamtest;

TEST_CASE("MemoryBuffer grows geometrically on Append and exactly elsewhere", "[stream]") {
    MemoryBuffer b;
    char bytes[300] = {1, 2, 3};
    b.Append(bytes, 10);
    CHECK(b.Size() == 10);
    CHECK(b.AllocSize() == 256);
    b.Append(bytes, 300);
    CHECK(b.Size() == 310);
    CHECK(b.AllocSize() == 768);
    CHECK(b.Data()[10] == 1);

    b.Append(bytes, 0);
    CHECK(b.Size() == 310);
    b.SetSize(1000);
    CHECK(b.AllocSize() == 1000);

    // A source inside the buffer stays valid while the block moves.
    MemoryBuffer self;
    self.Assign("abcd", 4);
    self.Append(self.Data(), 4);
    self.Append(self.Data(), 8);
    CHECK(std::string(self.Chars(), self.Size()) == "abcdabcdabcdabcd");
}

TEST_CASE("LocalMemoryBuffer leaves its inline area only when it must grow", "[stream]") {
    std::vector<uint8_t> data(2000, 7);
    adt::LocalMemoryBuffer<1024> b;
    b.Assign(data.data(), 100);
    CHECK_FALSE(b.IsOwned());
    CHECK(b.AllocSize() == 1024);
    b.Assign(data.data(), 2000);
    CHECK(b.IsOwned());
    CHECK(b.AllocSize() == 2000);
    CHECK(b.Size() == 2000);

    adt::LocalMemoryBuffer<1024> c;
    c.Assign("xyz", 3);
    c.Append(data.data(), 1500);  // copies the inline bytes into the new block
    CHECK(c.IsOwned());
    CHECK(std::memcmp(c.Data(), "xyz", 3) == 0);
    CHECK(c.Data()[1502] == 7);
}

TEST_CASE("MemoryBuffer moves, copies, compares and refuses misuse", "[stream]") {
    MemoryBuffer a;
    a.Assign("hello", 5);
    MemoryBuffer b(std::move(a));
    CHECK(a.Size() == 0);
    CHECK(a.Data() == nullptr);
    CHECK(std::string(b.Chars(), b.Size()) == "hello");

    MemoryBuffer c;
    c.Assign("other", 5);
    c.MoveFrom(b);
    CHECK(std::string(c.Chars(), c.Size()) == "hello");
    CHECK(b.Size() == 0);
    c.MoveFrom(c);
    CHECK(c.Size() == 5);

    MemoryBuffer copy(c);
    CHECK(copy == c);
    copy.Data()[0] = 'j';
    CHECK(copy != c);
    copy.ZeroFill();
    CHECK(copy.Data()[4] == 0);

    char out[3];
    CHECK(c.Copy(out, 3) == 3);
    CHECK(std::memcmp(out, "hel", 3) == 0);

    adt::LocalMemoryBuffer<1024> local;
    local.Assign("x", 1);
    CHECK_THROWS_WITH(MemoryBuffer(std::move(local)), Catch::Contains("ASSERT: src.size == 0"));
    MemoryBuffer target;
    CHECK_THROWS_WITH(target.MoveFrom(local), Catch::Contains("ASSERT: m.size == 0"));
    CHECK_THROWS_WITH(c.ReallocMemory(5), Catch::Contains("ASSERT: size<new_alloc_size"));
    CHECK_THROWS_WITH(c.Assign("x", 2000000000u), Catch::Contains("ASSERT: buf_size<2000000000"));

    c.Clear();
    CHECK(c.Size() == 0);
    CHECK(c.AllocSize() == 0);
    CHECK_FALSE(c.IsOwned());
}

TEST_CASE("InputStream::Skip reads in pieces of at most 1024 bytes", "[stream]") {
    RecordingInput in(Bytes(3000, 1));
    in.Skip(1500);
    CHECK(in.position() == 1500);
    CHECK(in.reads == std::vector<uint32_t>{1024, 476});

    RecordingInput shortInput(Bytes(100, 1));
    shortInput.Skip(5000);  // stops at the end without an error
    CHECK(shortInput.position() == 100);
}

TEST_CASE("SeekableMemoryOutputStream overwrites and extends at its position", "[stream]") {
    MemoryBuffer b;
    b.Assign("0123456789", 10);
    adt::SeekableMemoryOutputStream out(b);
    out.SetPosition(4);
    out.Write("abcdefgh", 8);
    CHECK(std::string(b.Chars(), b.Size()) == "0123abcdefgh");
    CHECK(out.GetPosition() == 12);
    out.Write("!", 1);  // at the end: appends
    CHECK(std::string(b.Chars(), b.Size()) == "0123abcdefgh!");

    MemoryBuffer ten;
    ten.Assign("0123456789", 10);
    adt::SeekableMemoryOutputStream beyond(ten);
    beyond.SetPosition(11);
    CHECK_THROWS_WITH(beyond.Write("x", 1), Catch::Contains("ASSERT: _pos < Size()"));
}

TEST_CASE("SeekableMemoryInputStream reads from its position", "[stream]") {
    MemoryBuffer b;
    b.Assign("0123456789", 10);
    adt::SeekableMemoryInputStream in(b);
    char buf[8];
    CHECK(in.GetSize32() == 10);
    in.Seek(6);
    CHECK(in.Read(buf, 8) == 4);
    CHECK(std::memcmp(buf, "6789", 4) == 0);
    CHECK(in.Read(buf, 8) == 0);
    in.Seek(50);
    CHECK(in.Read(buf, 8) == 0);
    in.Seek(0);
    in.SeekToEnd();
    CHECK(in.Read(buf, 8) == 0);
}

TEST_CASE("SeekableInputStream::GetSize32 refuses sizes of 4 GiB and more", "[stream]") {
    struct Huge : adt::SeekableInputStream {
        uint32_t Read(void*, uint32_t) override { return 0; }
        uint64_t GetSize() override { return 4294967296ull; }
        void Seek(uint64_t) override {}
        void SeekToEnd() override {}
    } huge;
    CHECK_THROWS_WITH(huge.GetSize32(), "size too big 4294967296");
}

namespace {

struct Format {
    adt::CompressionFormat format;
    const char* extension;
    int wbits;  // Python's zlib window bits for the same format
};
const Format kFormats[] = {{adt::CompressionRawDeflate, "raw", -15},
                           {adt::CompressionZlib, "zlib", 15},
                           {adt::CompressionGzip, "gz", 31}};

Bytes inflateAll(const Bytes& compressed, adt::CompressionFormat format, uint32_t readSize = 1000) {
    MemoryBuffer source = toBuffer(compressed);
    adt::CompressionMemoryStream in(source, format);
    Bytes out;
    std::vector<uint8_t> chunk(readSize);
    for (;;) {
        uint32_t n = in.Read(chunk.data(), readSize);
        if (n == 0) break;
        out.insert(out.end(), chunk.begin(), chunk.begin() + n);
    }
    return out;
}

Bytes deflateAll(const Bytes& data, adt::CompressionFormat format, uint32_t writeSize = 777) {
    MemoryBuffer target;
    adt::MemoryOutputStream sink(target);
    adt::CompressionStream out(sink, format);
    for (size_t pos = 0; pos < data.size(); pos += writeSize) {
        out.Write(data.data() + pos, static_cast<uint32_t>(std::min<size_t>(writeSize, data.size() - pos)));
        out.Write(nullptr, 0);  // empty writes change nothing
    }
    out.Flush();
    return toBytes(target);
}

}  // namespace

TEST_CASE("CompressionMemoryStream inflates what Python's zlib and gzip made", "[stream][zlib]") {
    auto name = GENERATE(as<std::string>(), "payload", "empty");
    Bytes expected = readFixture("deflate_" + name + ".bin");
    for (const Format& f : kFormats) {
        INFO(name << "." << f.extension);
        Bytes compressed = readFixture("deflate_" + name + "." + f.extension);
        CHECK(inflateAll(compressed, f.format) == expected);
        CHECK(inflateAll(compressed, f.format, 1) == expected);
    }
}

TEST_CASE("CompressionStream output is read back by Python's zlib and gzip", "[stream][zlib]") {
    Bytes payload = readFixture("deflate_payload.bin");
    // All six outputs go to Python in one run: each file name carries the
    // window bits that zlib needs for its format.
    std::vector<std::pair<std::string, Bytes>> cases;
    std::string args;
    for (const Bytes& data : {payload, Bytes()}) {
        for (const Format& f : kFormats) {
            Bytes compressed = deflateAll(data, f.format);
            if (f.format == adt::CompressionGzip) {
                REQUIRE(compressed.size() >= 2);
                CHECK(compressed[0] == 0x1F);
                CHECK(compressed[1] == 0x8B);
            }
            CHECK(inflateAll(compressed, f.format) == data);
            std::string path = tempPath(std::to_string(cases.size()) + "." + std::to_string(f.wbits));
            writeFile(path, compressed);
            args += " " + path;
            cases.emplace_back(path, data);
        }
    }
    runCommand(
        "python3 -c \"import sys, zlib\n"
        "for p in sys.argv[1:]:\n"
        "    d = zlib.decompressobj(int(p.rsplit('.', 1)[1]))\n"
        "    r = d.decompress(open(p, 'rb').read())\n"
        "    assert d.eof and not d.unused_data, p\n"
        "    open(p + '.plain', 'wb').write(r)\n\"" +
        args);
    for (const auto& [path, data] : cases) {
        INFO(path);
        std::ifstream result(path + ".plain", std::ios::binary);
        Bytes plain((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
        CHECK(plain == data);
        unlink(path.c_str());
        unlink((path + ".plain").c_str());
    }
}

TEST_CASE("CompressionStream writes only through its target and flushes it when finished", "[stream][zlib]") {
    RecordingOutput sink;
    {
        adt::CompressionStream out(sink);  // zlib format by default
        out.Write(nullptr, 0);
        CHECK(sink.bytes.empty());
        out.Write("abc", 3);
        out.Flush();
    }
    CHECK(sink.flushes == 1);
    CHECK(inflateAll(sink.bytes, adt::CompressionZlib) == Bytes{'a', 'b', 'c'});
}

TEST_CASE("Damaged or cut compressed data is an error, never a short read", "[stream][zlib]") {
    Bytes payload = readFixture("deflate_payload.bin");
    for (const Format& f : kFormats) {
        INFO(f.extension);
        Bytes good = readFixture(std::string("deflate_payload.") + f.extension);
        // Cut anywhere before the end marker, including inside the header.
        for (size_t keep : {size_t(1), size_t(5), good.size() / 2, good.size() - 1}) {
            INFO("kept " << keep);
            Bytes cut(good.begin(), good.begin() + keep);
            CHECK_THROWS_AS(inflateAll(cut, f.format), adt::IOException);
        }
        // Raw deflate carries no checksum; the other two must notice.
        if (f.format == adt::CompressionRawDeflate) continue;
        Bytes damaged = good;
        damaged[damaged.size() / 3] ^= 0xFF;
        damaged[damaged.size() / 3 + 1] ^= 0x55;
        CHECK_THROWS_AS(inflateAll(damaged, f.format), adt::IOException);
    }
    Bytes garbage{'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
    CHECK_THROWS_WITH(inflateAll(garbage, adt::CompressionZlib), "zlib data error");
    // An empty source is no data at all.
    CHECK(inflateAll(Bytes(), adt::CompressionZlib).empty());
}

TEST_CASE("Writing after the compressed data was finished fails instead of losing the bytes",
          "[stream][zlib]") {
    MemoryBuffer target;
    adt::MemoryOutputStream sink(target);
    adt::CompressionStream out(sink, adt::CompressionGzip);
    out.Write("abc", 3);
    out.Flush();
    out.Flush();  // finishing again adds nothing
    uint32_t size = target.Size();
    CHECK_THROWS_WITH(out.Write("more", 4), Catch::Contains("ASSERT: r != Z_STREAM_ERROR"));
    CHECK(target.Size() == size);
}
