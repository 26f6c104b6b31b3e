// Identifiers of objects created on the client, unique across clients and
// calls: whole numbers in doubles handed out from blocks. A block start
// comes from the server (an identifier template request) or from a local
// time-based formula; the identifiers of a block are start + 1 .. start +
// size. Any thread may ask for identifiers.
//
// Also: image formats recognised by their first bytes.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace tools {

// False while a server block is awaited (or after the generator failed).
bool generateUniqueNumberIdentifier(double& id);
// kind 0 the local generator, 1 the server's, other kinds keep the current
// one; size 0 means 99. A start other than 0 is a block installed at once.
void setIdTemplateGenerator(int kind, int blockSize, double start);
// From the local formula only, independent of the server.
double generateLocalUniqueIdentifier();
// The local formula's next block start.
double localIdTemplate();

// The server side. The requests layer installs the sender at start-up: it
// queues the identifier template request (code 118, no parameters) and
// hands its outcome to applyIdTemplateAnswer or idTemplateRequestFailed.
using IdTemplateRequestSender = void (*)();
void setIdTemplateRequestSender(IdTemplateRequestSender sender);
constexpr int kIdTemplateRequestCode = 118;
// The answer's tagged items: tag 1 the block start (8 bytes), tag 2 the
// block size (4 bytes). Malformed data throws the tagged reader's error.
void applyIdTemplateAnswer(const void* data, uint32_t size);
void idTemplateRequestFailed(const adt::LongString& message, const adt::LongString& details);

enum ImageType : int32_t {
    ImageUnknown = 0,
    ImageBmp = 1,
    ImageIco = 2,
    ImageWmf = 3,  // placeable metafile
    ImageEmf = 4,
    ImageGif = 5,
    ImageJpeg = 6,
    ImagePng = 7,
    ImageTiff = 8,
    ImageSvg = 9,
};

ImageType detectImageType(const adt::MemoryBuffer& bytes);
ImageType detectImageType(const void* data, uint32_t size);
// The same; the icon-file check appends its remarks on the icon's images
// (sizes it does not expect) to iconRemarks when given.
ImageType detectImageType(const void* data, uint32_t size, adt::LongString* iconRemarks);
// Without the dot; empty for SVG and unknown data.
const char* imageExtension(const adt::MemoryBuffer& bytes);
bool isPdf(const adt::MemoryBuffer& bytes);

// The painting layer's icon-file check (an icon directory whose entries it
// accepts), appending its remarks to remarks when that is not null;
// installed at start-up. Without it no data is taken for an icon.
using IconFileCheck = bool (*)(const void* data, uint32_t size, adt::LongString* remarks);
void setIconFileCheck(IconFileCheck check);

}  // namespace tools
