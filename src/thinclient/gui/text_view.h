// The text view of the form image control: when the control's content is
// not a picture it shows the bytes as read-only text, with a context menu
// to clear the content, copy the selection, replace the content from a
// text file and save it to a file. New content goes to the control
// through its IImageViewer interface; the view never stores it alone.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "gui/image_widget.h"
#include "gui/memo.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"
#include "gui/style_edit.h"
#include "gui/text_view_migration.h"

namespace gui {

// The save dialog's single filter for a content extension.
struct TextViewSaveFilter {
    std::string extension;  // lower case, without leading dots; the filter
    std::string tip;        // "Text documents (*.txt)" or "Files (*.<ext>)"
};
TextViewSaveFilter textViewSaveFilter(const char* fileExtension);

// A file path split into the base name (after the last slash or
// backslash) and the extension of that base name (after its last dot,
// empty without one). Both empty for a null path.
void splitTextViewFileName(const char* path, adt::LongString& baseName, adt::LongString& extension);

// See the file comment.
class MemoImg : public Memo, public EditMigrationOwner {
public:
    // Menu item ids.
    enum Command : int32_t {
        kClearField = 1,
        kCopy = 2,
        kSaveToFile = 3,
        kInsertFromFile = 4,
    };
    // Imported files larger than this are refused with an error: the
    // content lives in memory and in the control's data.
    static constexpr uint64_t kImportLimit = uint64_t(64) << 20;
    // Bytes read at a time while importing.
    static constexpr uint32_t kImportChunk = 1u << 20;

    // owner is the image control (not owned); it may be null.
    explicit MemoImg(Fl_Widget* owner);
    ~MemoImg() override;

    // Shows content as the memo's text.
    void showContent();
    // The toolkit input's right click: the menu at (x, y).
    void context_request(int x, int y) override;
    // Enables and shows the items for the current state and hands the
    // rebuilt array to the menu.
    void prepareMenu();
    void runCommand(int32_t id);
    // The owner's interface, or null.
    IImageViewer* imageViewer() const;

    // EditMigrationOwner
    uint8_t* prepareImportBuffer(uint32_t size) override;
    void importDone(uint32_t size, const char* fileName) override;

    adt::LongString fileName;       // base name of the content's file
    adt::LongString fileExtension;  // the content's extension
    DynamicMenuItems menuItems;
    PopupMenu menu;
    adt::MemoryBuffer content;
    adt::MemoryBuffer importBuffer;
    Fl_Widget* viewer = nullptr;

private:
    void clearField();
    void saveToFile();
    void insertFromFile();
    static int onMenuPrepare(core::Callback* binding);
    static int onMenuChosen(core::Callback* binding);
};

}  // namespace gui
