// The page format, page size and output document controls both print
// windows share: two drop-down lists over the fixed tables, the typed sizes
// of the special format, and the one drop-down open at a time.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_callback.h"
#include "gui/gui_label.h"
#include "gui/gui_widget.h"
#include "gui/inplace_list_text.h"
#include "gui/input_group.h"

namespace gui {

class InplacePopupList;

// A print list's entries and the picked index.
class PrintEditListData : public TextInplaceListData {
public:
    using TextInplaceListData::TextInplaceListData;
};

// The page and output controls; subclasses add their own widgets and lay
// everything out.
class PrintPageControls : public Widget<Fl_Group> {
public:
    static constexpr int kListWidth = 120;
    static constexpr int kSizeInputWidth = 50;

    explicit PrintPageControls(int32_t documentKind);
    ~PrintPageControls() override;

    int32_t pageFormat() const { return _pageFormat; }
    int32_t documentKind() const { return _documentKind; }
    // Sets the list text (for an index below 10); index 0 activates the
    // typed sizes and keeps them, any other writes the table's sizes.
    void applyPageFormat(int32_t index);
    // Sets the list text; subclasses add what depends on the kind.
    virtual void applyDocumentKind(int32_t code);
    // The typed sizes as whole numbers; 0 when not a number.
    int32_t pageWidth() const;
    int32_t pageHeight() const;

    InputGroup& pageFormatList() { return *_pageFormatList; }
    InputGroup& documentKindList() { return *_documentKindList; }
    InputGroup& widthInput() { return *_width; }
    InputGroup& heightInput() { return *_height; }
    InplacePopupList* openDropDown() { return _dropDown.get(); }
    // Opens a list's drop-down as the user's click does.
    void openPageFormats() { openList(false); }
    void openDocumentKinds() { openList(true); }
    // What a pick in the open drop-down does.
    void pickPageFormat(int index);
    void pickDocumentKind(int index);

protected:
    // Lays out the page and output rows from top; answers the bottom of the
    // output list. r is the height of one input row.
    int layoutPageRows(int top, int r);

    adt::Array<adt::LongString> _pageFormatNames;
    adt::Array<adt::LongString> _documentKindNames;
    int32_t _pageFormat = 2;
    int32_t _documentKind = 10;
    Label* _pageFormatLabel = nullptr;
    InputGroup* _pageFormatList = nullptr;
    Label* _sizesLabel = nullptr;
    Label* _widthLabel = nullptr;
    InputGroup* _width = nullptr;
    Label* _heightLabel = nullptr;
    InputGroup* _height = nullptr;
    Label* _documentKindLabel = nullptr;
    InputGroup* _documentKindList = nullptr;

private:
    void openList(bool kinds);
    static void listButtonClicked(Fl_Widget* button, void* kinds);
    static int listPicked(core::Callback* binding);

    adt::SharedPtr<PrintEditListData> _pageFormatData;
    adt::SharedPtr<PrintEditListData> _documentKindData;
    adt::UniquePtr<InplacePopupList> _dropDown;
    bool _dropDownKinds = false;
};

// Sets an input's text.
void setPrintInputText(InputGroup& input, const char* text);

}  // namespace gui
