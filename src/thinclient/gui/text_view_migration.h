// What takes over file data imported for an edit control: the image
// control's text view and the forms' edit line control.
#pragma once

#include <cstdint>

namespace gui {

// Receives imported bytes: the importer asks for a buffer, fills it and
// reports how much it wrote.
class EditMigrationOwner {
public:
    virtual ~EditMigrationOwner() = default;
    // A buffer of at least size bytes (it only grows); its bytes.
    virtual uint8_t* prepareImportBuffer(uint32_t size) = 0;
    // Takes the first size bytes of the buffer over; fileName is the path
    // they came from (may be null).
    virtual void importDone(uint32_t size, const char* fileName) = 0;
};

}  // namespace gui
