// The property editor of a set of node type codes (the node types a user
// may create): its value cell shows "Все" or a row of the chosen types'
// icons, and its edit window is a check-list of every selectable type.
//
// The editor holds the inspected objects, the value text, the flags and the
// change listener that the object inspector's base editor will hold; once
// that base exists the editor derives from it and these members go. Until
// then the editor is driven directly: attach, refresh, draw, open and
// confirm the chooser, save and restore. UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace gui {
class ChooseValueWindow;
}

namespace core {

// A set of node type codes, in the order of the node type table.
using NodeTypeSet = adt::Array<int32_t, 1>;

// Who hears of changes made through a property editor: one begin before the
// values are set and one end after them, with the new value text.
class PropertyChangeListener {
public:
    virtual ~PropertyChangeListener() = default;
    virtual void propertyChangeBegin() = 0;
    virtual void propertyChangeEnd(const adt::LongString& valueText) = 0;
};

// One icon of the value cell: the image and where it goes.
struct NodeTypeSetIcon {
    int32_t imageId;
    int x;
    int y;
};

// The icons of a set drawn in a cell of the size class, left to right: the
// default image of each code the node type table knows, vertically centred,
// stopping after the icon that leaves less than 2 pixels.
adt::Array<NodeTypeSetIcon, 1> nodeTypeSetIcons(const NodeTypeSet& set, int x, int y, int w, int h,
                                                int sizeClass);

// The editor of a node type set property.
class PENodeTypeSet {
public:
    // Reads an inspected object's set; writes a set into an object.
    using Getter = std::function<NodeTypeSet(const void* object)>;
    using Setter = std::function<void(void* object, NodeTypeSet set)>;
    // The property descriptor's default test and reset of one object.
    using IsDefault = std::function<bool(const void* object)>;
    using ResetToDefault = std::function<void(void* object)>;

    // The edit window's size and flags: centred, sized to its content,
    // with a close button.
    static constexpr int kChooserWidth = 250;
    static constexpr int kChooserHeight = 400;
    static constexpr uint32_t kChooserFlags = 56;

    // A missing setter makes the property read-only.
    PENodeTypeSet(Getter getter, Setter setter);
    ~PENodeTypeSet();
    PENodeTypeSet(const PENodeTypeSet&) = delete;
    PENodeTypeSet& operator=(const PENodeTypeSet&) = delete;

    // The inspector has attached the editor to its objects; an editor
    // without a setter is disabled unless the inspector keeps it enabled.
    void attach(const adt::Array<void*, 1>& objects, PropertyChangeListener* listener,
                bool alwaysEnabled = false);
    // Reads the set from the one inspected object (more or none: disabled,
    // no value).
    void refresh();
    // Draws the icons of the set in the cell; false when the cell shows its
    // value text instead, which the caller draws as for any property.
    bool drawValue(int x, int y, int w, int h, int sizeClass);
    // The chooser with one item per selectable type, made on first use and
    // refilled every time.
    gui::ChooseValueWindow* editWindow();
    // Stores the checked types when they differ from the set read last.
    void editWindowConfirmed();
    // Resets every object whose set is not its default, in one change.
    void resetToDefault(const IsDefault& isDefault, const ResetToDefault& reset);
    // The first object's set as 4-byte little-endian codes.
    void saveValue(adt::MemoryBuffer& out) const;
    // Restores a set saved by saveValue; a size that is not a multiple of 4
    // fails the check "in.Size() % sizeof(int) == 0" and changes nothing.
    void deserializeValue(const adt::MemoryBuffer& in);
    // Writes the set into every inspected object, in one change; nothing
    // when the editor is read-only or disabled.
    void setValue(NodeTypeSet set);

    const NodeTypeSet& selected() const { return _selected; }
    bool allSelected() const { return _allSelected; }
    const adt::LongString& valueText() const { return _valueText; }
    bool hasValue() const { return _hasValue; }
    bool disabled() const { return _disabled; }
    bool readOnly() const { return _readOnly; }
    void setReadOnly(bool on) { _readOnly = on; }

private:
    Getter _getter;
    Setter _setter;
    adt::Array<void*, 1> _objects;
    PropertyChangeListener* _listener = nullptr;
    adt::LongString _valueText;
    bool _hasValue = false;
    bool _disabled = false;
    bool _readOnly = false;
    adt::UniquePtr<gui::ChooseValueWindow> _chooser;
    NodeTypeSet _selected;
    bool _allSelected = true;
};

}  // namespace core
