#include "syswin/launch_item.h"

#include <cstring>

namespace gui {

namespace {

bool sameLaunchText(const adt::LongString& a, const adt::LongString& b) {
    return a.Length() == b.Length() &&
           std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.Length())) == 0;
}

// A text read from the record replaces the stored one only when it differs.
void readLaunchText(adt::TaggedReader& reader, adt::LongString& field) {
    adt::LongString text;
    reader.GetString(text);
    if (!sameLaunchText(text, field)) field = text;
}

}  // namespace

void LaunchItem::setText(adt::LongString& field, const adt::LongString& text) {
    if (sameLaunchText(field, text)) return;
    field = text;
    _flags |= FlagModified;
}

void LaunchItem::setFlag(uint8_t bit, bool on) {
    if (((_flags & bit) != 0) == on) return;
    _flags = static_cast<uint8_t>(on ? (_flags | bit) : (_flags & ~bit));
    _flags |= FlagModified;
}

void LaunchItem::setIcon(const adt::MemoryBuffer& bytes) {
    if (bytes == _icon) return;
    _icon.Assign(bytes.Data(), bytes.Size());
    _flags |= FlagModified;
}

void LaunchItem::read(adt::TaggedReader& reader) {
    _flags = 0;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case TagServer:
                readLaunchText(reader, _server);
                break;
            case TagAgent:
                readLaunchText(reader, _agent);
                break;
            case TagUserName:
                readLaunchText(reader, _userName);
                break;
            case TagAuthorizedKey:
                readLaunchText(reader, _authorizedKey);
                break;
            case TagTitle:
                readLaunchText(reader, _title);
                break;
            case TagIcon: {
                adt::MemoryBuffer bytes;
                reader.GetBuffer(bytes);
                if (!(bytes == _icon)) _icon = std::move(bytes);
                break;
            }
            case TagShowLoginWindow:
                _flags |= FlagShowLoginWindow;
                reader.SkipTag();
                break;
            case TagDomainAuthentication:
                _flags |= FlagDomainAuthentication;
                reader.SkipTag();
                break;
            case TagUserNames: {
                adt::LongString name;
                reader.GetString(name);
                _userNames.add(name);
                break;
            }
            default:
                reader.SkipTag();
                break;
        }
    }
}

void LaunchItem::write(adt::TaggedWriter& writer) const {
    writer.PutStringIfNotEmpty(TagServer, _server);
    writer.PutStringIfNotEmpty(TagAgent, _agent);
    if (!domainAuthentication()) writer.PutStringIfNotEmpty(TagUserName, _userName);
    writer.PutStringIfNotEmpty(TagAuthorizedKey, _authorizedKey);
    if (showLoginWindow()) writer.PutTag(TagShowLoginWindow);
    writer.PutStringIfNotEmpty(TagTitle, _title);
    if (domainAuthentication()) writer.PutTag(TagDomainAuthentication);
    if (_icon.Size() > 0) writer.PutBuffer(TagIcon, _icon);
    for (const adt::LongString& name : _userNames) writer.PutString(TagUserNames, name);
}

}  // namespace gui
