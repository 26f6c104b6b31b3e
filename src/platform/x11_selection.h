// The CLIPBOARD selection of the X server, spoken on a connection and a
// window of our own. One copy offers many formats from one owner, which the
// toolkit's text-only clipboard cannot do; the toolkit's clipboard calls
// are therefore not used beside this one (two owners in one process would
// take the selection from each other).
//
// Owner side: after takeOwnership the offered targets are answered when
// the owner is polled (serve), which the main loop does once per pass while
// anything is owned or under way. Data larger than one request goes out in
// INCR chunks as the requestor asks for them.
//
// Requestor side: convert asks the current owner for one target and waits
// for it, INCR included, serving our own side meanwhile. A conversion gives
// up when the owner stays silent for the time-out, so a hung owner never
// freezes the program; an owner that timed out once is not asked again
// while a query scope lasts (beginQuery / endQuery).
//
// UI thread only. Atoms are X atoms (29-bit numbers), 0 being None.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace platform {

// Bytes offered under one or more targets, shared between the offer table
// and the transfers still sending them.
struct SelectionBytes : adt::RcObject {
    adt::MemoryBuffer bytes;
};

class X11Selection {
public:
    // Silence from the owner longer than this ends a conversion.
    static constexpr uint32_t kDefaultTimeoutMs = 2000;

    enum class Outcome { Converted, Refused, TimedOut, NoOwner, NoDisplay };

    X11Selection();
    ~X11Selection();
    X11Selection(const X11Selection&) = delete;
    X11Selection& operator=(const X11Selection&) = delete;

    // Opens the connection to $DISPLAY (or the given display name) and the
    // window; false when there is no X server. A second call does nothing.
    bool open(const char* displayName = nullptr);
    bool isOpen() const { return _display != nullptr; }
    void close();
    // What an event loop waits on; -1 when closed.
    int connectionFd() const;

    // XInternAtom; 0 when closed or refused.
    uint32_t atom(const char* name);
    adt::LongString atomName(uint32_t atom);

    // Owner side ---------------------------------------------------------

    // Becomes the owner with nothing offered; false when the server gave
    // the selection to nobody or someone else.
    bool takeOwnership();
    // Adds or replaces a target; type 0 sends the target itself as the
    // property type.
    void offer(uint32_t target, const adt::SharedPtr<SelectionBytes>& bytes, uint32_t type = 0);
    // Our offer while we own the selection; null otherwise.
    const SelectionBytes* offered(uint32_t target) const;
    // We took the selection and nobody took it from us since (as far as
    // the events read so far tell).
    bool owns() const { return _owned; }
    // Lets the selection go (when we own it) and forgets the offers.
    void disown();
    // Handles every queued event: requests for our targets, the chunks of
    // transfers, the loss of the selection. True while anything still
    // needs polling (we own the selection or a transfer is under way).
    bool serve();
    bool busy() const { return _owned || _transfers.count() != 0; }
    int activeTransfers() const { return static_cast<int>(_transfers.count()); }

    // Requestor side -----------------------------------------------------

    // The targets the owner offers (TARGETS); a snapshot kept while a query
    // scope is open.
    Outcome targets(adt::Array<uint32_t>& out);
    // The owner's bytes of a target, INCR transfers joined.
    Outcome convert(uint32_t target, adt::MemoryBuffer& out);
    // A scope in which the owner's target list is asked once and an owner
    // that timed out is not asked again; scopes nest.
    void beginQuery() { ++_queryDepth; }
    void endQuery();
    void setTimeoutMs(uint32_t ms) { _timeoutMs = ms; }
    uint32_t timeoutMs() const { return _timeoutMs; }
    // Largest property written at once; larger offers go out by INCR.
    uint32_t chunkSize() const { return _chunkSize; }
    void setChunkSize(uint32_t bytes);

    class Impl;

private:
    struct Offer {
        uint32_t target = 0;
        uint32_t type = 0;
        adt::SharedPtr<SelectionBytes> bytes;
    };
    struct Transfer {
        unsigned long requestor = 0;
        uint32_t property = 0;
        uint32_t type = 0;
        adt::SharedPtr<SelectionBytes> bytes;
        uint32_t offset = 0;
        uint64_t lastActivityMs = 0;
        bool finished = false;  // the closing empty chunk is written
    };
    friend class Impl;

    void dispatch(void* event);
    void answerRequest(void* event);
    void continueTransfer(Transfer& transfer);
    void dropTransfersOf(unsigned long window);
    void expireTransfers();
    bool wait(uint64_t deadlineMs);
    Outcome convertFromOwner(uint32_t target, adt::MemoryBuffer& out);
    const Offer* findOffer(uint32_t target) const;
    uint32_t serverTime();
    void forgetQueryState();

    void* _display = nullptr;
    unsigned long _window = 0;
    uint32_t _clipboard = 0;
    uint32_t _targetsAtom = 0;
    uint32_t _timestampAtom = 0;
    uint32_t _multipleAtom = 0;
    uint32_t _incrAtom = 0;
    uint32_t _atomAtom = 0;
    uint32_t _integerAtom = 0;
    uint32_t _receiveProperty = 0;
    uint32_t _timeProperty = 0;
    uint32_t _ownedSince = 0;
    bool _owned = false;
    adt::Array<Offer> _offers;
    adt::Array<Transfer> _transfers;
    uint32_t _timeoutMs = kDefaultTimeoutMs;
    uint32_t _chunkSize = 0;
    uint32_t _maxRequestBytes = 0;
    // Requestor side: the event being waited for and what came with it.
    struct Awaited {
        uint32_t target = 0;
        bool notified = false;
        uint32_t property = 0;  // 0: refused
        bool incr = false;
        bool chunkArrived = false;
        uint32_t time = 0;
    } _awaited;
    int _queryDepth = 0;
    bool _targetsKnown = false;
    adt::Array<uint32_t> _targetsSnapshot;
    unsigned long _silentOwner = 0;
};

}  // namespace platform
