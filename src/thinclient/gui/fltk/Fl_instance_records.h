// The records two instances exchange over the instance channel: a start
// handed over and a link handed over. Both are tagged streams opened by the
// empty item 150; the item after it tells them apart (1, the server, for a
// start; 51, the identity, for a link). The tags are a contract with every
// other copy of the program. The holder answers each with one byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum : uint8_t {
    // Empty item that opens every record.
    kHandoverMarkTag = 150,
    // Start records.
    kHandoverServerTag = 1,
    kHandoverExecutableTag = 5,
    kHandoverHttpPortTag = 6,
    kHandoverNodeTag = 7,
    // Link records.
    kHandoverIdentityTag = 51,
    kHandoverUrlTag = 52,
};

// The holder's one-byte answers.
// What a record is, from its first items.
enum class Fl_Handover_Kind : int { Unknown = 0, Start = 1, Link = 2 };
Fl_Handover_Kind fl_handover_kind(const void* data, size_t size);

enum : uint8_t {
    // Not for this instance: the sender starts on its own.
    kHandoverNotMine = 0,
    // Taken; the sender ends.
    kHandoverTaken = 1,
    // Taken by an instance started from a link: the sender stops trying
    // others too.
    kHandoverTakenStop = 2,
    // A link taken and the window raised.
    kHandoverRaised = 3,
};

// A start handed over: the server and program of the sender, its HTTP port
// (0 when none) and the node to open (0 when none).
struct Fl_Start_Record {
    std::string server;
    std::string executable;
    int httpPort = 0;
    double node = 0;
};

std::string fl_start_record(const std::string& server, double node, const std::string& executable, int httpPort);
// False for bytes that are not a well-formed start record.
bool fl_read_start_record(const void* data, size_t size, Fl_Start_Record& out);
std::string fl_link_record(const std::string& identity, const std::string& url);
// False for bytes that are not a well-formed link record.
bool fl_read_link_record(const void* data, size_t size, std::string& identity, std::string& url);

// The name this instance is reached by: the window class with a digest of
// the server, program and HTTP port, so that instances of different servers
// each hold a name of their own.
std::string fl_instance_name(const std::string& window_class, const std::string& server,
                             const std::string& executable, int httpPort);
// This program's path with every link resolved, as a second start of it
// reports it.
std::string fl_executable_path();
