// The text view's content, menu and hand-over of new content to the image
// control.
#include "text_view.h"

#include <algorithm>
#include <cstring>

#include "gui/fltk/Fl.h"
#include "gui/style_edit.h"

namespace gui {

namespace {

// The menu rows in order; dividers carry id -1.
MenuItem gTextViewDivider1{-1, "", MenuItem::Divider};
MenuItem gTextViewClear{MemoImg::kClearField, "Очистить поле", MenuItem::Disabled};
MenuItem gTextViewCopy{MemoImg::kCopy, "Копировать", 0, FL_CTRL | 'c', 102};
MenuItem gTextViewDivider2{-1, "", MenuItem::Divider};
MenuItem gTextViewInsert{MemoImg::kInsertFromFile, "Вставить из файла ..."};
MenuItem gTextViewSave{MemoImg::kSaveToFile, "Сохранить в файл ..."};

const DynamicMenuItem kTextViewMenuTable[] = {
    {&gTextViewDivider1}, {&gTextViewClear},  {&gTextViewCopy}, {&gTextViewDivider2},
    {&gTextViewInsert},   {&gTextViewSave},   {nullptr},
};

void enableTextViewItem(MenuItem& item, bool on) {
    item.flags = on ? uint8_t(item.flags & ~MenuItem::Disabled) : uint8_t(item.flags | MenuItem::Disabled);
}

}  // namespace

TextViewSaveFilter textViewSaveFilter(const char* fileExtension) {
    std::string ext = fileExtension ? fileExtension : "";
    ext.erase(0, ext.find_first_not_of('.') == std::string::npos ? ext.size() : ext.find_first_not_of('.'));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    TextViewSaveFilter f;
    f.tip = ext == "txt" ? "Text documents (*.txt)" : "Files (*." + ext + ")";
    f.extension = ext;
    return f;
}

void splitTextViewFileName(const char* path, adt::LongString& baseName, adt::LongString& extension) {
    baseName = adt::LongString();
    extension = adt::LongString();
    if (!path) return;
    const std::string p = path;
    size_t cut = p.rfind('\\');
    if (cut == std::string::npos) cut = p.rfind('/');
    const std::string base = cut == std::string::npos ? p : p.substr(cut + 1);
    // The extension belongs to the file, not to a dotted folder above it.
    const size_t dot = base.rfind('.');
    baseName = adt::LongString(base.c_str());
    if (dot != std::string::npos) extension = adt::LongString(base.c_str() + dot + 1);
}

MemoImg::MemoImg(Fl_Widget* owner) : Memo(nullptr), viewer(owner) {
    menuItems.tables.add(kTextViewMenuTable);
    menu.onPopup.bind(this, onMenuPrepare);
    menu.onItemSelected.bind(this, onMenuChosen);
    type(uchar(type() | FL_INPUT_READONLY));
}

MemoImg::~MemoImg() {
    menu.onPopup.reset();
    menu.onItemSelected.reset();
}

IImageViewer* MemoImg::imageViewer() const {
    return dynamic_cast<IImageViewer*>(viewer);
}

void MemoImg::showContent() {
    setValueAndNotify(content.IsEmpty() ? adt::StringView() : adt::StringView(content.Chars(), content.Size()));
}

void MemoImg::context_request(int x, int y) {
    menu.popupRect(x, y, x, y);
}

void MemoImg::prepareMenu() {
    IImageViewer* owner = imageViewer();
    const bool writable = owner && owner->canEdit();
    menuItems.clear();
    menuItems.build();
    for (MenuItem& item : menuItems.items) {
        if (item.isTerminator()) continue;
        switch (item.id) {
            case kClearField:
            case kInsertFromFile: enableTextViewItem(item, writable); break;
            case kCopy: enableTextViewItem(item, position() != mark()); break;
            case kSaveToFile:
                item.flags &= uint8_t(~MenuItem::Hidden);
                enableTextViewItem(item, !content.IsEmpty());
                break;
            default: break;
        }
    }
    menu.items = menuItems.data();
}

void MemoImg::runCommand(int32_t id) {
    IImageViewer* owner = imageViewer();
    switch (id) {
        case kClearField:
            if (owner && owner->canEdit()) clearField();
            break;
        case kCopy:
            if (position() != mark()) copy(1);
            break;
        case kSaveToFile:
            if (!content.IsEmpty()) saveToFile();
            break;
        case kInsertFromFile:
            if (owner && owner->canEdit()) insertFromFile();
            break;
        default: break;
    }
}

void MemoImg::clearField() {
    content.Clear();
    showContent();
    if (IImageViewer* owner = imageViewer())
        owner->setImageData(adt::MemoryBuffer(), adt::LongString(), adt::LongString(), 0);
}

uint8_t* MemoImg::prepareImportBuffer(uint32_t size) {
    if (importBuffer.Size() < size) importBuffer.SetSize(size);
    return importBuffer.Data();
}

void MemoImg::importDone(uint32_t size, const char* name) {
    content.Clear();
    content.SetSize(size);
    const uint32_t n = std::min(size, importBuffer.Size());
    if (n) std::memcpy(content.Data(), importBuffer.Data(), n);
    if (size > n) std::memset(content.Data() + n, 0, size - n);
    importBuffer.Clear();
    showContent();
    adt::LongString baseName, extension;
    splitTextViewFileName(name, baseName, extension);
    if (IImageViewer* owner = imageViewer()) owner->setImageData(adt::MemoryBuffer(content), baseName, extension, 0);
}

int MemoImg::onMenuPrepare(core::Callback* binding) {
    if (MemoImg* view = binding->receiverAs<MemoImg>()) view->prepareMenu();
    return 0;
}

int MemoImg::onMenuChosen(core::Callback* binding) {
    MemoImg* view = binding->receiverAs<MemoImg>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (view && item) view->runCommand(item->id);
    return 0;
}

}  // namespace gui
