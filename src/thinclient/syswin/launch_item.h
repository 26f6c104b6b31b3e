// One saved connection of the start screen and its tagged record, the unit
// the launch file stores once per connection.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace gui {

// A saved connection: server, agent, user, key, login options, caption, icon.
// Shared by the launch configuration, the tiles and the dialogs.
class LaunchItem : public adt::RcObject {
public:
    // Record tags of one item (written in the order 1, 2, 3, 4, 6, 8, 9, 5, 10).
    enum RecordTag : uint8_t {
        TagServer = 1,
        TagAgent = 2,
        TagUserName = 3,
        TagAuthorizedKey = 4,
        TagIcon = 5,
        TagShowLoginWindow = 6,
        TagTitle = 8,
        TagDomainAuthentication = 9,
        TagUserNames = 10,
    };
    enum Flag : uint8_t {
        FlagShowLoginWindow = 0x01,
        FlagDomainAuthentication = 0x02,
        FlagModified = 0x04,
    };

    LaunchItem() = default;

    adt::LongString userName() const { return _userName; }
    adt::LongString server() const { return _server; }
    adt::LongString agent() const { return _agent; }
    adt::LongString title() const { return _title; }
    adt::LongString authorizedKey() const { return _authorizedKey; }
    adt::MemoryBuffer icon() const { return _icon; }
    adt::Array<adt::LongString> userNames() const { return _userNames; }
    bool showLoginWindow() const { return (_flags & FlagShowLoginWindow) != 0; }
    bool domainAuthentication() const { return (_flags & FlagDomainAuthentication) != 0; }
    bool modified() const { return (_flags & FlagModified) != 0; }
    // The whole flag byte, as a copy of the connection takes it.
    uint8_t flags() const { return _flags; }

    // Each setter marks the item modified only when the value really changes.
    void setUserName(const adt::LongString& text) { setText(_userName, text); }
    void setServer(const adt::LongString& text) { setText(_server, text); }
    void setAgent(const adt::LongString& text) { setText(_agent, text); }
    void setTitle(const adt::LongString& text) { setText(_title, text); }
    void setAuthorizedKey(const adt::LongString& text) { setText(_authorizedKey, text); }
    void setShowLoginWindow(bool on) { setFlag(FlagShowLoginWindow, on); }
    void setDomainAuthentication(bool on) { setFlag(FlagDomainAuthentication, on); }
    void setIcon(const adt::MemoryBuffer& bytes);
    // Copies the flag byte of another item (its modified bit included).
    void setFlags(uint8_t flags) { _flags = flags; }
    // The start screen keeps the list as read; only a copy starts it empty.
    void addUserName(const adt::LongString& name) { _userNames.add(name); }

    // Takes the record's items in any order until it ends; flags start at 0
    // and nothing read marks the item modified. Unknown tags are skipped.
    void read(adt::TaggedReader& reader);
    // The record, without an end item (the caller nests it).
    void write(adt::TaggedWriter& writer) const;

private:
    void setText(adt::LongString& field, const adt::LongString& text);
    void setFlag(uint8_t bit, bool on);

    uint8_t _flags = 0;
    adt::LongString _userName;
    adt::LongString _server;
    adt::LongString _agent;
    adt::LongString _title;
    adt::LongString _authorizedKey;
    adt::MemoryBuffer _icon;
    adt::Array<adt::LongString> _userNames;
};

using LaunchItemPtr = adt::SharedPtr<LaunchItem>;

}  // namespace gui
