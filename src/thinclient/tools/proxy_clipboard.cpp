#include "tools/proxy_clipboard.h"

#include <cstring>

#include "adt/adt_log.h"
#include "core/system_clipboard.h"
#include "core/uri_list.h"
#include "tools/image_convert.h"
#include "tools/web_custom_format_map.h"

namespace core {

namespace {

// The core's PNG-to-BMP hook: the image library lives here, above it.
bool proxyPngToBmp(const void* png, uint32_t size, adt::MemoryBuffer& bmp) {
    return tools::convertPictureToBmp(png, size, bmp);
}

void proxyPutLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

const adt::MemoryBuffer& emptyProxyBytes() {
    static const adt::MemoryBuffer empty;
    return empty;
}

}  // namespace

const Clipboard::Format ProxyClipboard::kStoreOrder[15] = {
    Clipboard::Text,    Clipboard::Html,      Clipboard::Dif,       Clipboard::Dib,
    Clipboard::Png,     Clipboard::FileList,  Clipboard::Records,   Clipboard::Column,
    Clipboard::MetaNode, Clipboard::Directory, Clipboard::DirectoryColumn, Clipboard::DocData,
    Clipboard::Groups,  Clipboard::Scheme,    Clipboard::Designer,
};

ProxyClipboard::ProxyClipboard() {
    Clipboard::setPngToBmpConverter(&proxyPngToBmp);
}

ProxyClipboard::~ProxyClipboard() = default;

ProxyClipboard& ProxyClipboard::instance() {
    static ProxyClipboard proxy;
    return proxy;
}

// ------------------------------------------------------------------- items

ProxyClipboard::AtomItem* ProxyClipboard::findItem(uint32_t format) const {
    const adt::OwnedPtr<AtomItem>* item = _items.FindKey(format);
    return item ? item->get() : nullptr;
}

void ProxyClipboard::write(Clipboard::Format format, const void* bytes, uint32_t size) {
    AtomItem* item = findItem(format);
    if (!item) {
        auto* fresh = new AtomItem;
        fresh->format = format;
        _items.InsertNew(adt::OwnedPtr<AtomItem>(fresh));
        item = fresh;
    }
    item->bytes.Assign(bytes, size);
}

void ProxyClipboard::write(const char* text, uint32_t size) {
    write(Clipboard::Text, text, size);
}

const adt::MemoryBuffer& ProxyClipboard::read(Clipboard::Format format) const {
    AtomItem* item = findItem(format);
    return item ? item->bytes : emptyProxyBytes();
}

void ProxyClipboard::readBuffer(Clipboard::Format format, adt::MemoryBuffer& buffer) const {
    if (AtomItem* item = findItem(format)) buffer.Assign(item->bytes.Data(), item->bytes.Size());
}

void ProxyClipboard::readTextString(adt::LongString& text) const {
    const adt::MemoryBuffer& bytes = readText();
    text = adt::LongString(bytes.Chars(), static_cast<int>(bytes.Size()));
}

void ProxyClipboard::readFileList(adt::Array<adt::LongString>& paths) const {
    const adt::MemoryBuffer& bytes = read(Clipboard::FileList);
    splitFileListText(bytes.Chars(), bytes.Size(), paths);
}

void ProxyClipboard::readDibAsBmp(adt::MemoryBuffer& buffer) const {
    AtomItem* item = findItem(Clipboard::Dib);
    if (!item) return;
    tools::appendDibAsBmp(item->bytes.Data(), item->bytes.Size(), buffer);
}

void ProxyClipboard::writeImage(const adt::MemoryBuffer& pixels, int32_t width, int32_t height,
                                int32_t bytesPerPixel) {
    const uint32_t p = pixels.Size();
    uint8_t header[40] = {};
    proxyPutLe32(header, 40);
    proxyPutLe32(header + 4, static_cast<uint32_t>(width));
    proxyPutLe32(header + 8, static_cast<uint32_t>(height));
    header[12] = 1;
    header[14] = static_cast<uint8_t>(bytesPerPixel * 8);
    header[15] = static_cast<uint8_t>((bytesPerPixel * 8) >> 8);
    proxyPutLe32(header + 20, p);
    adt::MemoryBuffer dib;
    dib.Append(header, 40);
    dib.Append(pixels.Data(), p);
    write(Clipboard::Dib, dib.Data(), dib.Size());

    uint8_t fileHeader[14] = {'B', 'M'};
    proxyPutLe32(fileHeader + 2, p + 54);
    proxyPutLe32(fileHeader + 10, 54);
    adt::MemoryBuffer bmp;
    bmp.Append(fileHeader, 14);
    bmp.Append(dib.Data(), dib.Size());
    adt::MemoryBuffer png;
    if (tools::convertBmpToPng(bmp, png)) write(Clipboard::Png, png.Data(), png.Size());
}

void ProxyClipboard::clear() {
    _items.RemoveAll();
    _stash.RemoveAll();
}

const ProxyClipboard::AtomItem* ProxyClipboard::stashed(Clipboard::Format format) const {
    const adt::OwnedPtr<AtomItem>* item = _stash.FindKey(format);
    return item ? item->get() : nullptr;
}

void ProxyClipboard::stashTextAndImage(bool dropOthers) {
    if (dropOthers) {
        for (Clipboard::Format f : kStoreOrder) {
            if (f != Clipboard::Text && f != Clipboard::Png) _items.DeleteKey(f);
        }
        return;
    }
    _stash.RemoveAll();
    for (Clipboard::Format f : {Clipboard::Text, Clipboard::Png}) {
        if (AtomItem* item = findItem(f)) {
            auto* copy = new AtomItem;
            copy->format = f;
            copy->bytes.Assign(item->bytes.Data(), item->bytes.Size());
            _stash.InsertNew(adt::OwnedPtr<AtomItem>(copy));
            _items.DeleteKey(f);
        }
    }
}

// -------------------------------------------------------------- store walk

bool ProxyClipboard::storeItem(Clipboard::Format format) {
    AtomItem* item = findItem(format);
    if (!item) return false;
    if (format == Clipboard::Text) {
        adt::LongString text(item->bytes.Chars(), static_cast<int>(item->bytes.Size()));
        return Clipboard::putUnicodeText(text, Clipboard::systemFormatId(Clipboard::Text), false);
    }
    const uint32_t webId = addCustomWebFormat(format);
    if (format == Clipboard::Dib) {
        // The image travels as image/png; a Png item already carries it.
        if (findItem(Clipboard::Png)) return false;
        adt::MemoryBuffer bmp, png;
        readDibAsBmp(bmp);
        if (!tools::convertBmpToPng(bmp, png)) return false;
        return Clipboard::putFormatBytes(format, png.Data(), png.Size(), webId);
    }
    return Clipboard::putFormatBytes(format, item->bytes.Data(), item->bytes.Size(), webId);
}

void ProxyClipboard::storeToClipboard() {
    if (_state != State::Idle) return;
    _storeList.clear();
    _webFormats.clear();
    for (Clipboard::Format f : kStoreOrder)
        if (findItem(f)) _storeList.add(f);
    _state = State::StoreToClipboard;
    {
        ClipboardLock lock;
        if (lock.opened) lock.clipboard()->empty();
    }
    while (_storeList.count() != 0) {
        const Clipboard::Format f = _storeList[_storeList.count() - 1];
        storeItem(f);
        _storeList.deleteAt(_storeList.count() - 1);
    }
    storeWebCustomFormatMap();
    _state = State::Idle;
}

void Clipboard::putData(const void* bytes, uint32_t size) {
    ProxyClipboard& proxy = ProxyClipboard::instance();
    if (proxy.state() != ProxyClipboard::State::Idle) return;
    proxy.clear();
    proxy.write(Clipboard::Text, bytes, size);
    proxy.storeToClipboard();
}

// --------------------------------------------------------------- load walk

AsyncBool ProxyClipboard::updateAvailableFormats(uint32_t& mask) {
    Clipboard::registerFormats();
    mask = 0;
    ClipboardLock lock;
    SystemClipboard* clipboard = lock.clipboard();
    const uint32_t supported = Clipboard::supportedFormatMask();
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (!(supported & bit)) continue;
        if (bit == Clipboard::FileList) {
            mask |= bit;
            continue;
        }
        const uint32_t id = Clipboard::systemFormatId(static_cast<Clipboard::Format>(bit));
        if (id && clipboard && clipboard->offers(id)) mask |= bit;
    }
    const uint32_t mapId = Clipboard::webCustomFormatMapId();
    if (mapId && clipboard && clipboard->offers(mapId)) {
        adt::LongString text;
        if (Clipboard::loadTextFormat(Clipboard::WebCustomFormatMap, text) &&
            parseWebCustomFormatMap(text.c_str(), static_cast<uint32_t>(text.Length()))) {
            for (const Clipboard::WebCustomFormat& w : _webFormats) mask |= w.format;
        }
    }
    return mask ? AsyncBool::True : AsyncBool::False;
}

AsyncBool ProxyClipboard::hasText() {
    uint32_t mask = 0;
    AsyncBool answer = updateAvailableFormats(mask);
    return answer == AsyncBool::True && (mask & Clipboard::Text) ? AsyncBool::True : AsyncBool::False;
}

bool ProxyClipboard::loadOne(Clipboard::Format format) {
    switch (format) {
        case Clipboard::Text: {
            adt::LongString text;
            if (!Clipboard::loadTextFormat(Clipboard::Text, text)) return false;
            write(Clipboard::Text, text.c_str(), static_cast<uint32_t>(text.Length()));
            return true;
        }
        case Clipboard::FileList: {
            adt::Array<adt::LongString> paths;
            if (!Clipboard::loadFileList(paths)) return false;
            adt::StringBuffer joined;
            for (uint32_t i = 0; i < paths.count(); ++i) {
                if (i) joined.Append('\n');
                joined.Append(paths[i]);
            }
            write(Clipboard::FileList, joined.c_str(), static_cast<uint32_t>(joined.Length()));
            return true;
        }
        case Clipboard::Dib: {
            // The image comes as image/png.
            adt::MemoryBuffer png, dib;
            if (!Clipboard::loadFormatBytes(Clipboard::Dib, png, &_webFormats) ||
                !tools::convertPictureToDib(png.Data(), png.Size(), dib))
                return false;
            write(Clipboard::Dib, dib.Data(), dib.Size());
            return true;
        }
        default: {
            adt::MemoryBuffer bytes;
            if (!Clipboard::loadFormatBytes(format, bytes, &_webFormats)) return false;
            write(format, bytes.Data(), bytes.Size());
            return true;
        }
    }
}

AsyncBool ProxyClipboard::loadFromClipboard(const adt::Array<Clipboard::Format>& wanted, uint32_t& found) {
    if (_state == State::StoreToClipboard) {
        adt::WriteLog(adt::LogDebug, "ProxyClipboard::loadFromClipboard AsyncBool::False");
        return AsyncBool::False;
    }
    // One lock over the walk: the owner's formats are asked once, and an
    // owner that does not answer costs one time-out, not one per format.
    ClipboardLock lock;
    _loadList.clear();
    if (wanted.count() == 1) {
        _loadList.add(wanted[0]);
    } else {
        if (updateAvailableFormats(_availableMask) == AsyncBool::False) return AsyncBool::False;
        for (Clipboard::Format f : wanted)
            if (_availableMask & f) _loadList.add(f);
    }
    while (_loadList.count() != 0) {
        const Clipboard::Format f = _loadList[0];
        if (loadOne(f)) {
            found = f;
            return AsyncBool::True;
        }
        _loadList.deleteAt(0);
    }
    found = 0;
    return AsyncBool::True;
}

AsyncBool ProxyClipboard::loadFormatData(const adt::Array<Clipboard::Format>& wanted, adt::MemoryBuffer& buffer) {
    uint32_t found = 0;
    AsyncBool answer = loadFromClipboard(wanted, found);
    if (answer != AsyncBool::True) return answer;
    if (found == Clipboard::Dib) {
        readDibAsBmp(buffer);
    } else if (found != 0 && found != Clipboard::FileList) {
        readBuffer(static_cast<Clipboard::Format>(found), buffer);
    }
    return AsyncBool::True;
}

AsyncBool ProxyClipboard::loadRecordsData(adt::MemoryBuffer& buffer) {
    adt::Array<Clipboard::Format> wanted;
    wanted.add(Clipboard::Records);
    return loadFormatData(wanted, buffer);
}

AsyncBool ProxyClipboard::loadText(uint32_t& found) {
    adt::Array<Clipboard::Format> wanted;
    wanted.add(Clipboard::Text);
    return loadFromClipboard(wanted, found);
}

// ------------------------------------------------------- web custom formats

uint32_t ProxyClipboard::addCustomWebFormat(Clipboard::Format format) {
    const Clipboard::FormatDesc* row = Clipboard::findFormat(format);
    if (!row || row->webMimeType.IsEmpty()) return 0;
    if (_webFormats.count() != 0 && _webFormats[_webFormats.count() - 1].format == format)
        return _webFormats[_webFormats.count() - 1].id;
    Clipboard::WebCustomFormat& entry = _webFormats.add(Clipboard::WebCustomFormat());
    entry.mimeType = row->webMimeType;
    entry.format = format;
    entry.id = Clipboard::registerWebCustomFormat(_webFormats.count() - 1);
    return entry.id;
}

void ProxyClipboard::storeWebCustomFormatMap() {
    if (_webFormats.count() == 0) return;
    adt::StringBuffer text;
    buildWebCustomFormatMapText(_webFormats, text);
    _webMapId = Clipboard::webCustomFormatMapId();
    Clipboard::putSystemBytes(_webMapId, text.c_str(), static_cast<uint32_t>(text.Length()));
}

bool ProxyClipboard::parseWebCustomFormatMap(const char* text, uint32_t length) {
    adt::Array<WebCustomFormatMember> members;
    if (!parseWebCustomFormatMapText(text, length, members)) return false;
    _webFormats.clear();
    for (const WebCustomFormatMember& m : members) {
        Clipboard::WebCustomFormat& entry = _webFormats.add(Clipboard::WebCustomFormat());
        entry.mimeType = m.mimeType;
        const Clipboard::FormatDesc* row =
            Clipboard::findWebMimeType(adt::StringView(m.mimeType.c_str(), m.mimeType.Length()));
        entry.format = row ? row->format : Clipboard::NoFormat;
        entry.id = Clipboard::registerWebCustomFormat(m.number);
    }
    return true;
}

}  // namespace core
