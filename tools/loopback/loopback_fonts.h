// The loopback server's fonts request (code 557): tag 2 names a file in
// Windows-1251 ("fonts.ini", the server's font configuration, or a font
// file); the answer is tag 3 with the file's bytes, or tag 1 with an error
// text. Files and faults are the test's; every request is recorded.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

class FontServer {
public:
    // How a file is answered.
    enum Fault {
        Serve,      // tag 3 with the bytes
        Empty,      // tag 3 without bytes
        ErrorText,  // tag 1 with the fault's text
        Silence,    // no answer at all
        Failure,    // the request fails
    };

    // Answers code 557 on the service.
    void install(LoopbackService& service);

    // A file under its UTF-8 name (the request carries it in Windows-1251).
    void addFile(const std::string& name, std::vector<uint8_t> bytes);
    void setFault(const std::string& name, Fault fault, const std::string& text = "");
    // The names asked for, in UTF-8, in order; "?" stands for a byte that
    // is no Russian letter or ASCII.
    std::vector<std::string> requested() const;

    // The Windows-1251 bytes of a UTF-8 name (Russian letters and ASCII;
    // other characters become "?").
    static std::string cp1251(const std::string& utf8);
    static std::string utf8(const std::string& cp1251);

private:
    Reply answer(const RequestItem& request);

    mutable std::mutex _lock;
    std::map<std::string, std::vector<uint8_t>> _files;  // by Windows-1251 name
    std::map<std::string, std::pair<Fault, std::string>> _faults;
    std::vector<std::string> _requested;
};

void installFonts(LoopbackService& service, FontServer& server);

}  // namespace loopback
