// The image list's sources and its icon request: the built-in items, the
// local override files, the choice of a picture for a size, and the
// request that fetches the ids no source knows.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/icon_sizes.h"
#include "gui/fltk/Fl.h"
#include "gui/global_image_list.h"
#include "gui/gui_cached_image.h"
#include "gui/image_list_builtin.h"
#include "gui/paint/paint_frame_hooks.h"
#include "tools/collection_icons.h"

namespace {

// The connection's logged-in working state: requests wait for it.
constexpr int32_t kImageListWorkingState = 5;
// Reply items.
constexpr uint8_t kIconIdTag = 1;
constexpr uint8_t kIconIcoTag = 2;
constexpr uint8_t kIconSvgTag = 3;
// The pixel sizes of the size classes at pixel scales 1 and 2.
constexpr int kRegisteredSizes[] = {16, 24, 32, 48, 64, 128, 256, 96, 512};
// An SVG text names its root element within this many bytes.
constexpr uint32_t kSvgHeadLength = 32;

bool svgTextUsable(const char* text, uint32_t length) {
    if (!text) return false;
    const uint32_t n = length < kSvgHeadLength ? length : kSvgHeadLength;
    for (uint32_t i = 0; i + 4 <= n; ++i)
        if (text[i] == '<' && text[i + 1] == 's' && text[i + 2] == 'v' && text[i + 3] == 'g') return true;
    return false;
}

// A whole local file; false when it cannot be read.
bool readLocalIconFile(const std::filesystem::path& path, std::string& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

ImageList& ImageList::instance() {
    static ImageList list;
    return list;
}

ImageList::~ImageList() = default;

// Sources ----------------------------------------------------------------

bool ImageList::hasImage(const IconDef& definition, int size) {
    if (definition.ico && findIcoEntry(definition.ico, definition.icoSize, size) >= 0) return true;
    return svgTextUsable(definition.svg, definition.svgLength);
}

bool ImageList::hasSize(int id, int size) {
    IconDef definition;
    if (theme::CollectionIcons::instance().getIconData(id, definition.ico, definition.icoSize, definition.svg,
                                                       definition.svgLength))
        return hasImage(definition, size);
    const ImageListItem* item = _items.FindKey(IconSizeKey{id, size});
    return item && hasImage(*item->definition, size);
}

bool ImageList::findBestSize(int id, int wanted, int& chosen) {
    if (hasSize(id, wanted)) return false;
    for (int size : kStandardSizes)
        if (size <= wanted && hasSize(id, size)) chosen = size;
    return chosen != wanted;
}

void ImageList::registerBuiltins() {
    if (_builtinsRegistered) return;
    _builtinsRegistered = true;
    for (const IconDef& record : kBuiltinIcons)
        for (int size : kRegisteredSizes) registerBuiltin(record, size);
}

void ImageList::registerBuiltin(const IconDef& record, int size) {
    loadLocalIcon(record.id);
    const ImageListItem* item = _items.FindKey(IconSizeKey{record.id, size});
    if (item && hasImage(*item->definition, size)) return;
    if (!hasImage(record, size)) return;
    _items.Add(new ImageListItem(record.id, size, &record));
}

void ImageList::setLocalFolder(const char* folder) {
    _localOn = false;
    _localFolder.Clear();
    if (!folder || !*folder) return;
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error);
    if (error) return;
    path /= "icons";
    if (!std::filesystem::is_directory(path, error)) return;
    _localFolder = adt::LongString(path.string().c_str());
    _localOn = true;
}

void ImageList::loadLocalIcon(int id) {
    if (!_localOn || !_localLookedUp.insert(id).second) return;
    const std::filesystem::path folder(_localFolder.c_str());
    const std::string stem = "img" + std::to_string(id);
    std::string ico, svg;
    const bool icoRead = readLocalIconFile(folder / (stem + ".ico"), ico);
    const bool svgRead = readLocalIconFile(folder / (stem + ".svg"), svg);
    if (!icoRead && !svgRead) return;
    if (ico.size() > UINT32_MAX || !validateIco(ico.data(), uint32_t(ico.size()))) ico.clear();
    if (svg.size() > UINT32_MAX || !svgTextUsable(svg.data(), uint32_t(svg.size()))) svg.clear();
    if (ico.empty() && svg.empty()) return;
    adt::MemoryBuffer data;
    data.Assign(ico.data(), uint32_t(ico.size()));
    theme::CollectionIcons::instance().addIcon(id, data, adt::LongString(svg.c_str(), int(svg.size())));
    _pendingIds.erase(id);
}

// Rendered icons -------------------------------------------------------------

gui::StandardImageCacheItem* ImageList::getIconImage(int id, int pixelSize, bool disabled,
                                                      const SvgParameters* parameters) {
    const SvgParameters look = parameters ? *parameters : SvgParameters();
    gui::StandardImageKey key{id, pixelSize, disabled, look};
    if (gui::StandardImageCacheItem* cached = gui::standardImageCache().FindKey(key)) return cached;
    // Without the built-ins a built-in id would look missing and be asked for.
    registerBuiltins();
    loadLocalIcon(id);
    return renderIcon(id, pixelSize, disabled, look);
}

gui::StandardImageCacheItem* ImageList::renderIcon(int id, int pixelSize, bool disabled,
                                                    const SvgParameters& parameters) {
    int chosen = pixelSize;
    if (!findBestSize(id, pixelSize, chosen) && chosen == pixelSize && !hasSize(id, pixelSize)) {
        if (_askedIds.insert(id).second) _pendingIds.insert(id);
        return nullptr;
    }
    // The definition and the parsed SVG: the collection's, else the item's.
    IconDef definition;
    SvgIcon* svg = nullptr;
    if (!theme::CollectionIcons::instance().getSvgIcon(id, definition.ico, definition.icoSize, definition.svg,
                                                       definition.svgLength, svg)) {
        ImageListItem* item = _items.FindKey(IconSizeKey{id, chosen});
        if (!item) return nullptr;
        definition = *item->definition;
        if (item->svgPending) {
            item->svgPending = false;
            if (svgTextUsable(definition.svg, definition.svgLength)) {
                adt::UniquePtr<SvgIcon> parsed(new SvgIcon());
                if (parsed->parse(adt::LongString(definition.svg, int(definition.svgLength))))
                    item->svgIcon = static_cast<adt::UniquePtr<SvgIcon>&&>(parsed);
            }
        }
        svg = item->svgIcon.get();
    }
    definition.id = id;

    // The picture: the ICO image of the size, a smaller ICO image (scaled
    // up at pixel scales above 1, else centred), or the SVG at the size.
    int edge = pixelSize, offset = 0;
    bool scaleUp = false;
    const SvgIcon* svgToDraw = nullptr;
    const bool icoValid = definition.ico && validateIco(definition.ico, definition.icoSize);
    if (icoValid && findIcoEntry(definition.ico, definition.icoSize, pixelSize) >= 0) {
        edge = pixelSize;
    } else if (icoValid && chosen != pixelSize && findIcoEntry(definition.ico, definition.icoSize, chosen) >= 0) {
        edge = chosen;
        if (Fl::pixel_scale > 1) scaleUp = true;
        else offset = (pixelSize - chosen) / 2;
    } else if (svg && svg->hasImage()) {
        svgToDraw = svg;
    } else {
        return nullptr;
    }

    adt::MemoryBuffer pixels;
    if (!iconDefToPixelsUnchecked(definition, svgToDraw, edge, pixels, parameters, disabled)) return nullptr;
    const bool svgOrder = svgToDraw != nullptr;
    const Uint32 rMask = svgOrder ? 0x000000FF : 0x00FF0000, bMask = svgOrder ? 0x00FF0000 : 0x000000FF;
    SDL_Surface* source =
        SDL_CreateRGBSurfaceFrom(pixels.Data(), edge, edge, 32, edge * 4, rMask, 0x0000FF00, bMask, 0xFF000000);
    const int outEdge = scaleUp ? pixelSize : edge;
    SDL_Surface* copy =
        source ? SDL_CreateRGBSurface(0, outEdge, outEdge, 32, rMask, 0x0000FF00, bMask, 0xFF000000) : nullptr;
    bool copied = false;
    if (copy) {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        copied = (scaleUp ? SDL_BlitScaled(source, nullptr, copy, nullptr)
                          : SDL_BlitSurface(source, nullptr, copy, nullptr)) == 0;
    }
    if (source) SDL_FreeSurface(source);
    if (!copied) {
        printf("Error: %s\n", SDL_GetError());
        if (copy) SDL_FreeSurface(copy);
        return nullptr;
    }
    gui::StandardImageKey key{id, pixelSize, disabled, parameters};
    auto* made = new gui::StandardImageCacheItem(key, gui::SdlSurface::wrap(copy), outEdge, outEdge, offset);
    gui::standardImageCache().Add(made);
    return made;
}

// Sources of icons for other owners ---------------------------------------

void ImageList::iconSource(int id, int sizeClass, adt::MemoryBuffer& out) {
    registerBuiltins();
    loadLocalIcon(id);
    const int wanted = core::iconSizePixels(sizeClass) * Fl::pixel_scale;
    int chosen = wanted;
    findBestSize(id, wanted, chosen);
    IconDef definition;
    if (!theme::CollectionIcons::instance().getIconData(id, definition.ico, definition.icoSize, definition.svg,
                                                        definition.svgLength)) {
        const ImageListItem* item = _items.FindKey(IconSizeKey{id, chosen});
        if (!item) return;
        definition = *item->definition;
    }
    if (svgTextUsable(definition.svg, definition.svgLength)) {
        out.Append(definition.svg, definition.svgLength);
    } else if (definition.ico && findIcoEntry(definition.ico, definition.icoSize, chosen) >= 0) {
        out.Append(definition.ico, definition.icoSize);
    }
}

// The icon request ----------------------------------------------------------

void ImageList::requestMissing() {
    if (_requestInFlight || _pendingIds.empty()) return;
    if (!core::connectionExists() || core::connectionState() != kImageListWorkingState) {
        _requestInFlight = false;
        return;
    }
    adt::MemoryBuffer content;
    {
        adt::TaggedBufferWriter writer(content);
        for (int id : _pendingIds) {
            writer.PutInt32(kIconIdTag, id);
            _requestedIds.insert(id);
        }
    }
    auto* task = new core::CustomRequestTaskWithArgs(this, kIconsRequest, content, 0);
    _requestInFlight = true;
    core::submitTask(task);
}

void ImageList::requestComplete(core::RequestCallbackTask* task) {
    bool arrived = false;
    try {
        adt::TaggedBufferReader reader(nullptr, 0);
        task->openResultReader(reader);
        int32_t current = 0;
        theme::CollectionIcons& collection = theme::CollectionIcons::instance();
        while (uint8_t tag = reader.NextTag()) {
            if (tag == kIconIdTag) {
                current = reader.GetInt32();
            } else if (tag == kIconIcoTag) {
                adt::MemoryBuffer data;
                reader.GetBuffer(data);
                collection.addIcon(current, data, adt::LongString());
                _pendingIds.erase(current);
                arrived = true;
            } else if (tag == kIconSvgTag) {
                adt::LongString text;
                reader.GetRawString(text);
                collection.setIconSvg(current, text);
                _pendingIds.erase(current);
                arrived = true;
            } else {
                reader.SkipTag();
            }
        }
    } catch (const adt::Exception& e) {
        // What came before the damage stays; the reply ends here.
        adt::StringBuffer line;
        line.Append("ImageList: task - loading icons, error: ");
        adt::AppendLogSafe(line, e.what());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
    }
    if (arrived) gui::StandardImageCache::clear();
    for (int id : _requestedIds) _pendingIds.erase(id);
    ++_replyCounter;
    _requestInFlight = false;
    core::RequestCallback::detachRequest(task);
    if (paint::frameHooks.redrawAll) paint::frameHooks.redrawAll();
}

void ImageList::requestError(core::RequestCallbackTask* task) {
    ++_replyCounter;
    _requestInFlight = false;
    _pendingIds.clear();
    if (task) {
        adt::StringBuffer line;
        line.Append("ImageList: task - loading icons, error: ");
        adt::AppendLogSafe(line, task->message.c_str());
        line.Append(", detail: ");
        adt::AppendLogSafe(line, task->details.c_str());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        core::RequestCallback::detachRequest(task);
    }
}

void ImageList::resetForTesting() {
    detachAllRequests();
    _items.DeleteItems();
    _builtinsRegistered = false;
    _pendingIds.clear();
    _askedIds.clear();
    _requestedIds.clear();
    _requestInFlight = false;
    _localFolder.Clear();
    _localOn = false;
    _localLookedUp.clear();
    gui::StandardImageCache::clear();
}
