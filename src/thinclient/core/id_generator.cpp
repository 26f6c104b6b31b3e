#include "core/id_generator.h"

#include <time.h>
#include <unistd.h>

#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_datetime.h"
#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "adt/adt_thread.h"

namespace tools {

namespace {

constexpr int kDefaultBlockSize = 99;
constexpr int kDay2000 = 36526;  // 2000-01-01
constexpr int kDayCycle = 121545;
constexpr double kMsPerDay = 86400000.0;

using TemplateGenerator = bool (*)(double& start);

bool localGenerator(double& start);
bool serverGenerator(double& start);

// Every field is guarded by the one (recursive) lock: a server answer may
// arrive from inside the sender while the lock is held.
struct IdState {
    adt::Mutex lock{"IdGenerator"};
    TemplateGenerator templateGenerator = localGenerator;
    double blockStart = 0;
    int blockSize = kDefaultBlockSize;
    int counter = kDefaultBlockSize;
    bool unavailable = false;

    double localStart = 0;
    int localCounter = kDefaultBlockSize;

    int lastDay = -1;
    int64_t lastMs = 0;
    bool jitterReady = false;
    int jitter = 0;

    IdTemplateRequestSender sender = nullptr;
};

IdState& state() {
    static IdState* s = new IdState();  // lives to the end of the process
    return *s;
}

IconFileCheck g_iconCheck = nullptr;

bool localGenerator(double& start) {
    IdState& s = state();
    adt::DateTimeParts now;
    adt::GetLocalTimeParts(now);
    int day = adt::EncodeDate(now);
    int d = ((day - kDay2000) % kDayCycle + kDayCycle) % kDayCycle;
    if (!s.jitterReady) {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
        uint32_t sum = static_cast<uint32_t>(::gettid()) + static_cast<uint32_t>(ns);
        s.jitter = static_cast<int>(sum % 1009);
        s.jitterReady = true;
    }
    int64_t ms =
        now.hour * 3600000LL + now.minute * 60000LL + now.second * 1000LL + now.millisecond - s.jitter;
    if (d == s.lastDay && s.lastMs >= ms) ms = s.lastMs + 1;
    s.lastDay = d;
    s.lastMs = ms;
    start = (d * kMsPerDay + static_cast<double>(ms)) * 100.0;
    return true;
}

bool serverGenerator(double&) {
    IdState& s = state();
    if (!s.sender) {
        adt::LogError("Identifier block requested with no server connection");
        s.unavailable = false;
        return false;
    }
    s.sender();
    return false;
}

}  // namespace

bool generateUniqueNumberIdentifier(double& id) {
    IdState& s = state();
    adt::MutexLock guard(s.lock, "generateUniqueNumberIdentifier");
    ADT_ASSERT_TEXT(s.templateGenerator != nullptr, "templateGenerator != 0");
    if (s.unavailable) return false;
    if (++s.counter > s.blockSize) {
        // Set first: a server answer that comes at once clears it.
        s.unavailable = true;
        double start = 0;
        if (!s.templateGenerator(start)) return false;
        s.unavailable = false;
        s.counter = 1;
        s.blockStart = start;
    }
    id = s.blockStart + s.counter;
    return true;
}

void setIdTemplateGenerator(int kind, int blockSize, double start) {
    IdState& s = state();
    adt::MutexLock guard(s.lock, "setIdTemplateGenerator");
    if (kind == 0) s.templateGenerator = localGenerator;
    if (kind == 1) s.templateGenerator = serverGenerator;
    s.blockSize = blockSize > 0 ? blockSize : kDefaultBlockSize;
    if (start != 0) {
        s.blockStart = start;
        s.counter = 1;
    } else {
        s.counter = s.blockSize;
    }
    s.unavailable = false;
}

double localIdTemplate() {
    IdState& s = state();
    adt::MutexLock guard(s.lock, "localIdTemplate");
    double start = 0;
    localGenerator(start);
    return start;
}

double generateLocalUniqueIdentifier() {
    IdState& s = state();
    adt::MutexLock guard(s.lock, "generateLocalUniqueIdentifier");
    if (++s.localCounter >= 100) {
        localGenerator(s.localStart);
        s.localCounter = 1;
    }
    return s.localStart + s.localCounter;
}

void setIdTemplateRequestSender(IdTemplateRequestSender sender) {
    IdState& s = state();
    adt::MutexLock guard(s.lock, "setIdTemplateRequestSender");
    s.sender = sender;
}

void applyIdTemplateAnswer(const void* data, uint32_t size) {
    double start = 0;
    int32_t blockSize = 0;
    IdState& s = state();
    try {
        adt::TaggedBufferReader reader(data, size);
        while (uint8_t tag = reader.NextTag()) {
            if (tag == 1) {
                start = reader.GetDouble();
            } else if (tag == 2) {
                blockSize = reader.GetInt32();
            } else {
                reader.SkipTag();
            }
        }
    } catch (...) {
        // Whatever the answer was, the next identifier request asks again.
        adt::MutexLock guard(s.lock, "applyIdTemplateAnswer");
        s.unavailable = false;
        throw;
    }
    adt::MutexLock guard(s.lock, "applyIdTemplateAnswer");
    if (blockSize <= 0) {
        // No block in the answer: ask again next time instead of waiting
        // for an answer that will not come.
        adt::LogError("Identifier block answer without a block");
        s.unavailable = false;
        return;
    }
    s.blockStart = start;
    s.blockSize = blockSize;
    s.counter = 1;
    s.unavailable = false;
}

void idTemplateRequestFailed(const adt::LongString& message, const adt::LongString& details) {
    adt::StringBuffer b;
    b.Append(message).Append('\n').Append(details);
    adt::LogError(b.c_str());
    IdState& s = state();
    adt::MutexLock guard(s.lock, "idTemplateRequestFailed");
    s.unavailable = false;
}

// ---------------------------------------------------------------- images

void setIconFileCheck(IconFileCheck check) {
    g_iconCheck = check;
}

ImageType detectImageType(const adt::MemoryBuffer& bytes) {
    return detectImageType(bytes.Data(), bytes.Size());
}

ImageType detectImageType(const void* data, uint32_t n) {
    return detectImageType(data, n, nullptr);
}

ImageType detectImageType(const void* data, uint32_t n, adt::LongString* iconRemarks) {
    auto p = static_cast<const uint8_t*>(data);
    if (!p) n = 0;
    uint32_t head = n < 32 ? n : 32;
    if (head >= 4 && memmem(p, head, "<svg", 4)) return ImageSvg;
    if (n >= 15 && p[0] == 'B' && p[1] == 'M') return ImageBmp;
    if (n >= 13 && (std::memcmp(p + 6, "JFIF", 4) == 0 || std::memcmp(p + 6, "Exif", 4) == 0))
        return ImageJpeg;
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF &&
        (p[3] == 0xDB || p[3] == 0xE0 || p[3] == 0xEE))
        return ImageJpeg;
    if (n >= 10 && std::memcmp(p, "GIF", 3) == 0 &&
        (std::memcmp(p + 3, "87a", 3) == 0 || std::memcmp(p + 3, "89a", 3) == 0))
        return ImageGif;
    if (n >= 5 && p[0] == 0x89 && std::memcmp(p + 1, "PNG", 3) == 0) return ImagePng;
    if (g_iconCheck && n > 0 && g_iconCheck(p, n, iconRemarks)) return ImageIco;
    if (n >= 88 && p[0] == 1 && std::memcmp(p + 41, "EMF", 3) == 0) return ImageEmf;
    if (n >= 18 && p[0] == 0xD7 && p[1] == 0xCD && p[2] == 0xC6 && p[3] == 0x9A) return ImageWmf;
    if (n >= 4 && ((p[0] == 'I' && p[1] == 'I' && p[2] == 0x2A && p[3] == 0) ||
                   (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && p[3] == 0x2A)))
        return ImageTiff;
    return ImageUnknown;
}

const char* imageExtension(const adt::MemoryBuffer& bytes) {
    switch (detectImageType(bytes)) {
        case ImageBmp:
            return "bmp";
        case ImageIco:
            return "ico";
        case ImageWmf:
            return "wmf";
        case ImageEmf:
            return "emf";
        case ImageGif:
            return "gif";
        case ImageJpeg:
            return "jpg";
        case ImagePng:
            return "png";
        case ImageTiff:
            return "tif";
        default:
            return "";
    }
}

bool isPdf(const adt::MemoryBuffer& bytes) {
    return bytes.Size() > 4 && std::memcmp(bytes.Data(), "%PDF-", 5) == 0;
}

}  // namespace tools
