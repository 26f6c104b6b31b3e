#include "syswin/node_type_set_editor.h"

#include <cstring>
#include <utility>

#include "adt/adt_assert.h"
#include "core/core_consts.h"
#include "core/icon_sizes.h"
#include "core/node_types.h"
#include "gui/global_image_list.h"
#include "syswin/value_chooser.h"

namespace core {

namespace {

// An icon is drawn only while more than this is left of the cell after it.
constexpr int kMinIconRoom = 2;

bool containsCode(const NodeTypeSet& set, int32_t code) {
    for (int32_t c : set)
        if (c == code) return true;
    return false;
}

bool sameSet(const NodeTypeSet& a, const NodeTypeSet& b) {
    if (a.count() != b.count()) return false;
    for (uint32_t i = 0; i < a.count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Opens and closes one change notification of the listener.
class ChangeScope {
public:
    ChangeScope(PropertyChangeListener* listener, const adt::LongString& valueText)
        : _listener(listener), _valueText(valueText) {
        if (_listener) _listener->propertyChangeBegin();
    }
    ~ChangeScope() {
        if (_listener) _listener->propertyChangeEnd(_valueText);
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    PropertyChangeListener* _listener;
    const adt::LongString& _valueText;
};

}  // namespace

adt::Array<NodeTypeSetIcon, 1> nodeTypeSetIcons(const NodeTypeSet& set, int x, int y, int w, int h,
                                                int sizeClass) {
    adt::Array<NodeTypeSetIcon, 1> icons;
    const int size = iconSizePixels(sizeClass);
    const int top = y + (h - size) / 2;
    int left = w;
    for (int32_t code : set) {
        const NodeTypeDescriptor* row = findNodeType(code);
        if (!row) continue;
        icons.add(NodeTypeSetIcon{row->defaultImageId, x, top});
        if (left - size < kMinIconRoom) break;
        x += size;
        left -= size;
    }
    return icons;
}

PENodeTypeSet::PENodeTypeSet(Getter getter, Setter setter)
    : _getter(std::move(getter)), _setter(std::move(setter)) {
    // The selectable list is built once per process, on first use.
    (void)selectableNodeTypes();
}

PENodeTypeSet::~PENodeTypeSet() = default;

void PENodeTypeSet::attach(const adt::Array<void*, 1>& objects, PropertyChangeListener* listener,
                           bool alwaysEnabled) {
    _objects = objects;
    _listener = listener;
    _disabled = !_setter && !alwaysEnabled;
    _readOnly = !_setter;
}

void PENodeTypeSet::refresh() {
    _selected.clear();
    _valueText = adt::LongString();
    if (_objects.count() != 1 || !_getter) {
        _disabled = true;
        _hasValue = false;
        return;
    }
    _selected = _getter(_objects[0]);
    _hasValue = true;
    if (!_selected.isEmpty() && _selected.count() != selectableNodeTypes().count()) {
        _allSelected = false;
    } else {
        _allSelected = true;
        _valueText = getString(String::All);
    }
}

bool PENodeTypeSet::drawValue(int x, int y, int w, int h, int sizeClass) {
    if (!_valueText.IsEmpty() || !_hasValue) return false;
    for (const NodeTypeSetIcon& icon : nodeTypeSetIcons(_selected, x, y, w, h, sizeClass))
        gui::drawImageListIcon(icon.imageId, sizeClass, icon.x, icon.y, _disabled);
    return true;
}

gui::ChooseValueWindow* PENodeTypeSet::editWindow() {
    if (!_chooser)
        _chooser = new gui::ChooseValueWindow(adt::LongString("Выбор набора типов узлов"), kChooserWidth,
                                              kChooserHeight, kChooserFlags);
    adt::Array<gui::ChooseValue> items;
    for (const NodeTypeDescriptor* row : selectableNodeTypes()) {
        gui::ChooseValue item;
        item.marked = _allSelected || containsCode(_selected, row->code);
        item.text = adt::LongString(row->caption);
        item.id = double(row->code);
        item.image = row->defaultImageId;
        items.add(item);
    }
    _chooser->setValues(items, false);
    return _chooser.get();
}

void PENodeTypeSet::editWindowConfirmed() {
    if (!_chooser) return;
    adt::Array<double> checked;
    _chooser->grid().collectChecked(checked, false);
    NodeTypeSet chosen;
    // Table order, whatever order the chooser answers in; codes the list
    // does not offer cannot come back.
    for (const NodeTypeDescriptor* row : selectableNodeTypes())
        if (checked.indexOf(double(row->code)) >= 0) chosen.add(row->code);
    if (sameSet(chosen, _selected)) return;
    setValue(std::move(chosen));
}

void PENodeTypeSet::resetToDefault(const IsDefault& isDefault, const ResetToDefault& reset) {
    if (!reset) return;
    ChangeScope change(_listener, _valueText);
    for (void* object : _objects)
        if (!isDefault || !isDefault(object)) reset(object);
}

void PENodeTypeSet::saveValue(adt::MemoryBuffer& out) const {
    if (_objects.isEmpty() || !_getter) return;
    const NodeTypeSet set = _getter(_objects[0]);
    for (int32_t code : set) {
        uint8_t bytes[4];
        const uint32_t value = uint32_t(code);
        for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
        out.Append(bytes, sizeof bytes);
    }
}

void PENodeTypeSet::deserializeValue(const adt::MemoryBuffer& in) {
    ADT_ASSERT_TEXT(in.Size() % sizeof(int32_t) == 0, "in.Size() % sizeof(int) == 0");
    NodeTypeSet set;
    const uint8_t* p = in.Data();
    for (uint32_t i = 0; i + 4 <= in.Size(); i += 4) {
        const uint32_t value =
            uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 3]) << 24;
        set.add(int32_t(value));
    }
    setValue(std::move(set));
}

void PENodeTypeSet::setValue(NodeTypeSet set) {
    if (_readOnly || _disabled || !_setter) return;
    ChangeScope change(_listener, _valueText);
    for (void* object : _objects) _setter(object, set);
    // The cell follows the value it now holds.
    refresh();
}

}  // namespace core
