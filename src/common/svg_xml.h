// The XML of SVG texts as a stream of elements: start tags with their
// decoded attributes, end tags and text, checked for the errors that make a
// text unreadable, which are thrown with their line and column.
#pragma once

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"
#include "common/svg_syntax.h"

namespace svg {

// One attribute of a start tag, its value with the entities decoded.
struct XmlAttribute {
    StringView name;
    adt::LongString value;
    const char* at;  // where the value starts in the text
};

// What the reader hands its elements to.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(StringView name, const adt::Array<XmlAttribute>& attributes,
                              const char* at) = 0;
    virtual void endElement(StringView name) = 0;
    virtual void text(StringView content) = 0;
};

// Reads a whole text into a handler; run throws adt::Exception "SVG: line
// L, column C: ..." at the first error.
class XmlReader {
public:
    XmlReader(StringView text, XmlHandler& handler)
        : _begin(text.begin()), _p(text.begin()), _end(text.end()), _handler(handler) {}

    void run();
    [[noreturn]] void fail(const char* at, const char* message) const;

private:
    void startTag();
    void endTag();
    void skipPast(const char* terminator, const char* message);
    StringView name();
    adt::LongString decode(const char* b, const char* e);

    const char* _begin;
    const char* _p;
    const char* _end;
    XmlHandler& _handler;
    adt::Array<StringView> _open;
    adt::Array<const char*> _openAt;
    bool _rootSeen = false;
};

}  // namespace svg
