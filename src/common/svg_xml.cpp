#include "common/svg_xml.h"

#include <cctype>
#include <cstring>

#include "adt/adt_exception.h"

namespace svg {

void XmlReader::fail(const char* at, const char* message) const {
    int line = 1, column = 1;
    for (const char* q = _begin; q < at && q < _end; ++q) {
        if (*q == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    adt::StringBuffer b;
    b.AppendFormat("SVG: line %d, column %d: %s", line, column, message);
    throw adt::Exception(b.ToString());
}

void XmlReader::skipPast(const char* terminator, const char* message) {
    const char* start = _p;
    size_t n = std::strlen(terminator);
    for (const char* q = _p; q + n <= _end; ++q) {
        if (std::memcmp(q, terminator, n) == 0) {
            _p = q + n;
            return;
        }
    }
    fail(start, message);
}

StringView XmlReader::name() {
    const char* start = _p;
    if (_p >= _end || !isNameStart(*_p)) return StringView();
    while (_p < _end && isNameChar(*_p)) ++_p;
    return StringView(start, int(_p - start));
}

adt::LongString XmlReader::decode(const char* b, const char* e) {
    if (!std::memchr(b, '&', size_t(e - b))) return adt::LongString(b, int(e - b));
    adt::StringBuffer out;
    while (b < e) {
        if (*b != '&') {
            out.Append(*b++);
            continue;
        }
        const char* semi = static_cast<const char*>(std::memchr(b, ';', size_t(e - b)));
        StringView entity = semi ? StringView(b + 1, int(semi - b - 1)) : StringView();
        uint32_t code = 0;
        bool known = true;
        if (entity == StringView("lt")) {
            code = '<';
        } else if (entity == StringView("gt")) {
            code = '>';
        } else if (entity == StringView("amp")) {
            code = '&';
        } else if (entity == StringView("quot")) {
            code = '"';
        } else if (entity == StringView("apos")) {
            code = '\'';
        } else if (entity.Length() > 1 && entity[0] == '#') {
            bool hexForm = entity[1] == 'x' || entity[1] == 'X';
            const char* d = entity.begin() + (hexForm ? 2 : 1);
            if (d == entity.end()) known = false;
            for (; d < entity.end() && known; ++d) {
                int v = isDigit(*d)                                                  ? *d - '0'
                        : (hexForm && std::isxdigit(static_cast<unsigned char>(*d))) ? (*d | 0x20) - 'a' + 10
                                                                                     : -1;
                if (v < 0) known = false;
                code = std::min<uint32_t>(code * (hexForm ? 16 : 10) + uint32_t(v), 0x110000);
            }
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) known = false;
        } else {
            known = false;
        }
        if (!known) {
            out.Append(*b++);
            continue;
        }
        char utf8[4];
        char* endUtf8 = adt::EncodeUtf8Char(code, utf8);
        out.Append(utf8, int(endUtf8 - utf8));
        b = semi + 1;
    }
    return out.ToString();
}

void XmlReader::run() {
    while (_p < _end) {
        if (*_p != '<') {
            const char* start = _p;
            const void* lt = std::memchr(_p, '<', size_t(_end - _p));
            _p = lt ? static_cast<const char*>(lt) : _end;
            StringView content(start, int(_p - start));
            if (_open.isEmpty()) {
                if (!trimmed(content).IsEmpty()) fail(start, "text outside the root element");
            } else {
                _handler.text(content);
            }
            continue;
        }
        StringView rest(_p, int(_end - _p));
        if (rest.StartsWith("<!--")) {
            skipPast("-->", "a comment is not closed");
        } else if (rest.StartsWith("<![CDATA[")) {
            const char* start = _p + 9;
            skipPast("]]>", "a CDATA section is not closed");
            if (_open.isEmpty()) fail(start, "text outside the root element");
            _handler.text(StringView(start, int(_p - 3 - start)));
        } else if (rest.StartsWith("<?")) {
            skipPast("?>", "a processing instruction is not closed");
        } else if (rest.StartsWith("<!")) {
            // A document type declaration, with its internal subset.
            const char* start = _p;
            int depth = 0;
            for (_p += 2; _p < _end; ++_p) {
                if (*_p == '[') ++depth;
                if (*_p == ']') --depth;
                if (*_p == '>' && depth <= 0) break;
            }
            if (_p >= _end) fail(start, "a declaration is not closed");
            ++_p;
        } else if (rest.StartsWith("</")) {
            endTag();
        } else {
            startTag();
        }
    }
    if (!_open.isEmpty()) {
        adt::StringBuffer b;
        b.Append("<").Append(_open[_open.count() - 1]).Append("> is not closed");
        fail(_openAt[_openAt.count() - 1], b.c_str());
    }
    if (!_rootSeen) fail(_end, "no <svg> element");
}

void XmlReader::startTag() {
    const char* start = _p;
    ++_p;
    StringView tag = name();
    if (tag.IsEmpty()) fail(_p, "an element name expected after '<'");
    if (_open.isEmpty() && _rootSeen) fail(start, "a second root element");
    adt::Array<XmlAttribute> attributes;
    bool selfClosing = false;
    for (;;) {
        const char* beforeBlank = _p;
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p >= _end) fail(start, "a tag is not closed");
        if (*_p == '>') {
            ++_p;
            break;
        }
        if (*_p == '/') {
            if (_p + 1 < _end && _p[1] == '>') {
                _p += 2;
                selfClosing = true;
                break;
            }
            fail(_p, "'/' inside a tag");
        }
        if (_p == beforeBlank) fail(_p, "a blank expected between attributes");
        const char* nameAt = _p;
        StringView attributeName = name();
        if (attributeName.IsEmpty()) fail(nameAt, "an attribute name expected");
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p >= _end || *_p != '=') fail(_p, "'=' expected after an attribute name");
        ++_p;
        while (_p < _end && isSpace(*_p)) ++_p;
        if (_p >= _end || (*_p != '"' && *_p != '\'')) fail(_p, "an attribute value must be quoted");
        char quote = *_p++;
        const char* valueStart = _p;
        while (_p < _end && *_p != quote) {
            if (*_p == '<') fail(_p, "'<' inside an attribute value");
            ++_p;
        }
        if (_p >= _end) fail(valueStart - 1, "an attribute value is not closed");
        attributes.add(XmlAttribute{attributeName, decode(valueStart, _p), valueStart});
        ++_p;
    }
    _rootSeen = true;
    _handler.startElement(tag, attributes, start);
    if (selfClosing) {
        _handler.endElement(tag);
    } else {
        _open.add(tag);
        _openAt.add(start);
    }
}

void XmlReader::endTag() {
    const char* start = _p;
    _p += 2;
    StringView tag = name();
    while (_p < _end && isSpace(*_p)) ++_p;
    if (_p >= _end || *_p != '>') fail(start, "'>' expected at the end of a closing tag");
    ++_p;
    if (_open.isEmpty()) fail(start, "a closing tag without an open element");
    if (_open[_open.count() - 1] != tag) {
        adt::StringBuffer b;
        b.Append("</").Append(tag).Append("> does not close <").Append(_open[_open.count() - 1]).Append(">");
        fail(start, b.c_str());
    }
    _open.deleteAt(_open.count() - 1);
    _openAt.deleteAt(_openAt.count() - 1);
    _handler.endElement(tag);
}

}  // namespace svg
