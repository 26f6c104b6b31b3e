#include "core/core_clipboard.h"

#include <cstring>

#include "adt/adt_conv.h"
#include "adt/adt_log.h"
#include "core/html_clipboard_text.h"
#include "core/system_clipboard.h"
#include "core/uri_list.h"

namespace core {

namespace {

struct ClipboardRegistry {
    adt::Array<Clipboard::FormatDesc> table;
    // The clipboard and its generation the ids were registered with.
    SystemClipboard* registeredWith = nullptr;
    uint32_t registeredGeneration = 0;
    uint32_t supportedMask = 0;
    uint32_t mapId = 0;
    uint32_t pngId = 0;
    uint32_t bmpId = 0;
    int32_t liveLocks = 0;
    SystemClipboard* openClipboard = nullptr;
    bool outerOpened = false;
    Clipboard::PngToBmpConverter pngToBmp = nullptr;
};

void addFormatRow(adt::Array<Clipboard::FormatDesc>& table, Clipboard::Format format, const char* registered,
                  const char* mime, const char* web) {
    Clipboard::FormatDesc& row = table.add(Clipboard::FormatDesc());
    row.format = format;
    row.registeredName = registered;
    row.mimeName = mime;
    row.webMimeType = web;
}

ClipboardRegistry& clipboardRegistry() {
    static ClipboardRegistry r;
    if (r.table.count() == 0) {
        using namespace Clipboard;
        auto& t = r.table;
        addFormatRow(t, Text, "", "UTF8_STRING", "");
        addFormatRow(t, Html, "HTML Format", "text/html", "");
        addFormatRow(t, Dif, "", "", "");
        addFormatRow(t, Dib, "", "", "");
        addFormatRow(t, Png, "PNG", "image/png", "");
        addFormatRow(t, Drawing, "Drawing Format",
                     "application/x-openoffice-drawing;windows_formatname=\"Drawing Format\"", "");
        addFormatRow(t, FileList, "", "text/uri-list", "");
        addFormatRow(t, Rtf, "Rich Text Format", "application/rtf", "application/rtf");
        addFormatRow(t, Records, "VYRIAN_FULL_DATA_THIN", "orvo/records", "application/x.orvo.records");
        addFormatRow(t, Column, "VYRIAN_COLUMN_DATA", "orvo/column", "application/x.orvo.column");
        addFormatRow(t, MetaNode, "VYR_METANODE_CLIPBOARD_FORMAT", "orvo/metanode", "application/x.orvo.metanode");
        addFormatRow(t, Directory, "VYR_DIRECTORY_CLIPBOARD_FORMAT", "orvo/directory",
                     "application/x.orvo.directory");
        addFormatRow(t, DirectoryColumn, "VYR_DIRECTORY_COLUMN_CLIPBOARD_FORMAT", "orvo/directorycolumn",
                     "application/x.orvo.directorycolumn");
        addFormatRow(t, DocData, "VYRIAN_DOC_DATA", "orvo/docdata", "application/x.orvo.doc");
        addFormatRow(t, Groups, "UserGroupsClipboardFormat_v2", "orvo/groups", "application/x.orvo.groups");
        addFormatRow(t, Scheme, "Scheme graphics format v3.000", "orvo/scheme", "application/x.orvo.scheme");
        addFormatRow(t, Designer, "Orvo v6 Designer", "orvo/designer", "application/x.orvo.designer");
    }
    return r;
}

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void appendLe32(adt::MemoryBuffer& out, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    out.Append(b, 4);
}

// The BMP file of a DIB whose header is h bytes long, followed by extra
// bytes (colour table) that the file keeps and skip bytes it drops.
bool dibFileOf(const uint8_t* p, uint32_t size, uint32_t h, uint32_t extra, uint32_t skip,
               adt::MemoryBuffer& out) {
    if (h < 40 || size < h) return false;
    int32_t width = static_cast<int32_t>(readLe32(p + 4));
    int32_t height = static_cast<int32_t>(readLe32(p + 8));
    uint32_t bitCount = uint32_t(p[14]) | uint32_t(p[15]) << 8;
    uint32_t compression = readLe32(p + 16);
    uint64_t pixels = readLe32(p + 20);
    if (pixels == 0 && compression == 0) {
        uint64_t absHeight = height < 0 ? -int64_t(height) : int64_t(height);
        pixels = ((uint64_t(bitCount) * uint64_t(uint32_t(width)) + 31) / 32) * 4 * absHeight;
    }
    // No pixels: nothing to convert (bit fields or compression without an
    // image size).
    if (pixels == 0) return false;
    uint64_t start = uint64_t(h) + extra + skip;
    if (start > size || pixels > size - start) return false;
    uint64_t fileSize = pixels + h + extra + 14;
    if (fileSize > 0xFFFFFFFFu) return false;
    out.SetSize(0);
    out.Append("BM", 2);
    appendLe32(out, static_cast<uint32_t>(fileSize));
    appendLe32(out, 0);
    appendLe32(out, h + extra + 14);
    out.Append(p, h + extra);
    out.Append(p + start, static_cast<uint32_t>(pixels));
    return true;
}

}  // namespace

namespace Clipboard {

const adt::Array<FormatDesc>& formatTable() {
    return clipboardRegistry().table;
}

const FormatDesc* findFormat(Format format) {
    for (const FormatDesc& row : clipboardRegistry().table)
        if (row.format == format) return &row;
    return nullptr;
}

const FormatDesc* findWebMimeType(adt::StringView mimeType) {
    for (const FormatDesc& row : clipboardRegistry().table)
        if (!row.webMimeType.IsEmpty() && mimeType.Equals(row.webMimeType.c_str(), row.webMimeType.Length()))
            return &row;
    return nullptr;
}

void registerFormats() {
    ClipboardRegistry& r = clipboardRegistry();
    SystemClipboard* clipboard = systemClipboard();
    if (clipboard == r.registeredWith && (!clipboard || clipboard->generation == r.registeredGeneration) &&
        r.supportedMask != 0)
        return;
    r.registeredWith = clipboard;
    r.registeredGeneration = clipboard ? clipboard->generation : 0;
    r.supportedMask = kBaseFormatMask;
    r.pngId = r.bmpId = r.mapId = 0;
    for (FormatDesc& row : r.table) {
        row.systemId = 0;
        if (row.mimeName.IsEmpty() || !clipboard) continue;
        row.systemId = clipboard->registerName(row.mimeName.c_str());
        if (row.systemId) r.supportedMask |= row.format;
        if (row.format == Png) r.pngId = row.systemId;
    }
    if (clipboard) {
        r.mapId = clipboard->registerName("Web Custom Format Map");
        r.bmpId = clipboard->registerName("image/bmp");
    }
}

uint32_t supportedFormatMask() {
    registerFormats();
    return clipboardRegistry().supportedMask;
}

uint32_t systemFormatId(Format format) {
    registerFormats();
    ClipboardRegistry& r = clipboardRegistry();
    switch (format) {
        case Dib:
            return r.pngId;
        case WebCustomFormatMap:
            return r.mapId;
        case Dif:
        case MetafilePict:
        case EnhMetafile:
            return 0;
        default:
            break;
    }
    const FormatDesc* row = findFormat(format);
    return row ? row->systemId : 0;
}

uint32_t webCustomFormatMapId() {
    return systemFormatId(WebCustomFormatMap);
}

uint32_t registerWebCustomFormat(uint32_t n) {
    registerFormats();
    SystemClipboard* clipboard = systemClipboard();
    if (!clipboard) return 0;
    adt::StringBuffer name;
    name.Append("Web Custom Format").Append(n);
    return clipboard->registerName(name.c_str());
}

int32_t liveLockCount() {
    return clipboardRegistry().liveLocks;
}

bool putUnicodeText(const adt::LongString& text, uint32_t systemFormat, bool alreadyOpen) {
    registerFormats();
    ClipboardLock lock;
    SystemClipboard* clipboard = lock.opened ? lock.clipboard() : (alreadyOpen ? systemClipboard() : nullptr);
    if (!clipboard) return true;
    if (!clipboard->put(systemFormat, text.c_str(), static_cast<uint32_t>(text.Length()))) {
        adt::StringBuffer line;
        line.Append("Couldn't set clipboard data: ").Append(" (").Append(systemFormat).Append(")");
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
    }
    return true;
}

bool putSystemBytes(uint32_t systemId, const void* bytes, uint32_t size) {
    if (!systemId) return false;
    ClipboardLock lock;
    if (!lock.opened) return false;
    lock.clipboard()->put(systemId, bytes, size);
    return true;
}

bool putFormatBytes(Format format, const void* bytes, uint32_t size, uint32_t webId) {
    uint32_t id = systemFormatId(format);
    if (!id) return false;
    ClipboardLock lock;
    if (!lock.opened) return false;
    SystemClipboard* clipboard = lock.clipboard();
    auto chars = static_cast<const char*>(bytes);
    if (format == FileList) {
        adt::Array<adt::LongString> paths;
        splitFileListText(chars, size, paths);
        adt::StringBuffer list;
        pathsToUriList(paths, list);
        clipboard->put(id, list.c_str(), static_cast<uint32_t>(list.Length()));
    } else if (format == Html) {
        adt::StringView html = htmlOfClipboardText(chars, size);
        clipboard->put(id, html.data(), static_cast<uint32_t>(html.Length()));
    } else {
        clipboard->put(id, bytes, size);
    }
    if (webId) clipboard->put(webId, bytes, size);
    return true;
}

bool loadTextFormat(Format format, adt::LongString& text) {
    if (format != Text && format != WebCustomFormatMap) return false;
    uint32_t id = systemFormatId(format);
    ClipboardLock lock;
    if (!lock.opened || !id) return false;
    SystemClipboard* clipboard = lock.clipboard();
    if (!clipboard->offers(id)) return false;
    adt::MemoryBuffer bytes;
    if (!clipboard->get(id, bytes)) return false;
    uint32_t n = bytes.Size();
    if (format == Text) {
        // Some owners count the terminating zero in.
        const void* zero = n ? std::memchr(bytes.Data(), 0, n) : nullptr;
        if (zero) n = static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - bytes.Data());
        text = adt::LongString(bytes.Chars(), static_cast<int>(n));
    } else {
        text = adt::AnsiToUtf8LongString(adt::StringView(bytes.Chars(), static_cast<int>(n)));
    }
    return true;
}

bool loadFileList(adt::Array<adt::LongString>& paths) {
    uint32_t id = systemFormatId(FileList);
    ClipboardLock lock;
    if (!lock.opened || !id) return false;
    SystemClipboard* clipboard = lock.clipboard();
    if (!clipboard->offers(id)) return false;
    adt::MemoryBuffer bytes;
    if (!clipboard->get(id, bytes)) return false;
    uriListToPaths(bytes.Chars(), bytes.Size(), paths);
    return true;
}

bool loadFormatBytes(Format format, adt::MemoryBuffer& out, const adt::Array<WebCustomFormat>* webFormats) {
    out.SetSize(0);
    uint32_t id = systemFormatId(format);
    if (!id) return false;
    ClipboardLock lock;
    if (!lock.opened) return false;
    SystemClipboard* clipboard = lock.clipboard();
    if (!clipboard->offers(id)) {
        uint32_t webId = 0;
        if (webFormats) {
            for (const WebCustomFormat& w : *webFormats) {
                if (w.format == format && w.id) {
                    webId = w.id;
                    break;
                }
            }
        }
        if (!webId) return false;
        id = webId;
    }
    if (!clipboard->get(id, out)) {
        out.SetSize(0);
        return true;
    }
    if (format == Html) {
        adt::StringBuffer text;
        clipboardTextOfHtml(out.Chars(), out.Size(), text);
        out.Assign(text.c_str(), static_cast<uint32_t>(text.Length()));
    }
    return true;
}

bool loadImageAsBmp(adt::MemoryBuffer& out) {
    registerFormats();
    ClipboardRegistry& r = clipboardRegistry();
    ClipboardLock lock;
    if (!lock.opened) return false;
    SystemClipboard* clipboard = lock.clipboard();
    adt::MemoryBuffer bytes;
    if (r.bmpId && clipboard->offers(r.bmpId) && clipboard->get(r.bmpId, bytes) && bytes.Size() >= 4) {
        if (bytes.Data()[0] == 'B' && bytes.Data()[1] == 'M') {
            out = std::move(bytes);
            return true;
        }
        uint32_t h = readLe32(bytes.Data());
        return h == 40 ? dibToBmp(bytes.Data(), bytes.Size(), out) : dibV5ToBmp(bytes.Data(), bytes.Size(), out);
    }
    if (r.pngId && r.pngToBmp && clipboard->offers(r.pngId) && clipboard->get(r.pngId, bytes))
        return r.pngToBmp(bytes.Data(), bytes.Size(), out);
    return false;
}

bool dibV5ToBmp(const void* dib, uint32_t size, adt::MemoryBuffer& out) {
    auto p = static_cast<const uint8_t*>(dib);
    if (!p || size < 40) return false;
    uint32_t h = readLe32(p);
    if (h < 40 || h > size) return false;
    uint32_t skip = readLe32(p + 16) == 3 ? 12 : 0;
    return dibFileOf(p, size, h, 0, skip, out);
}

bool dibToBmp(const void* dib, uint32_t size, adt::MemoryBuffer& out) {
    auto p = static_cast<const uint8_t*>(dib);
    if (!p || size < 40) return false;
    uint64_t table = uint64_t(readLe32(p + 32)) * 4;
    // Bit-field masks follow a 40-byte header like a colour table.
    if (readLe32(p + 16) == 3) table += 12;
    if (table > size - 40) return false;
    return dibFileOf(p, size, 40, static_cast<uint32_t>(table), 0, out);
}

void setPngToBmpConverter(PngToBmpConverter converter) {
    clipboardRegistry().pngToBmp = converter;
}

PngToBmpConverter pngToBmpConverter() {
    return clipboardRegistry().pngToBmp;
}

}  // namespace Clipboard

ClipboardLock::ClipboardLock() {
    ClipboardRegistry& r = clipboardRegistry();
    ++r.liveLocks;
    if (r.liveLocks == 1) {
        r.openClipboard = systemClipboard();
        r.outerOpened = r.openClipboard && r.openClipboard->open();
    }
    _clipboard = r.openClipboard;
    opened = r.outerOpened;
}

ClipboardLock::~ClipboardLock() {
    ClipboardRegistry& r = clipboardRegistry();
    if (--r.liveLocks == 0) {
        if (r.outerOpened && r.openClipboard) r.openClipboard->close();
        r.openClipboard = nullptr;
        r.outerOpened = false;
    }
}

}  // namespace core
