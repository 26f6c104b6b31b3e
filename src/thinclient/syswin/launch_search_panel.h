// The search row of the start screen: a search field that filters the
// tiles as the user types, whose Up and Down move the selection through
// the tiles left, and the square settings button at the right edge.
#pragma once

#include "adt/adt_ptr.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/input_group.h"
#include "gui/style_button.h"
#include "gui/style_edit.h"

namespace gui {

class LaunchItemsPanel;

// The search row; see the file comment.
class LaunchSearchPanel : public Group {
public:
    // The field keeps at least this width.
    static constexpr int kMinFieldWidth = 204;
    static constexpr int kRowHeight = 38;
    static constexpr int kButtonSide = 38;
    // The settings button's picture in the program's image list.
    static constexpr int kSettingsIcon = 3296;

    // The search field: an input group whose Up and Down keys move the
    // selection among the tiles.
    class SearchField : public InputGroup {
    public:
        explicit SearchField(LaunchItemsPanel& itemsPanel) : _launchItemsPanel(&itemsPanel) {}
        int handle(int event) override;
        bool hovered() const { return _hovered; }
        // Filters the tiles when the text differs from the last one
        // searched: the field reports typed text only when the key is
        // released, so every way a text changes ends here.
        void searchIfChanged();
        bool notifyHook(int code) override;

    private:
        LaunchItemsPanel* _launchItemsPanel;
        adt::LongString _searchedText;
        bool _hovered = false;
    };

    explicit LaunchSearchPanel(LaunchItemsPanel& itemsPanel);
    ~LaunchSearchPanel() override;

    SearchField& searchField() { return _searchField; }
    Button& settingsButton() { return _settingsButton; }
    // The field's whole text.
    adt::LongString searchText();

    void layout() override;

private:
    static void onSettingsPressed(Fl_Widget* button, void* panel);

    LaunchItemsPanel* _launchItemsPanel;
    SearchField _searchField;
    ImageButton _settingsButton;
    adt::SharedPtr<EditStyle> _editStyle;
    adt::SharedPtr<ButtonStyle> _buttonStyle;
};

}  // namespace gui
