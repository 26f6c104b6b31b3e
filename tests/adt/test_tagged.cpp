#include <catch2/catch.hpp>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "adt/adt_tagged.h"
#include "common/tagged_buildinfo.h"
#include "test_stream_helpers.h"
#include "test_helpers.h"

using adt::LongString;
using adt::MemoryBuffer;
using adt::TaggedReader;
using namespace streamtest;

namespace {

// Expected bytes are built here from the item rules, not by the writer.
Bytes shortItem(uint8_t tag, const Bytes& data) {
    Bytes b{tag, static_cast<uint8_t>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes longItem(uint8_t tag, const Bytes& data) {
    uint32_t n = static_cast<uint32_t>(data.size());
    Bytes b{0xFF,
            tag,
            static_cast<uint8_t>(n),
            static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n >> 16),
            static_cast<uint8_t>(n >> 24)};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes item(uint8_t tag, const Bytes& data) {
    return data.size() <= 240 ? shortItem(tag, data) : longItem(tag, data);
}
Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
Bytes pattern(size_t n, uint8_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed);
    return b;
}
LongString ls(const std::string& s) {
    return LongString(s.data(), static_cast<int>(s.size()));
}

template <class Fill>
Bytes written(Fill fill) {
    MemoryBuffer target;
    {
        adt::TaggedBufferWriter w(target);
        fill(w);
    }
    return toBytes(target);
}

// Hands its input over one byte at a time, both as blocks and as reads.
class TrickleReader : public TaggedReader {
public:
    explicit TrickleReader(Bytes data) : _data(std::move(data)) {}
    uint32_t Read(void* buffer, uint32_t size) override {
        if (_pos >= _data.size() || size == 0) return 0;
        std::memcpy(buffer, &_data[_pos++], 1);
        return 1;
    }
    void NextInput() override {
        next_input_size = 0;
        if (_pos < _data.size()) {
            next_input = &_data[_pos++];
            next_input_size = 1;
        }
    }

private:
    Bytes _data;
    size_t _pos = 0;
};

enum class Form { Buffer, Memory, Stream, StreamByteAtATime, Trickle };
const char* formName(Form f) {
    switch (f) {
        case Form::Buffer:
            return "buffer";
        case Form::Memory:
            return "memory";
        case Form::Stream:
            return "stream";
        case Form::StreamByteAtATime:
            return "stream fed one byte at a time";
        default:
            return "trickle";
    }
}

// One reader of each form over the same bytes.
struct ReaderBox {
    ReaderBox(Form form, const Bytes& data) : _data(data) {
        switch (form) {
            case Form::Buffer:
                _reader = std::make_unique<adt::TaggedBufferReader>(_data.data(),
                                                                    static_cast<uint32_t>(_data.size()));
                break;
            case Form::Memory: {
                auto m = std::make_unique<adt::MemoryTaggedReader>();
                uint8_t* room = m->PrepareBuffer(static_cast<uint32_t>(_data.size()));
                if (!_data.empty()) std::memcpy(room, _data.data(), _data.size());
                _reader = std::move(m);
                break;
            }
            case Form::Stream:
            case Form::StreamByteAtATime:
                _input = std::make_unique<RecordingInput>(_data, form == Form::Stream ? UINT32_MAX : 1);
                _reader = std::make_unique<adt::StreamTaggedReader>(_input.get());
                break;
            case Form::Trickle:
                _reader = std::make_unique<TrickleReader>(_data);
                break;
        }
    }
    TaggedReader& operator*() { return *_reader; }
    TaggedReader* operator->() { return _reader.get(); }

private:
    Bytes _data;
    std::unique_ptr<RecordingInput> _input;
    std::unique_ptr<TaggedReader> _reader;
};

const Form kForms[] = {Form::Buffer, Form::Memory, Form::Stream, Form::StreamByteAtATime, Form::Trickle};

using Items = std::vector<std::pair<int, Bytes>>;

Items readAll(TaggedReader& r) {
    Items items;
    while (uint8_t tag = r.NextTag()) {
        Bytes data(r.GetSize());
        r.GetRaw(data.data(), static_cast<uint32_t>(data.size()));
        items.emplace_back(tag, data);
    }
    return items;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const adt::TaggedReaderException& e) {
        return e.what();
    }
    return "no TaggedReaderException";
}

}  // namespace

TEST_CASE("Item heads switch from short to long between 240 and 241 bytes", "[tagged]") {
    for (uint32_t n : {0u, 1u, 239u, 240u, 241u, 242u, 70000u}) {
        INFO(n << " data bytes");
        Bytes data = pattern(n);
        Bytes expected = n <= 240 ? cat({{7, static_cast<uint8_t>(n)}, data})
                                  : cat({{0xFF, 7, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                          static_cast<uint8_t>(n >> 16), 0},
                                         data});
        CHECK(written([&](adt::TaggedWriter& w) { w.PutRaw(7, data.data(), n); }) == expected);
    }
    CHECK(written([](adt::TaggedWriter& w) { w.PutTag(0); }) == Bytes{0, 0});
    CHECK(written([](adt::TaggedWriter& w) { w.PutTag(254); }) == Bytes{254, 0});
    CHECK(written([](adt::TaggedWriter& w) { w.PutHeader(); }) ==
          Bytes{0xC9, 0x06, 0x74, 0x69, 0x6F, 0x00, 0x01, 0x00});
}

TEST_CASE("Writers refuse tag 0 with data, tag 255 and oversized items", "[tagged]") {
    MemoryBuffer target;
    adt::TaggedBufferWriter w(target);
    char data[5] = {};
    CHECK_THROWS_WITH(w.PutRaw(0, data, 5), Catch::Contains("ASSERT: tag!=0 || dataSize==0"));
    CHECK_THROWS_WITH(w.PutRaw(255, data, 1), Catch::Contains("ASSERT: tag!=TAG_LONG"));
    CHECK_THROWS_AS(w.PutRaw(1, data, 0x80000000u), adt::TaggedWriterException);
    CHECK_THROWS_WITH(w.PutRaw(1, data, 0x80000000u), "Tag size too long");
    CHECK(target.Size() == 0);

    // The buffered fast path refuses the same.
    w.SetBufferSize(64);
    CHECK_THROWS_WITH(w.PutRaw(255, data, 1), Catch::Contains("ASSERT: tag!=TAG_LONG"));
    CHECK_THROWS_WITH(w.PutRaw(0, data, 1), Catch::Contains("ASSERT: tag!=0 || dataSize==0"));
}

TEST_CASE("Typed puts write their values little-endian", "[tagged]") {
    Bytes bytes = written([](adt::TaggedWriter& w) {
        w.PutByte(1, 0xAB);
        w.PutBool(2, true);
        w.PutBool(2, false);
        w.PutInt32(3, -2);
        w.PutInt64(4, 0x0102030405060708LL);
        w.PutDouble(5, 1.0);
        w.PutFloat(6, 1.0f);
        MemoryBuffer b;
        b.Assign("xyz", 3);
        w.PutBuffer(7, b);
    });
    CHECK(bytes == cat({shortItem(1, {0xAB}), shortItem(2, {1}), shortItem(2, {0}),
                        shortItem(3, {0xFE, 0xFF, 0xFF, 0xFF}), shortItem(4, {8, 7, 6, 5, 4, 3, 2, 1}),
                        shortItem(5, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), shortItem(6, {0, 0, 0x80, 0x3F}),
                        shortItem(7, text("xyz"))}));
}

TEST_CASE("String items: wire, ANSI and UTF-16 forms", "[tagged]") {
    Bytes bytes = written([](adt::TaggedWriter& w) {
        w.PutString(1, ls(""));
        w.PutString(2, ls("abc"));
        w.PutString(3, ls("Ёж"));
        w.PutString(4, ls("ü😀"));
        w.PutStringIfNotEmpty(5, ls(""));
        w.PutStringIfNotEmpty(5, ls("x"));
        w.PutAnsiString(6, ls("Ёж ü"));
        w.PutAnsiString(7, static_cast<const char*>(nullptr));
        w.PutUtf16String(8, ls("aЖ😀"));
        w.PutUtf16String(9, ls(""));
        w.PutUtf16String(10, ls("a\xD0"));  // the cut final character gives no unit
    });
    CHECK(bytes ==
          cat({shortItem(1, {}), shortItem(2, text("abc")), shortItem(3, {0xA8, 0xE6}),
               shortItem(4, cat({{0x07, 0x0B}, text("ü😀")})), shortItem(5, text("x")),
               shortItem(6, {0xA8, 0xE6, ' ', '?'}), shortItem(7, {}),
               shortItem(8, {'a', 0, 0x16, 0x04, 0x00, 0xF6}), shortItem(9, {}), shortItem(10, {'a', 0})}));

    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox r(form, bytes);
        LongString s("previous");
        r->GetString(1, s);
        CHECK(s.IsEmpty());
        r->GetString(2, s);
        CHECK(str(s) == "abc");
        r->GetString(3, s);
        CHECK(str(s) == "Ёж");
        r->GetString(4, s);
        CHECK(str(s) == "ü😀");
        r->GetRawString(5, s);
        CHECK(str(s) == "x");
        CHECK(r->NextTag() == 6);
        r->GetRawString(s);
        CHECK(str(s) == "\xA8\xE6 ?");
        r->SkipTag();
        CHECK(r->NextTag() == 8);
        r->GetUtf16String(s);
        CHECK(str(s) == "aЖ\xEF\x98\x80");  // the unit 0xF600 on its own
        r->GetUtf16String(s);
        CHECK(s.IsEmpty());
        r->SkipTag();
        CHECK(r->NextTag() == 0);
    }
}

TEST_CASE("Wire strings read back: markers, single bytes and control characters", "[tagged]") {
    Bytes bytes = cat({shortItem(1, {0x07, 0x0B}), shortItem(2, {0x07}),
                       shortItem(3, {0x07, 0x0B, 'a', 0, 'b'}), shortItem(4, {0xC0, 0x07})});
    ReaderBox r(Form::Buffer, bytes);
    LongString s;
    r->GetString(s);
    CHECK(s.IsEmpty());
    r->GetString(s);
    CHECK(str(s) == "\x07");
    r->GetString(s);
    CHECK(str(s) == "a");
    r->GetString(s);
    CHECK(str(s) == "А\x07");

    // A text that starts with U+0007 U+000B goes out as Windows-1251 and
    // loses those two characters on the way back.
    Bytes odd = written([](adt::TaggedWriter& w) { w.PutString(1, ls("\x07\x0Bqq")); });
    CHECK(odd == shortItem(1, text("\x07\x0Bqq")));
    ReaderBox back(Form::Buffer, odd);
    back->GetString(s);
    CHECK(str(s) == "qq");
}

TEST_CASE("Every reader form reads the same items, whatever the input blocks", "[tagged]") {
    Bytes nested = cat({item(1, pattern(10)), item(2, pattern(5000)), item(0, {})});
    Bytes stream = cat({item(201, {'t', 'i', 'o', 0, 1, 0}),
                        item(1, {}),
                        item(2, pattern(240)),
                        item(3, pattern(241)),
                        item(4, pattern(4096)),
                        item(5, pattern(4097, 9)),
                        item(202, nested),
                        item(6, pattern(3)),
                        {9, 250},
                        pattern(250, 3)});  // a short head with a size byte above 240
    Items expected = {{201, {'t', 'i', 'o', 0, 1, 0}},
                      {1, {}},
                      {2, pattern(240)},
                      {3, pattern(241)},
                      {4, pattern(4096)},
                      {5, pattern(4097, 9)},
                      {202, nested},
                      {6, pattern(3)},
                      {9, pattern(250, 3)}};
    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox r(form, stream);
        CHECK(readAll(*r) == expected);
        // The end stays the end.
        CHECK(r->NextTag() == 0);
        CHECK(r->GetTag() == 0);
    }
}

TEST_CASE("Unread items are skipped whole, nested records included", "[tagged]") {
    Bytes nested = cat({item(1, pattern(100)), item(2, pattern(9000)), item(0, {})});
    Bytes stream =
        cat({item(1, pattern(7)), item(202, nested), item(3, pattern(300)), item(4, {0x2A, 0, 0, 0})});
    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox r(form, stream);
        CHECK(r->NextTag() == 1);
        CHECK(r->NextTag() == 202);
        CHECK(r->GetSize() == nested.size());
        CHECK(r->NextTag() == 3);
        r->SkipTag();
        CHECK(r->GetInt32() == 42);
        CHECK(r->NextTag() == 0);
    }
}

TEST_CASE("Nested records written with PutTagged read back with GetTagged", "[tagged]") {
    adt::MemoryTaggedWriter inner;
    inner.PutInt32(1, 7);
    inner.PutString(2, ls("вложенный"));
    Bytes big = pattern(6000);
    inner.PutRaw(3, big.data(), static_cast<uint32_t>(big.size()));
    adt::MemoryTaggedWriter middle;
    middle.PutTagged(202, inner);
    middle.PutTag(0);
    adt::MemoryTaggedWriter empty;

    Bytes bytes = written([&](adt::TaggedWriter& w) {
        w.PutHeader();
        w.PutTagged(202, middle);
        w.PutTagged(203, empty);
        w.PutByte(9, 1);
    });
    Bytes innerBytes =
        cat({shortItem(1, {7, 0, 0, 0}), shortItem(2, {0xE2, 0xEB, 0xEE, 0xE6, 0xE5, 0xED, 0xED, 0xFB, 0xE9}),
             longItem(3, big)});
    Bytes middleBytes = cat({longItem(202, innerBytes), {0, 0}});
    CHECK(bytes == cat({{0xC9, 6, 't', 'i', 'o', 0, 1, 0}, longItem(202, middleBytes), {203, 0}, {9, 1, 1}}));
    CHECK_FALSE(inner.IsEmpty());  // the nested writer keeps its content
    CHECK(empty.IsEmpty());

    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox r(form, bytes);
        r->CheckHeader();
        adt::MemoryTaggedReader m1, m2;
        r->GetTagged(202, m1);
        m1.GetTagged(202, m2);
        CHECK(m2.GetInt32() == 7);
        LongString s;
        m2.GetString(s);
        CHECK(str(s) == "вложенный");
        MemoryBuffer b;
        m2.GetBuffer(3, b);
        CHECK(toBytes(b) == big);
        CHECK(m2.NextTag() == 0);
        CHECK(m1.NextTag() == 0);
        r->GetTagged(203, m1);
        CHECK(m1.NextTag() == 0);
        bool flag = false;
        r->GetByteOr(flag, false);
        CHECK(flag);
        CHECK(r->NextTag() == 0);
    }
}

TEST_CASE("A MemoryTaggedReader loaded again starts at the new record", "[tagged]") {
    adt::MemoryTaggedReader m;
    Bytes first = cat({item(1, pattern(10)), item(2, pattern(20))});
    Bytes second = cat({item(5, pattern(5000)), item(6, {1})});
    Bytes third = item(7, {2});
    std::memcpy(m.PrepareBuffer(static_cast<uint32_t>(first.size())), first.data(), first.size());
    CHECK(readAll(m).size() == 2);
    std::memcpy(m.PrepareBuffer(static_cast<uint32_t>(second.size())), second.data(), second.size());
    CHECK(m.NextTag() == 5);  // left unread: the next load must not continue it
    std::memcpy(m.PrepareBuffer(static_cast<uint32_t>(third.size())), third.data(), third.size());
    CHECK(m.NextTag() == 7);
    CHECK(m.GetByte() == 2);
    CHECK(m.NextTag() == 0);
    m.Reset();
    CHECK(m.NextTag() == 0);
}

TEST_CASE("TagBack returns the same head again without reading", "[tagged]") {
    Bytes bytes = cat({item(5, {1, 2, 3, 4}), item(6, {9})});
    ReaderBox r(Form::Buffer, bytes);
    CHECK_THROWS_WITH(r->TagBack(), Catch::Contains("ASSERT: tag_ready"));
    CHECK(r->NextTag() == 5);
    r->TagBack();
    CHECK(r->NextTag() == 5);
    CHECK(r->GetInt32() == 0x04030201);
    CHECK(r->HasNextTag());
    CHECK(r->GetTag() == 6);
    CHECK(r->GetBool());
    CHECK_FALSE(r->HasNextTag());
}

TEST_CASE("Reader errors carry their exact texts", "[tagged]") {
    Bytes eight = item(5, pattern(8));
    for (Form form : kForms) {
        INFO(formName(form));
        int32_t v;
        {
            ReaderBox r(form, eight);
            CHECK(errorOf([&] { r->GetRaw4(&v); }) == "Invalid tag size(5) [need:4, but:8]");
        }
        {
            ReaderBox r(form, item(7, pattern(4)));
            CHECK(errorOf([&] { r->GetRaw4(5, &v); }) == "Invalid tag [need:5, but:7]");
        }
        {
            ReaderBox r(form, Bytes());
            CHECK(errorOf([&] { r->GetRaw4(&v); }) == "Invalid tag size(0) [need:4, but:0]");
        }
        {
            ReaderBox r(form, item(3, {1, 2}));
            bool b;
            CHECK(errorOf([&] { r->GetByteOr(b, true); }) == "Invalid tag size(3) [need:1, but:2]");
        }
        {
            ReaderBox r(form, item(3, {}));
            bool b = false;
            r->GetByteOr(b, true);
            CHECK(b);
        }
        {
            ReaderBox r(form, item(4, {'a', 0, 'b'}));
            LongString s;
            CHECK(errorOf([&] { r->GetUtf16String(s); }) == "Invalid tag size(4) [need:4, but:3]");
        }
        {
            ReaderBox r(form, item(8, pattern(4)));
            int64_t w;
            CHECK(errorOf([&] { r->GetInt64Tag(8, &w); }) == "Invalid tag size(8) [need:8, but:4]");
        }
        // Input that ends inside a head or inside data.
        for (const Bytes& cut :
             {Bytes{5}, Bytes{0xFF, 5, 1}, Bytes{5, 4, 1, 2}, Bytes{0xFF, 5, 0, 1, 0, 0, 1}}) {
            ReaderBox r(form, cut);
            CHECK(errorOf([&] {
                      r->SkipTag();
                      r->NextTag();
                  }) == "Tag stream unexpected eof");
        }
        {
            ReaderBox r(form, item(201, {'t', 'i', 'o', 0, 2, 0}));
            CHECK(errorOf([&] { r->CheckHeader(); }) == "Invalid tag stream format");
        }
        {
            ReaderBox r(form, item(1, {'t', 'i', 'o', 0, 1, 0}));
            CHECK(errorOf([&] { r->ReadHeader(); }) == "Invalid tag stream format");
        }
        {
            ReaderBox r(form, item(201, {'t', 'i', 'o', 0, 1}));
            CHECK(errorOf([&] { r->CheckHeader(); }) == "Invalid tag stream format");
        }
    }
    CHECK_THROWS_WITH(TaggedReader::RaiseInvalidTagSize(255, 4294967296ull, 4294967295u),
                      "Invalid tag size(255) [need:4294967296, but:4294967295]");
}

TEST_CASE("Items that claim more data than the input holds fail without a block of that size", "[tagged]") {
    // A long head claiming about 4 GiB followed by three bytes (found by the
    // fuzzer: a stream reader took a 4 GiB block before reading anything).
    Bytes huge = {0xFF, 9, 0x2C, 0x01, 0x92, 0xFF, 1, 2, 3};
    const std::function<void(TaggedReader&)> reads[] = {
        [](TaggedReader& r) {
            adt::MemoryTaggedReader m;
            r.GetTagged(m);
        },
        [](TaggedReader& r) {
            MemoryBuffer b;
            r.GetBuffer(b);
        },
        [](TaggedReader& r) {
            LongString s;
            r.GetRawString(s);
        },
        [](TaggedReader& r) {
            LongString s;
            r.GetString(s);
        },
        [](TaggedReader& r) {
            LongString s;
            r.GetUtf16String(s);
        },
        [](TaggedReader& r) {
            adt::MemoryTaggedWriter w;
            r.TransferTag(w);
        },
        [](TaggedReader& r) { r.SkipTag(); },
    };
    for (Form form : kForms) {
        INFO(formName(form));
        for (size_t i = 0; i < std::size(reads); ++i) {
            INFO("read " << i);
            ReaderBox r(form, huge);
            std::string error;
            try {
                reads[i](*r);
            } catch (const adt::Exception& e) {
                error = e.what();
            }
            // An item that long never becomes a text, whatever the input holds.
            CHECK(error == (i == 2 ? "MemoryBuffer is too big" : "Tag stream unexpected eof"));
        }
    }
}

TEST_CASE("Large items from a stream arrive whole through the growing block", "[tagged]") {
    Bytes big = pattern(1200 * 1024 + 17);  // above the block of 1 MiB given at once
    Bytes nested = cat({item(1, big), item(2, {5})});
    Bytes stream = cat({item(1, big), item(2, nested), item(3, big), item(4, big)});
    ReaderBox r(Form::Stream, stream);
    MemoryBuffer b;
    r->GetBuffer(b);
    CHECK(toBytes(b) == big);
    adt::MemoryTaggedReader m;
    r->GetTagged(m);
    m.GetBuffer(b);
    CHECK(toBytes(b) == big);
    CHECK(m.GetByte() == 5);
    LongString s;
    r->GetRawString(s);
    CHECK(Bytes(s.c_str(), s.c_str() + s.Length()) == big);
    Bytes copied = written([&](adt::TaggedWriter& w) { r->TransferTag(w); });
    CHECK(copied == item(4, big));
}

TEST_CASE("A buffered writer sends an overflowing item together with the buffered bytes", "[tagged]") {
    RecordingOutput out;
    Bytes small = pattern(200, 5);
    {
        adt::StreamTaggedWriter w(&out);
        Bytes filler = pattern(236);  // 238-byte items
        for (int i = 0; i < 16; ++i) w.PutRaw(1, filler.data(), static_cast<uint32_t>(filler.size()));
        w.PutRaw(2, pattern(190).data(), 190);  // 16 * 238 + 192 = 4000 bytes buffered
        CHECK(w.BufferedSize() == 4000);
        CHECK(out.bytes.empty());
        w.PutRaw(3, small.data(), static_cast<uint32_t>(small.size()));
        CHECK(out.vectorCalls == std::vector<int>{3});
        CHECK(out.bytes.size() == 4202);
        CHECK(w.BufferedSize() == 0);
        w.PutByte(4, 1);
    }  // the destructor writes the rest
    CHECK(out.bytes.size() == 4205);
    CHECK(Bytes(out.bytes.end() - 3, out.bytes.end()) == Bytes{4, 1, 1});
}

TEST_CASE("Writer buffers flush on demand, on resize and at destruction", "[tagged]") {
    MemoryBuffer target;
    {
        adt::TaggedBufferWriter w(target);
        w.SetBufferSize(32768);
        w.PutInt32(1, 5);
        CHECK(target.Size() == 0);
        w.Flush();
        CHECK(toBytes(target) == shortItem(1, {5, 0, 0, 0}));
        w.PutByte(2, 6);
        w.SetBufferSize(16);
        CHECK(target.Size() == 9);
        w.PutByte(3, 7);
    }
    CHECK(toBytes(target) == cat({shortItem(1, {5, 0, 0, 0}), shortItem(2, {6}), shortItem(3, {7})}));

    adt::MemoryTaggedWriter m;
    m.SetBufferSize(64);
    m.PutByte(1, 1);
    CHECK_FALSE(m.IsEmpty());
    MemoryBuffer copy;
    m.CopyTo(copy);
    CHECK(toBytes(copy) == shortItem(1, {1}));
    Bytes big = pattern(100);
    m.PutRaw(2, big.data(), 100);
    m.CopyTo(copy);
    CHECK(toBytes(copy) == cat({shortItem(1, {1}), shortItem(2, big)}));
    m.Clear();
    CHECK(m.IsEmpty());
    m.PutRaw(1, big.data(), 15);
    uint8_t block[16];
    CHECK_THROWS_WITH(m.AssignTo(block, 16), Catch::Contains("ASSERT: block.size <= max_size"));
    m.Clear();
    m.PutRaw(1, big.data(), 14);
    CHECK(m.AssignTo(block, 16) == 16);
    CHECK(Bytes(block, block + 16) == shortItem(1, Bytes(big.begin(), big.begin() + 14)));
}

TEST_CASE("TransferTag copies items from any reader into a writer", "[tagged]") {
    Bytes stream = cat({item(1, pattern(10)), item(2, pattern(9000)), item(3, {}), item(4, pattern(241))});
    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox r(form, stream);
        Bytes copied = written([&](adt::TaggedWriter& w) {
            while (r->NextTag()) r->TransferTag(w);
        });
        CHECK(copied == stream);
    }
}

TEST_CASE("The client build description reads and writes its five items", "[tagged]") {
    ClientBuildInfo info;
    info.programName = "orvo";
    info.platform = "linux";
    info.architecture = "x86_64";
    info.suffixNumber = 3;
    adt::MemoryTaggedWriter nested;
    info.Write(nested);
    Bytes bytes = written([&](adt::TaggedWriter& w) { w.PutTagged(40, nested); });
    Bytes inner = cat({shortItem(1, text("orvo")), shortItem(2, text("linux")), shortItem(3, text("x86_64")),
                       shortItem(5, {3, 0, 0, 0})});
    CHECK(bytes == shortItem(40, inner));

    Bytes record = cat({shortItem(1, text("\x07\x0Bname")), shortItem(9, pattern(3)),
                        shortItem(4, text("beta")), shortItem(4, text("rc")), shortItem(5, {1, 0, 0, 0})});
    ReaderBox r(Form::Buffer, shortItem(40, record));
    adt::MemoryTaggedReader m;
    r->GetTagged(40, m);
    ClientBuildInfo read;
    read.platform = "kept";
    read.Read(m);
    CHECK(str(read.programName) == "\x07\x0Bname");
    CHECK(str(read.platform) == "kept");
    CHECK(str(read.versionSuffix) == "rc");
    CHECK(read.suffixNumber == 1);

    ReaderBox bad(Form::Buffer, shortItem(5, {1, 0, 0, 0, 0}));
    CHECK(errorOf([&] { read.Read(*bad); }) == "Invalid tag size(5) [need:4, but:5]");
}

TEST_CASE("IsTaggedMessage recognises a block that starts with an empty tag 150", "[tagged]") {
    const uint8_t yes[] = {150, 0, 1};
    const uint8_t no[] = {150, 1, 0};
    CHECK(adt::IsTaggedMessage(yes, 2));
    CHECK_FALSE(adt::IsTaggedMessage(yes, 1));
    CHECK_FALSE(adt::IsTaggedMessage(no, 3));
}

TEST_CASE("Short items of every copy step are written alike by every writer", "[tagged]") {
    // Sizes on both sides of each step of the writers' short copies, rising
    // and then falling, with both edges of the short head.
    const std::vector<uint32_t> sizes{0,  1,  2,  3,  4,  5,  7,  8,   9,   15,  16,  17,
                                      31, 32, 33, 63, 64, 65, 66, 127, 239, 240, 241, 240,
                                      65, 64, 33, 32, 17, 16, 9,  8,   4,   3,   2,   1};
    Bytes expected;
    for (size_t i = 0; i < sizes.size(); ++i)
        expected = cat({expected, item(uint8_t(i + 1), pattern(sizes[i], uint8_t(i)))});
    auto putAll = [&](adt::TaggedWriter& w) {
        for (size_t i = 0; i < sizes.size(); ++i)
            w.PutRaw(uint8_t(i + 1), pattern(sizes[i], uint8_t(i)).data(), sizes[i]);
    };

    SECTION("into a caller's buffer, growing it") {
        CHECK(written(putAll) == expected);
    }
    SECTION("into a caller's buffer through a write buffer that overflows") {
        MemoryBuffer target;
        {
            adt::TaggedBufferWriter w(target);
            w.SetBufferSize(300);
            putAll(w);
        }
        CHECK(toBytes(target) == expected);
    }
    SECTION("into a stream") {
        RecordingOutput out;
        {
            adt::StreamTaggedWriter w(&out);
            putAll(w);
        }
        CHECK(out.bytes == expected);
    }
    SECTION("into a nested record") {
        adt::MemoryTaggedWriter w;
        putAll(w);
        CHECK(Bytes(w.Data(), w.Data() + w.Size()) == expected);
    }
}

namespace {

// One run of items around the edges of a write room: fixed-size values
// whose one wide store needs more room than the item, empty items, the
// end-of-record tag and both edges of the short head.
template <class Putter>
void putCursorRun(Putter& w) {
    Bytes raw = pattern(241, 3);
    for (int round = 0; round < 3; ++round) {
        w.PutInt32(1, -2 - round);
        w.PutByte(2, uint8_t(0x80 + round));
        w.PutBool(3, round == 1);
        w.PutUInt32(4, 0xA1B2C3D4u + round);
        w.PutFloat(5, 1.5f * round);
        w.PutInt64(6, -(int64_t(1) << 40) - round);
        w.PutDouble(7, 0.25 * round);
        w.PutTag(8);
        w.PutRaw(9, raw.data(), 7);
        w.PutRaw(10, raw.data(), 240);
        w.PutRaw(11, raw.data(), 241);
        w.PutTag(0);
    }
}

Bytes expectedCursorRun() {
    auto le = [](uint64_t v, int n) {
        Bytes b;
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return b;
    };
    auto bits = [](auto v) {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof v);
        return u;
    };
    Bytes raw = pattern(241, 3), all;
    for (int round = 0; round < 3; ++round) {
        all = cat({all, item(1, le(uint32_t(-2 - round), 4)), item(2, {uint8_t(0x80 + round)}),
                   item(3, {uint8_t(round == 1)}), item(4, le(0xA1B2C3D4u + round, 4)),
                   item(5, le(bits(1.5f * round), 4)), item(6, le(uint64_t(-(int64_t(1) << 40) - round), 8)),
                   item(7, le(bits(0.25 * round), 8)), item(8, {}),
                   item(9, Bytes(raw.begin(), raw.begin() + 7)),
                   item(10, Bytes(raw.begin(), raw.begin() + 240)), item(11, raw), item(0, {})});
    }
    return all;
}

class FailingOutput : public adt::OutputStream {
public:
    void Write(const void*, uint32_t) override { throw adt::IOException("output failed"); }
    void WriteVector(const adt::IOVector*, int) override { throw adt::IOException("output failed"); }
    void Flush() override {}
};

}  // namespace

TEST_CASE("A write cursor leaves the bytes and sends of the writer's own calls", "[tagged]") {
    const Bytes expected = expectedCursorRun();
    SECTION("through write buffers of every size around the items") {
        for (uint32_t size :
             {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 16u, 29u, 250u, 4096u}) {
            INFO("buffer " << size);
            RecordingOutput own, viaCursor;
            {
                adt::StreamTaggedWriter w(&own);
                w.SetBufferSize(size);
                putCursorRun(w);
            }
            {
                adt::StreamTaggedWriter w(&viaCursor);
                w.SetBufferSize(size);
                adt::TaggedWriteCursor put(w);
                putCursorRun(put);
            }
            CHECK(own.bytes == expected);
            CHECK(viaCursor.bytes == expected);
            CHECK(viaCursor.writes == own.writes);
            CHECK(viaCursor.vectorCalls == own.vectorCalls);
        }
    }
    SECTION("into a caller's buffer of every capacity, growing it") {
        for (uint32_t capacity : {0u, 5u, 6u, 7u, 8u, 9u, 63u, 700u, 4096u}) {
            INFO("capacity " << capacity);
            MemoryBuffer target;
            if (capacity) target.Allocate(capacity);
            {
                adt::TaggedBufferWriter w(target);
                adt::TaggedWriteCursor put(w);
                putCursorRun(put);
            }
            CHECK(toBytes(target) == expected);
        }
    }
    SECTION("into a nested record, closed and reopened around the writer's own calls") {
        adt::MemoryTaggedWriter w;
        adt::TaggedWriteCursor put(w);
        put.PutInt32(1, 7);
        put.Close();
        w.PutString(2, ls("x"));
        put.Reopen();
        putCursorRun(put);
        put.Close();
        // An item on a closed cursor goes through the writer and opens it.
        put.PutByte(12, 1);
        put.Close();
        CHECK(Bytes(w.Data(), w.Data() + w.Size()) ==
              cat({item(1, {7, 0, 0, 0}), item(2, {'x'}), expected, item(12, {1})}));
    }
    SECTION("refusing what the writer refuses") {
        MemoryBuffer target;
        adt::TaggedBufferWriter w(target);
        adt::TaggedWriteCursor put(w);
        uint8_t data[5] = {};
        CHECK_THROWS_WITH(put.PutRaw(0, data, 5), Catch::Contains("tag!=0 || dataSize==0"));
        CHECK_THROWS_WITH(put.PutInt32(255, 1), Catch::Contains("tag!=TAG_LONG"));
        // Still open after a refusal: nothing is lost.
        put.PutByte(1, 2);
        put.Close();
        CHECK(toBytes(target) == Bytes{1, 1, 2});
    }
}

TEST_CASE("A write cursor notices writes beside it and keeps what a failed send left", "[tagged]") {
    MemoryBuffer target;
    {
        adt::TaggedBufferWriter w(target);
        adt::TaggedWriteCursor put(w);
        put.PutByte(1, 1);
        w.PutByte(2, 2);
        CHECK_THROWS_WITH(put.Close(), Catch::Contains("no write beside an open cursor"));
    }

    // The overflowing item takes the buffered bytes along; when the send
    // fails they are gone, and the cursor must not bring them back.
    FailingOutput out;
    adt::StreamTaggedWriter w(&out);
    w.SetBufferSize(16);
    {
        adt::TaggedWriteCursor put(w);
        put.PutInt32(1, 1);
        put.PutInt32(2, 2);
        CHECK_THROWS_WITH(put.PutInt32(3, 3), "output failed");
        put.PutByte(4, 4);
    }
    CHECK(w.BufferedSize() == 3);
    w.DiscardBuffered();
}

namespace {

// Reads a record through a reader or a read cursor, tracing what it read.
template <class Getter>
std::string traceCursorRecord(Getter& r) {
    std::string trace;
    while (uint8_t tag = r.NextTag()) {
        trace += std::to_string(tag) + "/" + std::to_string(r.GetSize()) + "=";
        switch (tag) {
            case 1:
                trace += std::to_string(r.GetInt32());
                break;
            case 2:
                trace += std::to_string(r.GetByte());
                break;
            case 3:
                trace += r.GetBool() ? "T" : "F";
                break;
            case 4:
                trace += std::to_string(r.GetUInt32());
                break;
            case 5:
                trace += std::to_string(r.GetFloat());
                break;
            case 6:
                trace += std::to_string(r.GetInt64());
                break;
            case 7:
                trace += std::to_string(r.GetDouble());
                break;
            case 8:
                r.TagBack();
                if (r.NextTag() != 8) trace += "lost";
                break;  // left unread
            case 10: {
                adt::LongString text;
                r.GetString(text);
                trace += str(text);
                break;
            }
            case 11:
                r.SkipTag();
                trace += "skipped";
                break;
            case 13: {
                adt::MemoryTaggedReader nested;
                r.GetTagged(nested);
                while (uint8_t inner = nested.NextTag()) trace += "(" + std::to_string(inner) + ")";
                break;
            }
            default:
                break;  // left unread
        }
        trace += ";";
    }
    return trace;
}

}  // namespace

TEST_CASE("A read cursor reads what the reader's own calls read, on every input form", "[tagged]") {
    Bytes stream = cat({item(201, {'t', 'i', 'o', 0, 1, 0}),
                        item(1, {0xFE, 0xFF, 0xFF, 0xFF}),
                        {0xFF, 1, 4, 0, 0, 0, 9, 0, 0, 0},  // a long head on a 4-byte value
                        item(2, {200}),
                        item(3, {7}),
                        item(4, {0xD4, 0xC3, 0xB2, 0xA1}),
                        item(5, {0, 0, 0xC0, 0x3F}),
                        item(6, {1, 0, 0, 0, 0, 0, 0, 0x80}),
                        item(7, {0, 0, 0, 0, 0, 0, 0xD0, 0x3F}),
                        item(8, pattern(3)),
                        item(12, pattern(300)),
                        item(10, {'a', 'b'}),
                        item(11, pattern(250)),
                        item(13, cat({item(1, {3, 0, 0, 0}), item(2, {4})})),
                        item(1, {5, 0, 0, 0}),
                        item(0, {}),
                        item(1, {6, 0, 0, 0})});
    const std::string expected =
        "201/6=;1/4=-2;1/4=9;2/1=200;3/1=T;4/4=2712847316;5/4=1.500000;6/8=-9223372036854775807;"
        "7/8=0.250000;8/3=;12/300=;10/2=ab;11/250=skipped;13/9=(1)(2);1/4=5;";
    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox own(form, stream);
        CHECK(traceCursorRecord(*own) == expected);
        ReaderBox viaCursor(form, stream);
        {
            adt::TaggedReadCursor get(*viaCursor);
            CHECK(traceCursorRecord(get) == expected);
        }
        // Closed, the reader goes on where the cursor stopped: past tag 0.
        CHECK(viaCursor->GetTag() == 0);
        CHECK(viaCursor->NextTag() == 1);
        CHECK(viaCursor->GetInt32() == 6);
        CHECK(viaCursor->NextTag() == 0);
    }
    SECTION("handing over between the cursor and the reader mid-record") {
        ReaderBox r(Form::Stream, stream);
        adt::TaggedReadCursor get(*r);
        get.Close();
        r->CheckHeader();
        get.Reopen();
        CHECK(get.NextTag() == 1);
        get.Close();
        CHECK(r->GetInt32() == -2);
        get.Reopen();
        CHECK(get.GetInt32() == 9);
        CHECK(get.NextTag() == 2);
        get.TagBack();
        get.Close();
        CHECK(r->NextTag() == 2);
        CHECK(r->GetByte() == 200);
    }
}

TEST_CASE("A read cursor fails as the reader does", "[tagged]") {
    for (Form form : kForms) {
        INFO(formName(form));
        ReaderBox wrongSize(form, cat({item(9, pattern(8)), item(1, {1, 0, 0, 0})}));
        adt::TaggedReadCursor get(*wrongSize);
        CHECK(errorOf([&] { get.GetInt32(); }) == "Invalid tag size(9) [need:4, but:8]");

        ReaderBox cut(form, {1, 4, 1, 2});
        adt::TaggedReadCursor getCut(*cut);
        CHECK(getCut.NextTag() == 1);
        CHECK(errorOf([&] { getCut.GetInt32(); }) == "Tag stream unexpected eof");

        ReaderBox one(form, item(1, {1, 0, 0, 0}));
        adt::TaggedReadCursor getOne(*one);
        CHECK_THROWS_WITH(getOne.TagBack(), Catch::Contains("tag_ready"));
    }
}
