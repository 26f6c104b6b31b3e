#include "platform/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "adt/adt_log.h"

namespace platform {

namespace {

// A requestor that stops taking the chunks of an INCR transfer for this
// long has gone away without telling.
constexpr uint64_t kTransferIdleMs = 10000;
// Largest selection we accept from another program.
constexpr uint64_t kMaxSelectionBytes = uint64_t(1) << 30;
// Largest property we write at once; above it INCR chunks, as large as the
// server takes in one request and never larger than this.
constexpr uint32_t kLargestChunk = 4u << 20;

uint64_t selectionNowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

Display* dpy(void* display) {
    return static_cast<Display*>(display);
}

// Xlib's default error handler ends the process. Errors on our own
// connections are expected (a requestor's window vanishes in the middle of
// a transfer) and only noted; the rest go to the handler that was there.
struct SelectionErrorTrap {
    XErrorHandler previous = nullptr;
    bool installed = false;
    Display* displays[8] = {};
    unsigned long lastBadWindow[8] = {};
};
SelectionErrorTrap g_selectionErrors;

int selectionErrorHandler(Display* display, XErrorEvent* error) {
    for (int i = 0; i < 8; ++i) {
        if (g_selectionErrors.displays[i] == display) {
            if (error->error_code == BadWindow) g_selectionErrors.lastBadWindow[i] = error->resourceid;
            return 0;
        }
    }
    return g_selectionErrors.previous ? g_selectionErrors.previous(display, error) : 0;
}

void trapSelectionErrors(Display* display) {
    if (!g_selectionErrors.installed) {
        g_selectionErrors.previous = XSetErrorHandler(&selectionErrorHandler);
        g_selectionErrors.installed = true;
    }
    for (Display*& d : g_selectionErrors.displays) {
        if (!d) {
            d = display;
            return;
        }
    }
}

void releaseSelectionErrors(Display* display) {
    for (int i = 0; i < 8; ++i) {
        if (g_selectionErrors.displays[i] == display) {
            g_selectionErrors.displays[i] = nullptr;
            g_selectionErrors.lastBadWindow[i] = 0;
        }
    }
}

unsigned long takeBadWindow(Display* display) {
    for (int i = 0; i < 8; ++i) {
        if (g_selectionErrors.displays[i] == display) {
            unsigned long w = g_selectionErrors.lastBadWindow[i];
            g_selectionErrors.lastBadWindow[i] = 0;
            return w;
        }
    }
    return 0;
}

// A property read whole; format-32 items are stored as 32-bit numbers, as
// they travel, not as the C longs Xlib hands out.
struct PropertyRead {
    bool ok = false;
    Atom type = None;
    int format = 0;
};

PropertyRead readSelectionProperty(Display* display, Window window, Atom property, bool remove,
                                   adt::MemoryBuffer& out, bool append) {
    PropertyRead r;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, remove ? True : False, AnyPropertyType,
                           &r.type, &r.format, &count, &after, &data) != Success) {
        return r;
    }
    if (!append) out.SetSize(0);
    uint64_t bytes = r.format == 32 ? uint64_t(count) * 4 : r.format == 16 ? uint64_t(count) * 2 : count;
    if (uint64_t(out.Size()) + bytes > kMaxSelectionBytes) {
        if (data) XFree(data);
        return r;
    }
    if (data && count) {
        if (r.format == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                uint32_t v = static_cast<uint32_t>(items[i]);
                out.Append(&v, 4);
            }
        } else {
            out.Append(data, static_cast<uint32_t>(bytes));
        }
    }
    if (data) XFree(data);
    r.ok = true;
    return r;
}

}  // namespace

X11Selection::X11Selection() = default;

X11Selection::~X11Selection() {
    close();
}

bool X11Selection::open(const char* displayName) {
    if (_display) return true;
    Display* display = XOpenDisplay(displayName);
    if (!display) return false;
    trapSelectionErrors(display);
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    _window = XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                            CWEventMask, &attributes);
    _display = display;
    _clipboard = atom("CLIPBOARD");
    _targetsAtom = atom("TARGETS");
    _timestampAtom = atom("TIMESTAMP");
    _multipleAtom = atom("MULTIPLE");
    _incrAtom = atom("INCR");
    _atomAtom = XA_ATOM;
    _integerAtom = XA_INTEGER;
    _receiveProperty = atom("ORVO_SELECTION");
    _timeProperty = atom("ORVO_TIMESTAMP");
    long units = XExtendedMaxRequestSize(display);
    if (units <= 0) units = XMaxRequestSize(display);
    _maxRequestBytes = static_cast<uint32_t>(std::min<long>(units, 0x3FFFFFFF / 4) * 4);
    setChunkSize(kLargestChunk);
    return true;
}

void X11Selection::close() {
    if (!_display) return;
    if (_owned) disown();
    _transfers.clear();
    _offers.clear();
    XDestroyWindow(dpy(_display), _window);
    releaseSelectionErrors(dpy(_display));
    XCloseDisplay(dpy(_display));
    _display = nullptr;
    _window = 0;
    _owned = false;
    forgetQueryState();
}

int X11Selection::connectionFd() const {
    return _display ? ConnectionNumber(dpy(_display)) : -1;
}

uint32_t X11Selection::atom(const char* name) {
    if (!_display || !name || !*name) return 0;
    return static_cast<uint32_t>(XInternAtom(dpy(_display), name, False));
}

adt::LongString X11Selection::atomName(uint32_t a) {
    if (!_display || !a) return adt::LongString();
    char* name = XGetAtomName(dpy(_display), a);
    adt::LongString text(name ? name : "");
    if (name) XFree(name);
    return text;
}

void X11Selection::setChunkSize(uint32_t bytes) {
    // Room for the request's own header.
    uint32_t limit = _maxRequestBytes > 4096 ? _maxRequestBytes - 1024 : 4096;
    _chunkSize = std::max<uint32_t>(1, std::min(bytes, limit));
}

// ----------------------------------------------------------------- owner side

uint32_t X11Selection::serverTime() {
    // An empty append to a property of our own: the server stamps the
    // PropertyNotify it sends back with its current time.
    _awaited.time = 0;
    XChangeProperty(dpy(_display), _window, _timeProperty, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    uint64_t deadline = selectionNowMs() + _timeoutMs;
    while (_awaited.time == 0) {
        if (!wait(deadline)) return CurrentTime;
    }
    return _awaited.time;
}

bool X11Selection::takeOwnership() {
    if (!_display) return false;
    _offers.clear();
    uint32_t time = serverTime();
    XSetSelectionOwner(dpy(_display), _clipboard, _window, time);
    _owned = XGetSelectionOwner(dpy(_display), _clipboard) == _window;
    _ownedSince = time;
    forgetQueryState();
    return _owned;
}

void X11Selection::offer(uint32_t target, const adt::SharedPtr<SelectionBytes>& bytes, uint32_t type) {
    if (!target || !bytes) return;
    for (Offer& o : _offers) {
        if (o.target == target) {
            o.bytes = bytes;
            o.type = type ? type : target;
            return;
        }
    }
    Offer& o = _offers.add(Offer());
    o.target = target;
    o.type = type ? type : target;
    o.bytes = bytes;
}

const X11Selection::Offer* X11Selection::findOffer(uint32_t target) const {
    for (const Offer& o : _offers)
        if (o.target == target) return &o;
    return nullptr;
}

const SelectionBytes* X11Selection::offered(uint32_t target) const {
    if (!_owned) return nullptr;
    const Offer* o = findOffer(target);
    return o ? o->bytes.get() : nullptr;
}

void X11Selection::disown() {
    if (_display && _owned && XGetSelectionOwner(dpy(_display), _clipboard) == _window)
        XSetSelectionOwner(dpy(_display), _clipboard, None, _ownedSince);
    _owned = false;
    _offers.clear();
    if (_display) XFlush(dpy(_display));
}

bool X11Selection::serve() {
    if (!_display) return false;
    Display* d = dpy(_display);
    while (XPending(d)) {
        XEvent event;
        XNextEvent(d, &event);
        dispatch(&event);
    }
    expireTransfers();
    XFlush(d);
    return busy();
}

void X11Selection::dispatch(void* e) {
    XEvent& event = *static_cast<XEvent*>(e);
    switch (event.type) {
        case SelectionRequest:
            if (event.xselectionrequest.owner == _window && event.xselectionrequest.selection == _clipboard)
                answerRequest(&event);
            break;
        case SelectionClear:
            if (event.xselectionclear.window == _window && event.xselectionclear.selection == _clipboard) {
                _owned = false;
                _offers.clear();
            }
            break;
        case SelectionNotify:
            if (event.xselection.requestor == _window && event.xselection.selection == _clipboard &&
                event.xselection.target == _awaited.target && !_awaited.notified) {
                _awaited.notified = true;
                _awaited.property = static_cast<uint32_t>(event.xselection.property);
            }
            break;
        case PropertyNotify: {
            const XPropertyEvent& p = event.xproperty;
            if (p.window == _window) {
                if (p.atom == _timeProperty) {
                    _awaited.time = static_cast<uint32_t>(p.time);
                    if (!_awaited.time) _awaited.time = 1;
                } else if (p.atom == _receiveProperty && p.state == PropertyNewValue && _awaited.incr) {
                    _awaited.chunkArrived = true;
                }
                break;
            }
            if (p.state != PropertyDelete) break;
            for (uint32_t i = 0; i < _transfers.count(); ++i) {
                Transfer& t = _transfers[i];
                if (t.requestor == p.window && t.property == p.atom) {
                    continueTransfer(t);
                    if (t.finished) {
                        unsigned long requestor = t.requestor;
                        _transfers.deleteAt(i);
                        bool more = false;
                        for (const Transfer& other : _transfers) more = more || other.requestor == requestor;
                        if (!more) XSelectInput(dpy(_display), requestor, NoEventMask);
                    }
                    break;
                }
            }
            break;
        }
        case DestroyNotify:
            dropTransfersOf(event.xdestroywindow.window);
            break;
        default:
            break;
    }
    if (unsigned long bad = takeBadWindow(dpy(_display))) dropTransfersOf(bad);
}

void X11Selection::answerRequest(void* e) {
    const XSelectionRequestEvent& r = static_cast<XEvent*>(e)->xselectionrequest;
    Display* d = dpy(_display);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    // Clients older than the conventions name no property: the target
    // serves as one.
    Atom property = r.property != None ? r.property : r.target;
    reply.xselection.property = None;
    if (_owned) {
        if (r.target == _targetsAtom) {
            adt::Array<long> list;
            list.add(long(_targetsAtom));
            list.add(long(_timestampAtom));
            for (const Offer& o : _offers) list.add(long(o.target));
            XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.count()));
            reply.xselection.property = property;
        } else if (r.target == _timestampAtom) {
            long time = long(_ownedSince);
            XChangeProperty(d, r.requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            reply.xselection.property = property;
        } else if (const Offer* o = r.target != _multipleAtom ? findOffer(r.target) : nullptr) {
            const adt::MemoryBuffer& bytes = o->bytes->bytes;
            if (bytes.Size() <= _chunkSize) {
                XChangeProperty(d, r.requestor, property, o->type, 8, PropModeReplace, bytes.Data(),
                                int(bytes.Size()));
            } else {
                // The requestor deletes the INCR property to ask for the
                // first chunk; we must hear of it before it can happen.
                XSelectInput(d, r.requestor, PropertyChangeMask | StructureNotifyMask);
                for (uint32_t i = 0; i < _transfers.count(); ++i) {
                    if (_transfers[i].requestor == r.requestor && _transfers[i].property == property) {
                        _transfers.deleteAt(i);
                        break;
                    }
                }
                Transfer& t = _transfers.add(Transfer());
                t.requestor = r.requestor;
                t.property = static_cast<uint32_t>(property);
                t.type = o->type;
                t.bytes = o->bytes;
                t.lastActivityMs = selectionNowMs();
                long size = long(bytes.Size());
                XChangeProperty(d, r.requestor, property, _incrAtom, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
            }
            reply.xselection.property = property;
        }
    }
    XSendEvent(d, r.requestor, False, NoEventMask, &reply);
}

void X11Selection::continueTransfer(Transfer& t) {
    const adt::MemoryBuffer& bytes = t.bytes->bytes;
    uint32_t n = std::min(_chunkSize, bytes.Size() - t.offset);
    XChangeProperty(dpy(_display), t.requestor, t.property, t.type, 8, PropModeReplace, bytes.Data() + t.offset,
                    int(n));
    t.offset += n;
    t.lastActivityMs = selectionNowMs();
    // The empty chunk closes the transfer.
    if (n == 0) t.finished = true;
}

void X11Selection::dropTransfersOf(unsigned long window) {
    if (!window) return;
    for (uint32_t i = _transfers.count(); i-- > 0;)
        if (_transfers[i].requestor == window) _transfers.deleteAt(i);
}

void X11Selection::expireTransfers() {
    uint64_t now = selectionNowMs();
    for (uint32_t i = _transfers.count(); i-- > 0;) {
        if (now - _transfers[i].lastActivityMs > kTransferIdleMs) {
            XSelectInput(dpy(_display), _transfers[i].requestor, NoEventMask);
            _transfers.deleteAt(i);
        }
    }
}

// ------------------------------------------------------------- requestor side

bool X11Selection::wait(uint64_t deadlineMs) {
    Display* d = dpy(_display);
    XFlush(d);
    if (XPending(d)) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            dispatch(&event);
        }
        XFlush(d);
        return true;
    }
    uint64_t now = selectionNowMs();
    if (now >= deadlineMs) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(std::min<uint64_t>(deadlineMs - now, INT_MAX)));
    if (ready <= 0) return ready < 0;  // an interrupted wait is tried again
    return true;
}

void X11Selection::forgetQueryState() {
    _targetsKnown = false;
    _targetsSnapshot.clear();
    _silentOwner = 0;
}

void X11Selection::endQuery() {
    if (_queryDepth > 0 && --_queryDepth == 0) forgetQueryState();
}

X11Selection::Outcome X11Selection::targets(adt::Array<uint32_t>& out) {
    out.clear();
    if (!_display) return Outcome::NoDisplay;
    if (_queryDepth > 0 && _targetsKnown) {
        out = _targetsSnapshot;
        return Outcome::Converted;
    }
    adt::MemoryBuffer bytes;
    Outcome outcome = convert(_targetsAtom, bytes);
    if (outcome == Outcome::Converted) {
        for (uint32_t i = 0; i + 4 <= bytes.Size(); i += 4) {
            uint32_t a;
            std::memcpy(&a, bytes.Data() + i, 4);
            if (a) out.add(a);
        }
    }
    if (_queryDepth > 0 && (outcome == Outcome::Converted || outcome == Outcome::NoOwner)) {
        _targetsSnapshot = out;
        _targetsKnown = true;
    }
    return outcome;
}

X11Selection::Outcome X11Selection::convert(uint32_t target, adt::MemoryBuffer& out) {
    out.SetSize(0);
    if (!_display) return Outcome::NoDisplay;
    Window owner = XGetSelectionOwner(dpy(_display), _clipboard);
    if (owner == None) return Outcome::NoOwner;
    if (owner == _window && _owned) {
        // Our own offer: no round trip through the server.
        if (target == _targetsAtom) {
            uint32_t list[2] = {_targetsAtom, _timestampAtom};
            out.Append(list, sizeof list);
            for (const Offer& o : _offers) out.Append(&o.target, 4);
            return Outcome::Converted;
        }
        const Offer* o = findOffer(target);
        if (!o) return Outcome::Refused;
        out.Assign(o->bytes->bytes.Data(), o->bytes->bytes.Size());
        return Outcome::Converted;
    }
    if (_queryDepth > 0 && owner == _silentOwner) return Outcome::TimedOut;
    Outcome outcome = convertFromOwner(target, out);
    if (outcome == Outcome::TimedOut) {
        _silentOwner = owner;
        adt::StringBuffer line;
        line.Append("Couldn't get clipboard data (target: ").Append(atomName(target));
        line.Append(", timeout: ").Append(_timeoutMs).Append(" ms)");
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        out.SetSize(0);
    }
    return outcome;
}

X11Selection::Outcome X11Selection::convertFromOwner(uint32_t target, adt::MemoryBuffer& out) {
    Display* d = dpy(_display);
    // Whatever an earlier, abandoned conversion left behind.
    XDeleteProperty(d, _window, _receiveProperty);
    _awaited = Awaited();
    _awaited.target = target;
    XConvertSelection(d, _clipboard, target, _receiveProperty, _window, CurrentTime);
    uint64_t deadline = selectionNowMs() + _timeoutMs;
    while (!_awaited.notified) {
        if (!wait(deadline)) return Outcome::TimedOut;
    }
    if (_awaited.property == 0) return Outcome::Refused;
    const Window window = _window;
    const Atom property = _awaited.property;
    // The data is read and the property deleted in one step; for INCR the
    // deletion asks for the first chunk.
    _awaited.incr = true;
    PropertyRead first = readSelectionProperty(d, window, property, true, out, false);
    if (!first.ok || first.type == None) {
        _awaited.incr = false;
        return Outcome::Refused;
    }
    if (first.type != _incrAtom) {
        _awaited.incr = false;
        return Outcome::Converted;
    }
    out.SetSize(0);
    for (;;) {
        deadline = selectionNowMs() + _timeoutMs;
        while (!_awaited.chunkArrived) {
            if (!wait(deadline)) {
                _awaited.incr = false;
                return Outcome::TimedOut;
            }
        }
        _awaited.chunkArrived = false;
        uint32_t before = out.Size();
        PropertyRead chunk = readSelectionProperty(d, window, property, true, out, true);
        if (!chunk.ok) {
            _awaited.incr = false;
            return Outcome::Refused;
        }
        if (out.Size() == before && chunk.type != None) break;  // the closing empty chunk
    }
    _awaited.incr = false;
    return Outcome::Converted;
}

}  // namespace platform
