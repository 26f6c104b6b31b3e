// Hand-over records as another start of the program may send them: the
// kind, both readers and the answer, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_instance_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fl_Start_Record start;
    fl_read_start_record(data, size, start);
    std::string identity, url;
    fl_read_link_record(data, size, identity, url);
    const uint8_t answer = Fl::handle_instance_message(data, size);
    if (answer != kHandoverNotMine && fl_handover_kind(data, size) == Fl_Handover_Kind::Unknown) __builtin_trap();
    return 0;
}
