// Helpers of the zip archive tests.
#pragma once

#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <openssl/evp.h>

#include "adt/adt_conv.h"
#include "adt/adt_datetime.h"
#include "adt/adt_memorybuffer.h"
#include "common/zip.h"
#include "test_helpers.h"

namespace ziptest {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
inline Bytes bytesOf(const adt::MemoryBuffer& m) {
    return Bytes(m.Data(), m.Data() + m.Size());
}
inline adt::MemoryBuffer bufferOf(const Bytes& b) {
    adt::MemoryBuffer m;
    m.Append(b.data(), static_cast<uint32_t>(b.size()));
    return m;
}

inline uint16_t get16(const Bytes& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline uint32_t get32(const Bytes& b, size_t at) {
    return get16(b, at) | uint32_t(get16(b, at + 2)) << 16;
}
inline void put16(Bytes& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v);
    b.at(at + 1) = uint8_t(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}

// Deterministic data: text-like (compressible) or noise.
inline Bytes sampleText(size_t n, uint32_t seed = 1) {
    static const char* words[] = {"alpha ", "beta ", "gamma ", "zip ", "архив ", "entry\n", "0123 ", "x "};
    Bytes out;
    uint32_t s = seed;
    while (out.size() < n) {
        s = s * 1103515245u + 12345u;
        const char* w = words[(s >> 16) % 8];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(n);
    return out;
}
inline Bytes sampleNoise(size_t n, uint32_t seed = 7) {
    Bytes out(n);
    uint64_t s = seed;
    for (auto& c : out) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        c = uint8_t(s);
    }
    return out;
}

struct Item {
    std::string name;
    Bytes data;
    adt::CompressionLevel level = adt::CompressionLevelDefault;
};

// Writes the items, each in a few pieces of differing sizes.
inline Bytes writeArchive(const std::vector<Item>& items, const char* password = "", bool utf8Names = false,
                          double time = 44197.5) {
    adt::MemoryBuffer out;
    {
        zip::ZipWriter w(out, password, utf8Names);
        for (const Item& item : items) {
            w.addEntry(item.name.c_str(), item.level, time);
            size_t pos = 0, piece = 1;
            while (pos < item.data.size()) {
                size_t n = std::min(piece, item.data.size() - pos);
                w.Write(item.data.data() + pos, static_cast<uint32_t>(n));
                pos += n;
                piece = piece * 7 + 3;
            }
        }
        w.finish();
    }
    return bytesOf(out);
}

inline std::vector<std::pair<std::string, Bytes>> readArchive(const Bytes& archive,
                                                              const char* password = "") {
    adt::MemoryBuffer in = bufferOf(archive);
    zip::ZipReader r(in, password);
    std::vector<std::pair<std::string, Bytes>> out;
    for (int i = 0; i < r.count(); ++i) {
        adt::MemoryBuffer content;
        r.getContentEntry(i, content);
        out.emplace_back(std::string(r.entries[i].name.c_str(), r.entries[i].name.Length()),
                         bytesOf(content));
    }
    return out;
}

// A folder of its own, removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        _path = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-zip-test-XXXXXX";
        if (!mkdtemp(_path.data())) throw std::runtime_error("mkdtemp failed");
    }
    ~TempDir() { nftw(_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    static int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
    std::string _path;
};

inline void writeFile(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

inline Bytes readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Output and exit status of a shell command.
inline std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("popen failed");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

inline bool haveCommand(const std::string& name) {
    return run("command -v " + name + " >/dev/null 2>&1").first == 0;
}

inline std::string scriptPath(const std::string& name) {
    return std::string(ORVO_TEST_DATA) + "/zip/" + name;
}

inline Bytes unhex(const std::string& s) {
    Bytes out;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
    return out;
}

// Offsets of the first record of each kind in an archive of ours.
struct Layout {
    size_t end;         // end of central directory record
    size_t central;     // first central directory header
    size_t dataOffset;  // data of the first entry
};

inline Layout layoutOf(const Bytes& a) {
    Layout l;
    l.end = a.size() - 22;
    l.central = get32(a, l.end + 16);
    l.dataOffset = 30 + get16(a, 26) + get16(a, 28);
    return l;
}

// A wrong password that the archive's first entry does not take for a
// right one: its verifier differs from the stored one.
inline std::string wrongPasswordFor(const Bytes& a) {
    size_t data = layoutOf(a).dataOffset;
    for (int i = 0;; ++i) {
        std::string candidate = "wrong-" + std::to_string(i);
        uint8_t keys[66];
        if (PKCS5_PBKDF2_HMAC(candidate.c_str(), static_cast<int>(candidate.size()), a.data() + data, 16,
                              1000, EVP_sha1(), sizeof keys, keys) != 1)
            throw std::runtime_error("PBKDF2 failed");
        if (std::memcmp(keys + 64, a.data() + data + 16, 2) != 0) return candidate;
    }
}

inline adt::DateTime makeTime(int y, int mo, int d, int h, int mi, int s) {
    adt::DateTimeParts p;
    p.year = y;
    p.month = mo;
    p.day = d;
    p.hour = h;
    p.minute = mi;
    p.second = s;
    return adt::DateTime(p);
}

inline std::string ansi(const char* utf8) {
    adt::LongString s = adt::Utf8ToAnsiLongString(adt::LongString(utf8));
    return std::string(s.c_str(), s.Length());
}

}  // namespace ziptest
