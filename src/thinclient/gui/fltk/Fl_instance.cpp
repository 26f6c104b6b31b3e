// The instance hand-over: a second start with a node to open hands it to a
// running instance of the same server, program and port; a link activated
// elsewhere is handed to the instance it names. The records are tagged
// streams; each travels as one message of the instance channel and gets a
// one-byte answer.
#include <SDL2/SDL.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "adt/adt_exception.h"
#include "adt/adt_hash.h"
#include "adt/adt_log.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "gui/fltk/Fl_instance_records.h"
#include "gui/fltk/Fl_platform_state.h"

namespace {

// Socket names carry the digest as eight hex digits.
const char kInstanceNameDigits[] = "0123456789abcdef";

}  // namespace

std::string fl_executable_path() {
    char* resolved = realpath("/proc/self/exe", nullptr);
    std::string path = resolved ? resolved : "";
    std::free(resolved);
    return path;
}

std::string fl_instance_name(const std::string& window_class, const std::string& server,
                             const std::string& executable, int httpPort) {
    std::string key = server;
    key += '\n';
    key += executable;
    key += '\n';
    key += std::to_string(httpPort);
    uint32_t digest = adt::HashBytes(key.data(), key.size());
    std::string name = window_class + ".";
    for (int shift = 28; shift >= 0; shift -= 4) name += kInstanceNameDigits[(digest >> shift) & 0xF];
    return name;
}

Fl_Handover_Kind fl_handover_kind(const void* data, size_t size) {
    if (size < 3 || size > UINT32_MAX || !adt::IsTaggedMessage(data, uint32_t(size)))
        return Fl_Handover_Kind::Unknown;
    switch (static_cast<const uint8_t*>(data)[2]) {
    case kHandoverServerTag:
        return Fl_Handover_Kind::Start;
    case kHandoverIdentityTag:
        return Fl_Handover_Kind::Link;
    default:
        return Fl_Handover_Kind::Unknown;
    }
}

std::string fl_start_record(const std::string& server, double node, const std::string& executable, int httpPort) {
    adt::MemoryBuffer buffer;
    {
        adt::TaggedBufferWriter w(buffer);
        w.PutTag(kHandoverMarkTag);
        w.PutString(kHandoverServerTag, adt::LongString(server.c_str()));
        if (node != 0) w.PutDouble(kHandoverNodeTag, node);
        w.PutString(kHandoverExecutableTag, adt::LongString(executable.c_str()));
        if (httpPort) w.PutInt32(kHandoverHttpPortTag, httpPort);
        w.Flush();
    }
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

bool fl_read_start_record(const void* data, size_t size, Fl_Start_Record& out) {
    if (size > UINT32_MAX || !adt::IsTaggedMessage(data, uint32_t(size))) return false;
    try {
        adt::TaggedBufferReader r(data, uint32_t(size));
        while (uint8_t tag = r.NextTag()) {
            adt::LongString text;
            switch (tag) {
            case kHandoverServerTag:
                r.GetString(text);
                out.server = text.c_str();
                break;
            case kHandoverExecutableTag:
                r.GetString(text);
                out.executable = text.c_str();
                break;
            case kHandoverHttpPortTag:
                out.httpPort = r.GetInt32();
                break;
            case kHandoverNodeTag: {
                double v = 0;
                r.GetRaw8(&v);
                out.node = v;
                break;
            }
            default:
                r.SkipTag();
                break;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string fl_link_record(const std::string& identity, const std::string& url) {
    adt::MemoryBuffer buffer;
    {
        adt::TaggedBufferWriter w(buffer);
        w.PutTag(kHandoverMarkTag);
        w.PutString(kHandoverIdentityTag, adt::LongString(identity.c_str()));
        w.PutString(kHandoverUrlTag, adt::LongString(url.c_str()));
        w.Flush();
    }
    return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size());
}

bool fl_read_link_record(const void* data, size_t size, std::string& identity, std::string& url) {
    if (size > UINT32_MAX || !adt::IsTaggedMessage(data, uint32_t(size))) return false;
    try {
        adt::TaggedBufferReader r(data, uint32_t(size));
        while (uint8_t tag = r.NextTag()) {
            adt::LongString text;
            if (tag == kHandoverIdentityTag || tag == kHandoverUrlTag) {
                r.GetString(text);
                (tag == kHandoverIdentityTag ? identity : url) = text.c_str();
            } else {
                r.SkipTag();
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Fl::send_to_instances(const void* data, size_t size, const char* instance_name) {
    const adt::LongString folder = platform::instanceSocketFolder();
    if (folder.IsEmpty() || !instance_name || !platform::isUsableInstanceName(folder.c_str(), instance_name) ||
        size > platform::kInstanceMessageLimit)
        return false;
    uint8_t answer = kHandoverNotMine;
    const platform::InstanceOffer offer = platform::offerToInstance(folder.c_str(), instance_name, data, uint32_t(size),
                                                                    answer, platform::kInstanceTimeoutMs);
    switch (offer) {
    case platform::InstanceOffer::Answered:
        return answer != kHandoverNotMine;
    case platform::InstanceOffer::NoInstance:
        return false;
    default:
        // The channel logged the cause; the number says which offer result.
        adt::WriteLog(adt::LogDebug, ("Not redirecting, GetLastError : " + std::to_string(int(offer))).c_str());
        return false;
    }
}

bool Fl::redirect_to_running_instance() {
    const Fl_Gui_Options& o = gui_options;
    if (o.goto_node == 0) return false;
    const std::string executable = fl_executable_path();
    const std::string record = fl_start_record(o.server_address, o.goto_node, executable, o.http_port);
    const std::string name = fl_instance_name(o.window_class, o.server_address, executable, o.http_port);
    return send_to_instances(record.data(), record.size(), name.c_str());
}

bool Fl::listen_for_instances() {
    Fl_Platform_State& p = fl_platform();
    if (p.channel.isBound()) return true;
    const adt::LongString folder = platform::instanceSocketFolder();
    const Fl_Gui_Options& o = gui_options;
    const std::string name = fl_instance_name(o.window_class, o.server_address, fl_executable_path(), o.http_port);
    if (folder.IsEmpty() || !platform::isUsableInstanceName(folder.c_str(), name.c_str())) {
        adt::WriteLog(adt::LogWarning, "Instance hand-over unavailable: no private runtime folder");
        return false;
    }
    const platform::InstanceChannel::Bind bound = p.channel.bind(folder.c_str(), name.c_str());
    // Taken: another instance of the same server and program answers the
    // later starts; this one runs on without.
    return bound == platform::InstanceChannel::Bind::Bound;
}

void Fl::raise_window() {
    SDL_Window* w = fl_platform().window;
    if (!w) return;
    if (window_placement.style == 2)
        SDL_MaximizeWindow(w);
    else
        SDL_RestoreWindow(w);
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
}

uint8_t Fl::handle_instance_message(const void* data, size_t size) {
    switch (fl_handover_kind(data, size)) {
    case Fl_Handover_Kind::Start: {
        Fl_Start_Record r;
        if (!fl_read_start_record(data, size, r)) return kHandoverNotMine;
        const Fl_Gui_Options& o = gui_options;
        if (r.server != o.server_address || r.executable != fl_executable_path() || r.httpPort != o.http_port)
            return kHandoverNotMine;
        if (r.node != 0 && Fl_Gui_Hooks::goto_node) Fl_Gui_Hooks::goto_node(r.node);
        raise_window();
        return o.open_by_link ? kHandoverTakenStop : kHandoverTaken;
    }
    case Fl_Handover_Kind::Link: {
        std::string identity, url;
        if (!fl_read_link_record(data, size, identity, url)) return kHandoverNotMine;
        if (!Fl_Gui_Hooks::accept_url || !Fl_Gui_Hooks::accept_url(identity.c_str(), url.c_str()))
            return kHandoverNotMine;
        raise_window();
        return kHandoverRaised;
    }
    default:
        return kHandoverNotMine;
    }
}

void Fl::serve_instances() {
    Fl_Platform_State& p = fl_platform();
    if (!p.channel.isBound()) return;
    p.channel.poll([](const uint8_t* data, uint32_t size) -> uint8_t {
        try {
            return handle_instance_message(data, size);
        } catch (const std::exception& e) {
            adt::StringBuffer text;
            adt::AppendExceptionText(e, text);
            adt::WriteLog(adt::LogErrorLevel, text.c_str());
        } catch (...) {
            adt::WriteLog(adt::LogErrorLevel, "Error in WndProc: Unknown Error. ");
        }
        return kHandoverNotMine;
    });
}
