// The picture box of forms: shows a picture held as encoded bytes, placed
// at its natural size, centred, stretched or proportionally fitted, with a
// context menu to view, copy, paste, clear, save and load it. The widget
// never changes its data by itself: new data goes to its owner (the form
// image control, through IImageViewer), which stores it and reloads the
// widget. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "gui/gui_surface.h"
#include "gui/gui_widget.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace gui {

// What the image widget asks of the widget that owns its data.
class IImageViewer {
public:
    virtual ~IImageViewer() = default;
    virtual bool canEdit() = 0;
    virtual uint8_t imageState() = 0;
    // Takes new data for the picture; the owner stores it and reloads the
    // widget.
    virtual void setImageData(const adt::MemoryBuffer& data, const adt::LongString& name,
                              const adt::LongString& extension, int type) = 0;
    // True hides copy, view and save.
    virtual bool hideExport() = 0;
};

// Shows a warning naming a quoted subject; the message dialogs install it.
// Without one the warning goes to the log.
using ImageWarningHook = void (*)(const char* text, const char* subject);
void setImageWarningHook(ImageWarningHook hook);
ImageWarningHook imageWarningHook();

// Commands of the image menu (item ids).
enum ImageMenuCommand : int32_t {
    ImageMenuView = 1,
    ImageMenuCopy = 2,
    ImageMenuPaste = 3,
    ImageMenuClear = 4,
    ImageMenuCentred = 5,
    ImageMenuFit = 6,
    ImageMenuPasteFile = 7,
    ImageMenuPasteNode = 8,
    ImageMenuSave = 9,
};

// The name offered when a picture is saved; see Image::saveFileName.
struct ImageSaveNameInput {
    std::string saveName;
    std::string fileName;
    std::string extension;  // stored extension, without the dot
    uint64_t pictureNumber = 0;
    int type = 0;
};
std::string imageSuggestedSaveName(const ImageSaveNameInput& in);
// The chosen save path with the extension of the type added when missing.
std::string imageSavePathWithExtension(const std::string& path, int type);
// The image kind of a file name's extension ("photo.jpeg" -> 6), exact
// comparison; 0 when unknown.
int imageTypeOfPath(const std::string& path);

// See the file comment.
class Image : public Widget<Fl_Widget> {
public:
    Image();
    // Takes data over (the source is left empty); with an owner the context
    // menu opens on the right button.
    Image(adt::MemoryBuffer&& data, Fl_Widget* owner);
    ~Image() override;

    // Decodes the data again; used whenever the data changed.
    void reload();
    // Rebuilds the scaled copy after a size change (or a full relayout,
    // which reload asks for) and places the picture.
    void refresh();

    void layout() override;
    void resize(int x, int y, int w, int h) override;
    // Opens the picture's viewer; the form control's widget does.
    virtual void view() {}

    // Enables, checks and hides the menu items for the current state and
    // rebuilds the menu.
    void prepareMenu();
    void runCommand(int32_t id);

    const adt::MemoryBuffer& data() const { return _data; }
    adt::MemoryBuffer& data() { return _data; }
    const Surface& surface() const { return _surface; }
    const Surface& scaledCopy() const { return _scaled; }
    bool copyValid() const { return _copyValid; }
    int imageX() const { return _imageX; }
    int imageY() const { return _imageY; }
    int imageWidth() const { return _imageW; }
    int imageHeight() const { return _imageH; }
    int naturalWidth() const { return _naturalW; }
    int naturalHeight() const { return _naturalH; }
    PopupMenu* contextMenu() const { return _contextMenu; }
    DynamicMenuItems& menuItems() { return _menuItems; }
    IImageViewer* viewer() const;

    uint8_t type = 0;   // image kind code, 0 unknown
    uint8_t state = 0;  // the owner's state code after the last change
    bool autoSize = false;
    bool centred = false;
    bool stretch = false;
    bool keepAspect = false;
    bool fit = false;
    adt::LongString fileName;   // origin of the data, for the save name
    adt::LongString extension;  // without the dot
    uint64_t pictureNumber = 0;
    adt::LongString saveName;  // preferred save name, when set

protected:
    void draw() override;
    int handle(int event) override;

private:
    void decode();
    void rebuildScaledCopy();
    void placeImage();
    void refreshWith(bool rebuild);
    void drawPlaceholder();
    void copyToClipboard();
    void pasteFromClipboard();
    void pasteFromFile();
    void saveToFile();
    void clearData();
    void handOver(const adt::MemoryBuffer& bytes, const adt::LongString& name, const adt::LongString& ext,
                  int kind);
    static void pasteRetry(void* widget);
    static int onMenuPrepare(core::Callback* binding);
    static int onMenuChosen(core::Callback* binding);

    adt::MemoryBuffer _data;
    DynamicMenuItems _menuItems;
    PopupMenu _menu;
    PopupMenu* _contextMenu = nullptr;
    Fl_Widget* _owner = nullptr;
    int _imageX = 0, _imageY = 0, _imageH = 0, _imageW = 0;
    int _naturalH = 0, _naturalW = 0;
    Surface _surface;
    Surface _scaled;
    bool _copyValid = false;
};

}  // namespace gui
