// The program's clipboard formats and the routines that move one format's
// bytes between the program and the system clipboard.
//
// Every format is a single bit. A format travels on the system clipboard
// under its MIME type or X11 target name (the table's second name column);
// the bytes the program keeps for it are the same on every system: text is
// UTF-8, a file list is UTF-8 paths one a line, HTML is the "HTML Format"
// text, a Dib is a bitmap info header with its colour table and pixels.
// Where the system's form differs (text/uri-list for file lists, plain
// text/html, image/png for bitmaps) these routines or the proxy clipboard
// convert. The Dif and metafile formats and the web custom format map stay
// inside the program: the system clipboard here does not carry them.
//
// The proxy clipboard (tools/proxy_clipboard.h) is the one caller besides
// the grid export, which opens a ClipboardLock itself. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace core {

class SystemClipboard;

namespace Clipboard {

enum Format : uint32_t {
    NoFormat = 0,
    Text = 0x2,                   // UTF-8, no terminating zero
    Html = 0x4,                   // the "HTML Format" text
    Dif = 0x8,                    // bytes of system format 5
    Dib = 0x10,                   // info header, colour table, pixels
    Png = 0x20,                   // a PNG file
    FileList = 0x40,              // UTF-8 paths, one a line
    Rtf = 0x80,                   // RTF text
    MetafilePict = 0x100,         // metafile bits
    EnhMetafile = 0x200,          // enhanced metafile bits
    Drawing = 0x400,              // "Drawing Format" bytes
    WebCustomFormatMap = 0x10000, // internal: the map's text, never an item
    Records = 0x100000,           // the program's table rows
    Column = 0x200000,            // a table column
    MetaNode = 0x400000,          // metadata nodes
    Directory = 0x800000,         // directory rows
    DirectoryColumn = 0x1000000,  // a directory column
    DocData = 0x2000000,          // rich-text document data
    Groups = 0x4000000,           // user groups
    Scheme = 0x8000000,           // scheme shapes
    Designer = 0x10000000,        // designer objects
};

// One row of the format table.
struct FormatDesc {
    uint32_t systemId = 0;           // the id on the system clipboard; 0 until registered
    Format format = NoFormat;
    adt::LongString registeredName;  // the Windows clipboard's registered name
    adt::LongString mimeName;        // the name on a MIME- or X11-keyed clipboard
    adt::LongString webMimeType;     // the MIME type as a web custom format
};

// One web custom format of the clipboard content.
struct WebCustomFormat {
    adt::LongString mimeType;
    Format format = NoFormat;
    uint32_t id = 0;  // the id of its "Web Custom Format<N>" name
};

// The formats placed on every system clipboard before registration adds
// the named ones: Text, Dif, Dib, FileList, MetafilePict, EnhMetafile,
// Drawing.
constexpr uint32_t kBaseFormatMask = 0x75A;

// The 17 rows in table order.
const adt::Array<FormatDesc>& formatTable();
// The row of a format, or of a web MIME type; null when none.
const FormatDesc* findFormat(Format format);
const FormatDesc* findWebMimeType(adt::StringView mimeType);

// Registers the names with the system clipboard once (again only when the
// clipboard behind it changed).
void registerFormats();
// The formats the proxy asks the system clipboard about.
uint32_t supportedFormatMask();
// The system id of a format: its registered name's id; a Dib travels as
// image/png; Dif, the metafiles and unknown values have none (0).
uint32_t systemFormatId(Format format);
// The id of "Web Custom Format Map"; 0 where the map stays inside.
uint32_t webCustomFormatMapId();
// The id of "Web Custom Format<n>"; 0 when it cannot be registered.
uint32_t registerWebCustomFormat(uint32_t n);
// Live locks, for the log.
int32_t liveLockCount();

// Places UTF-8 text under a system format. The text is dropped (true) when
// the clipboard cannot be used and alreadyOpen is false.
bool putUnicodeText(const adt::LongString& text, uint32_t systemFormat, bool alreadyOpen);
// Places a format's bytes, and the same bytes under webId when it is not 0.
// File lists and HTML are turned into their system forms; a Dib must come
// as PNG bytes already (the proxy converts). False when the format has no
// id or the clipboard cannot be used.
bool putFormatBytes(Format format, const void* bytes, uint32_t size, uint32_t webId);
// Places the bytes under a system id as they are.
bool putSystemBytes(uint32_t systemId, const void* bytes, uint32_t size);
// Text (UTF-8) or the web custom format map (Windows-1251 turned into
// UTF-8).
bool loadTextFormat(Format format, adt::LongString& text);
// The clipboard's file list as UTF-8 paths.
bool loadFileList(adt::Array<adt::LongString>& paths);
// The bytes of any other format (HTML as the "HTML Format" text, a Dib as
// the PNG bytes it travels as). A format the system does not offer is
// looked for among the web custom formats when a list is given. True also
// when the data was empty.
bool loadFormatBytes(Format format, adt::MemoryBuffer& out, const adt::Array<WebCustomFormat>* webFormats = nullptr);
// The clipboard image as a BMP file: image/bmp as it comes (a bare DIB
// gets its file header), or image/png converted by the installed
// converter.
bool loadImageAsBmp(adt::MemoryBuffer& out);

// A bitmap with a version 5 (or 4) header, or a bitmap info header of 40
// bytes with its colour table, as a BMP file. An image size of 0 is worked
// out from width, height and bit count for uncompressed pixels; bit-field
// masks after a version 5 header move the pixels 12 bytes on. False when
// the header or the pixels it claims are not all there.
bool dibV5ToBmp(const void* dib, uint32_t size, adt::MemoryBuffer& out);
bool dibToBmp(const void* dib, uint32_t size, adt::MemoryBuffer& out);

// Converts PNG bytes to a BMP file; the image library installs it.
using PngToBmpConverter = bool (*)(const void* png, uint32_t size, adt::MemoryBuffer& bmp);
void setPngToBmpConverter(PngToBmpConverter converter);
PngToBmpConverter pngToBmpConverter();

}  // namespace Clipboard

// The scoped access to the system clipboard: every put and get opens one.
// Locks nest; the outermost one opens and closes the clipboard, and while
// it is open the owner's list of formats is asked once and an owner that
// failed to answer in time is not asked again.
class ClipboardLock {
public:
    ClipboardLock();
    virtual ~ClipboardLock();
    ClipboardLock(const ClipboardLock&) = delete;
    ClipboardLock& operator=(const ClipboardLock&) = delete;

    bool opened = false;

    // The clipboard behind the lock; null when it did not open.
    SystemClipboard* clipboard() const { return opened ? _clipboard : nullptr; }

private:
    SystemClipboard* _clipboard = nullptr;
};

}  // namespace core
