// The image widget's menu: preparing the items, copy and paste through the
// program's clipboard, loading a picture file and saving the data under a
// name the user chooses.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/core_files.h"
#include "core/id_generator.h"
#include "core/system_clipboard.h"
#include "gui/file_dialog.h"
#include "gui/image_widget.h"
#include "tools/image_convert.h"
#include "tools/proxy_clipboard.h"

namespace gui {

namespace {

ImageWarningHook gImageWarningHook = nullptr;

const char* const kImageFileProblem = " Problem open imageFile. ";

// Per image kind: the extension saving adds and fitting stored
// extensions, the save dialog's filter group and its tip.
struct ImageKindFile {
    int type;
    const char* extension;  // without the dot
    const char* filter;
    const char* tip;
};
const ImageKindFile kImageKindFiles[] = {
    {1, "bmp", "bmp", "Bmp (*.bmp)"},
    {2, "ico", "ico", "Ico (*.ico)"},
    {3, "wmf", "wmf", "Wmf (*.wmf)"},
    {4, "emf", "emf", "Emf (*.emf)"},
    {5, "gif", "gif", "Gif (*.gif)"},
    {6, "jpg", "jpg,jpeg", "Jpg (*.jpg, *.jpeg)"},
    {7, "png", "png", "Png (*.png)"},
    {9, "svg", "svg", "SVG (*.svg)"},
};

const ImageKindFile* imageKindFile(int type) {
    for (const ImageKindFile& k : kImageKindFiles)
        if (k.type == type) return &k;
    return nullptr;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && lowerAscii(text.substr(text.size() - tail.size())) == lowerAscii(tail);
}

// ".jpg" and ".jpeg" count as the same extension.
bool imageNameEndsWith(const std::string& name, const std::string& ext) {
    if (ext.empty()) return true;
    const std::string e = lowerAscii(ext);
    if (e == ".jpg" || e == ".jpeg") return endsWithNoCase(name, ".jpg") || endsWithNoCase(name, ".jpeg");
    return endsWithNoCase(name, ext);
}

bool storedExtensionFits(const std::string& extension, int type) {
    if (extension.empty()) return true;
    if (type == 6) return extension == "jpg" || extension == "jpeg";
    if (type == 9 || type == 8) return false;
    const ImageKindFile* k = imageKindFile(type);
    return k && extension == k->extension;
}

void appendUnlessEnds(std::string& name, const std::string& ext) {
    if (!imageNameEndsWith(name, ext)) name += ext;
}

void warnImageWidget(const char* text, const char* subject) {
    if (gImageWarningHook) {
        gImageWarningHook(text, subject);
        return;
    }
    adt::WriteLog(adt::LogWarning, (std::string(text) + " \"" + subject + "\"").c_str());
}

// Throws the dialog's error after logging it.
[[noreturn]] void throwImageDialogError() {
    const char* text = NFD_GetError();
    adt::WriteLog(adt::LogErrorLevel, text ? text : "");
    throw adt::Exception(text ? text : "");
}

bool readImageFileWhole(const char* path, adt::MemoryBuffer& out) {
    adt::File file;
    try {
        if (!file.TryOpenUtf8(path, adt::FileRead)) return false;
        const uint64_t size = file.GetSize();
        if (size >= 0xFFFFFFFFull) return false;
        adt::MemoryBuffer bytes;
        bytes.SetSize(uint32_t(size));
        uint32_t done = 0;
        while (done < bytes.Size()) {
            const uint32_t n = file.Read(bytes.Data() + done, bytes.Size() - done);
            if (n == 0) break;
            done += n;
        }
        bytes.SetSize(done);
        out.MoveFrom(bytes);
        return true;
    } catch (const adt::Exception&) {
        return false;
    }
}

}  // namespace

void setImageWarningHook(ImageWarningHook hook) {
    gImageWarningHook = hook;
}

ImageWarningHook imageWarningHook() {
    return gImageWarningHook;
}

std::string imageSuggestedSaveName(const ImageSaveNameInput& in) {
    std::string e;
    if (const ImageKindFile* k = imageKindFile(in.type)) e = std::string(".") + k->extension;
    const bool fits = storedExtensionFits(in.extension, in.type);
    std::string name;
    if (!in.saveName.empty()) {
        name = in.saveName;
        appendUnlessEnds(name, e);
        return name;
    }
    name = in.fileName.empty() ? "pic" + std::to_string(in.pictureNumber) : in.fileName;
    appendUnlessEnds(name, fits ? e : "." + in.extension);
    return name;
}

std::string imageSavePathWithExtension(const std::string& path, int type) {
    if (type == 6) return imageNameEndsWith(path, ".jpg") ? path : path + ".jpg";
    if (type == 9 || type == 8) return path;
    const ImageKindFile* k = imageKindFile(type);
    if (!k) return path;
    const std::string e = std::string(".") + k->extension;
    return endsWithNoCase(path, e) ? path : path + e;
}

int imageTypeOfPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
    const std::string ext = path.substr(dot);
    static const struct {
        const char* ext;
        int type;
    } kByExtension[] = {{".bmp", 1}, {".jpg", 6}, {".jpeg", 6}, {".png", 7}, {".gif", 5},
                        {".ico", 2}, {".tif", 8}, {".tiff", 8}, {".wmf", 3}, {".emf", 4}};
    for (const auto& row : kByExtension)
        if (ext == row.ext) return row.type;
    return 0;
}

void Image::prepareMenu() {
    IImageViewer* owner = viewer();
    const bool edit = owner && owner->canEdit();
    const bool hide = owner && owner->hideExport();
    bool clipboardImage = false;
    if (edit) {
        uint32_t mask = 0;
        core::ProxyClipboard::instance().updateAvailableFormats(mask);
        clipboardImage = (mask & (core::Clipboard::Dib | core::Clipboard::Png)) != 0;
    }
    _menuItems.clear();
    _menuItems.build();
    const bool hasData = !_data.IsEmpty();
    for (MenuItem& item : _menuItems.items) {
        if (item.isTerminator()) continue;
        auto enable = [&item](bool on) {
            item.flags = on ? uint8_t(item.flags & ~MenuItem::Disabled) : uint8_t(item.flags | MenuItem::Disabled);
        };
        auto check = [&item](bool on) {
            item.flags = on ? uint8_t(item.flags | MenuItem::Checked) : uint8_t(item.flags & ~MenuItem::Checked);
        };
        switch (item.id) {
            case ImageMenuPaste: enable(edit && clipboardImage); break;
            case ImageMenuClear: enable(edit && hasData); break;
            case ImageMenuPasteFile:
            case ImageMenuPasteNode: enable(edit); break;
            case ImageMenuCentred:
                check(centred);
                enable(!(_naturalW == w() && _naturalH == h()));
                break;
            case ImageMenuFit:
                check(fit);
                enable(!(_naturalW <= w() && _naturalH <= h()));
                break;
            case ImageMenuView:
            case ImageMenuSave:
            case ImageMenuCopy:
                if (item.id != ImageMenuCopy) enable(hasData);
                if (hide) item.flags |= MenuItem::Hidden;
                break;
            default: break;
        }
    }
    removeExtraDividers(_menuItems.items);
}

void Image::runCommand(int32_t id) {
    switch (id) {
        case ImageMenuView: view(); break;
        case ImageMenuCopy: copyToClipboard(); break;
        case ImageMenuPaste: pasteFromClipboard(); break;
        case ImageMenuClear: clearData(); break;
        case ImageMenuCentred:
            centred = !centred;
            refreshWith(true);
            redraw();
            break;
        case ImageMenuFit:
            fit = !fit;
            // The copy depends on fit: a stale one would keep the old look.
            refreshWith(true);
            redraw();
            break;
        case ImageMenuPasteFile: pasteFromFile(); break;
        case ImageMenuPasteNode: warnImageWidget("Не реализовано действие пункта меню", "Вставить из узла..."); break;
        case ImageMenuSave: saveToFile(); break;
        default: break;
    }
}

void Image::handOver(const adt::MemoryBuffer& bytes, const adt::LongString& name, const adt::LongString& ext,
                     int kind) {
    IImageViewer* owner = viewer();
    if (!owner) return;
    owner->setImageData(bytes, name, ext, kind);
    state = owner->imageState();
}

void Image::clearData() {
    handOver(adt::MemoryBuffer(), adt::LongString(), adt::LongString(), 0);
}

void Image::copyToClipboard() {
    // Only a clipboard other programs see is worth a picture.
    if (!core::systemClipboard()) return;
    core::ProxyClipboard& clipboard = core::ProxyClipboard::instance();
    clipboard.clear();
    if (_data.IsEmpty() || tools::detectImageType(_data) == tools::ImageUnknown) return;
    Surface decoded;
    adt::MemoryBuffer bytes(_data);
    decoded.loadFromMemory(bytes, false);
    SDL_Surface* s = decoded.sdl();
    if (!s) return;
    SDL_Surface* converted = nullptr;
    if (s->format->BytesPerPixel == 1) {
        converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return;
        s = converted;
    }
    const int w = s->w, h = s->h, bpp = s->format->BytesPerPixel;
    if (w > 0 && h > 0 && bpp > 0) {
        const int rowBytes = w * bpp;
        const int padding = s->pitch - rowBytes;
        adt::MemoryBuffer pixels;
        pixels.SetSize(uint32_t(s->pitch) * uint32_t(h));
        uint8_t* out = pixels.Data();
        const SDL_PixelFormat* f = s->format;
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        for (int row = h - 1; row >= 0; --row) {
            const uint8_t* in = static_cast<const uint8_t*>(s->pixels) + size_t(row) * size_t(s->pitch);
            for (int x = 0; x < w; ++x, in += bpp) {
                if (bpp < 3) {
                    std::memcpy(out, in, size_t(bpp));
                    out += bpp;
                    continue;
                }
                uint32_t v = 0;
                std::memcpy(&v, in, size_t(bpp) > 4 ? 4 : size_t(bpp));
                *out++ = uint8_t(v >> f->Bshift);
                *out++ = uint8_t(v >> f->Gshift);
                *out++ = uint8_t(v >> f->Rshift);
                if (bpp == 4) *out++ = uint8_t(v >> (48 - f->Rshift - f->Gshift - f->Bshift));
            }
            for (int i = 0; i < padding; ++i) *out++ = 0;
        }
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        clipboard.writeImage(pixels, w, h, bpp);
        clipboard.storeToClipboard();
    }
    if (converted) SDL_FreeSurface(converted);
}

void Image::pasteRetry(void* widget) {
    static_cast<Image*>(widget)->pasteFromClipboard();
}

// A retry asks again without emptying anything: the proxy keeps the load
// it started.
void Image::pasteFromClipboard() {
    core::ProxyClipboard& clipboard = core::ProxyClipboard::instance();
    adt::Array<core::Clipboard::Format> wanted;
    wanted.add(core::Clipboard::Dib);
    wanted.add(core::Clipboard::Png);
    uint32_t found = 0;
    const core::AsyncBool answer = clipboard.loadFromClipboard(wanted, found);
    if (answer == core::AsyncBool::Wait) {
        Fl::add_timeout(0.0, pasteRetry, this);
        return;
    }
    if (answer != core::AsyncBool::True) return;
    adt::MemoryBuffer bytes;
    if (found == core::Clipboard::Dib) {
        adt::MemoryBuffer bmp;
        clipboard.readDibAsBmp(bmp);
        if (!tools::convertBmpToPng(bmp, bytes)) {
            adt::WriteLog(adt::LogErrorLevel, "The clipboard picture is not a readable bitmap");
            return;
        }
    } else if (found == core::Clipboard::Png) {
        clipboard.readBuffer(core::Clipboard::Png, bytes);
    }
    const int kind = bytes.IsEmpty() ? 0 : tools::detectImageType(bytes);
    if (kind == tools::ImageUnknown) {
        adt::WriteLog(adt::LogErrorLevel, "The clipboard picture is in no known image format");
        return;
    }
    Surface probe;
    adt::MemoryBuffer probeBytes(bytes);
    probe.loadFromMemory(probeBytes, false);
    if (probe.isEmpty()) {
        adt::WriteLog(adt::LogErrorLevel, "The clipboard picture cannot be decoded");
        return;
    }
    if (kind == tools::ImageBmp) {
        adt::MemoryBuffer png;
        if (!tools::convertBmpToPng(bytes, png)) return;
        bytes.MoveFrom(png);
    }
    handOver(bytes, adt::LongString(), adt::LongString(), tools::detectImageType(bytes));
}

void Image::pasteFromFile() {
    const char* tips[] = {"Рисунок (*.png, *.jpg, *.jpeg, *.bmp, *.gif, *.ico, *.wmf, *.emf)"};
    adt::LongString chosen;
    const nfdresult_t result =
        NFD_OpenDialog("png,jpg,jpeg,bmp,gif,ico,wmf,emf", nullptr, nullptr, tips, 1, chosen, nullptr, 0);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) throwImageDialogError();
    // Paths stay UTF-8 here: the file layer opens them as such.
    const std::string path = chosen.c_str();
    adt::MemoryBuffer bytes;
    if (!readImageFileWhole(path.c_str(), bytes)) {
        adt::WriteLog(adt::LogErrorLevel, kImageFileProblem);
        return;
    }
    _data.MoveFrom(bytes);
    const int kind = imageTypeOfPath(path);
    type = uint8_t(kind);
    reload();
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = path.rfind('.');
    const std::string ext =
        (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? "" : path.substr(dot + 1);
    handOver(adt::MemoryBuffer(_data), adt::LongString(name.c_str()), adt::LongString(ext.c_str()), kind);
}

void Image::saveToFile() {
    const ImageKindFile* k = imageKindFile(type);
    const char* filter = k ? k->filter : "*.*";
    const char* tips[] = {k ? k->tip : "Все файлы (*.*)"};
    ImageSaveNameInput in;
    in.saveName = saveName.c_str();
    in.fileName = fileName.c_str();
    in.extension = extension.c_str();
    in.pictureNumber = pictureNumber;
    in.type = type;
    std::string suggested = imageSuggestedSaveName(in);
    core::modifyInvalidPathChars(suggested.data());

    adt::LongString chosen;
    const nfdresult_t result = NFD_SaveDialog(filter, nullptr, suggested.c_str(), tips, 1, chosen, nullptr,
                                              k ? k->extension : nullptr, 0);
    if (result == NFD_CANCEL) return;
    if (result != NFD_OKAY) throwImageDialogError();
    const std::string path = imageSavePathWithExtension(chosen.c_str(), type);

    // Written beside the target and then put in its place: a failed write
    // never costs the file that was there.
    try {
        core::replaceFileAtomically(path.c_str(), _data);
    } catch (const adt::Exception&) {
        adt::WriteLog(adt::LogErrorLevel, kImageFileProblem);
    }
}

}  // namespace gui
