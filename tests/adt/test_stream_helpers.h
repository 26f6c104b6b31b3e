// Helpers shared by the stream, encoding and tagged stream tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_stream.h"

namespace streamtest {

using Bytes = std::vector<uint8_t>;

inline Bytes readFixture(const std::string& name) {
    std::ifstream f(std::string(ORVO_TEST_DATA) + "/data/" + name, std::ios::binary);
    if (!f) throw std::runtime_error("missing fixture " + name);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline adt::MemoryBuffer toBuffer(const Bytes& b) {
    adt::MemoryBuffer m;
    m.Assign(b.data(), static_cast<uint32_t>(b.size()));
    return m;
}

inline Bytes toBytes(const adt::MemoryBuffer& m) {
    return Bytes(m.Data(), m.Data() + m.Size());
}

// Counts and sizes every read it passes on; an optional cap limits each read.
class RecordingInput : public adt::InputStream {
public:
    RecordingInput(const Bytes& data, uint32_t cap = UINT32_MAX) : _data(data), _cap(cap) {}
    uint32_t Read(void* buffer, uint32_t size) override {
        size_t n = std::min<size_t>({size, _cap, _data.size() - _pos});
        if (n) std::memcpy(buffer, _data.data() + _pos, n);
        _pos += n;
        reads.push_back(static_cast<uint32_t>(n));
        return static_cast<uint32_t>(n);
    }
    size_t position() const { return _pos; }
    std::vector<uint32_t> reads;

private:
    Bytes _data;
    uint32_t _cap;
    size_t _pos = 0;
};

// Records each Write and WriteVector call of its owner.
class RecordingOutput : public adt::OutputStream {
public:
    void Write(const void* data, uint32_t size) override {
        auto p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        ++writes;
    }
    void WriteVector(const adt::IOVector* vector, int vector_len) override {
        vectorCalls.push_back(vector_len);
        for (int i = 0; i < vector_len; ++i) {
            auto p = static_cast<const uint8_t*>(vector[i].data);
            bytes.insert(bytes.end(), p, p + vector[i].size);
        }
    }
    void Flush() override { ++flushes; }
    Bytes bytes;
    int writes = 0;
    int flushes = 0;
    std::vector<int> vectorCalls;
};

// Output of a shell command (its exit status must be 0).
inline std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("popen failed");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = pclose(p);
    if (status != 0) throw std::runtime_error("command failed: " + command);
    return out;
}

inline std::string tempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/orvo_stream_test_" + std::to_string(getpid()) + "_" +
           name;
}

inline void writeFile(const std::string& path, const Bytes& data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

}  // namespace streamtest
