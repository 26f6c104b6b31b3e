// Settings texts of section headers ("[name]") and key = value lines: a
// tokenizer, and the applying of a text to a static table of typed
// parameters.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace common {

enum IniParamType : int32_t {
    IniInteger = 0,
    IniBoolean = 1,
    IniColour = 2,  // RRGGBB, stored as 0xRRGGBB00
    IniText = 3,
    IniRawText = 4,  // the value with its comment part
};

// A key of a section; a null target accepts the key and stores nothing.
struct IniParam {
    const char* name;
    int32_t type;
    int32_t* number;
    uint32_t* colour;
    adt::LongString* text;
    const char* caption;
};

struct IniSection {
    const char* name;
    const IniParam* first;
    const IniParam* end;
    const char* caption;
};

class IniReader {
public:
    enum Token : int { End = 0, UnclosedSection = 1, Section = 2, KeyValue = 3 };

    IniReader() = default;
    explicit IniReader(const adt::LongString& text, char separator = '=', bool slashComments = false);

    // Reads a whole file as the text; a file that cannot be read gives an
    // empty text. Only into a reader without text.
    bool LoadFile(const char* path);

    // The next meaningful line as a Token.
    int Next();
    // Applies every line to the table: -3 at the end of the text, -2 at a
    // section header without "]".
    int Apply(const IniSection* first, const IniSection* end);

    const adt::LongString& SectionName() const { return _section; }
    const adt::LongString& Key() const { return _key; }
    const adt::LongString& Value() const { return _value; }
    // The value including the comment part, trimmed.
    adt::StringView RawValue() const { return _rawValue; }
    adt::StringView Comment() const { return adt::StringView(_comment, _commentLength); }
    int LineNumber() const { return _lineNumber; }

private:
    // One line: its content without the comment, the comment, and where
    // the line ends.
    void readLine(adt::StringView& content, const char*& lineEnd);
    void applyValue(const IniParam& param);

    adt::LongString _content;
    int _position = 0;
    int _lineNumber = 0;
    char _separator = '=';
    bool _slashComments = false;
    const char* _comment = nullptr;
    int _commentLength = 0;
    adt::LongString _section;
    adt::LongString _key;
    adt::LongString _value;
    adt::StringView _rawValue;
};

using IniFile = IniReader;

// Hexadecimal digits after leading blanks and one "#", shifted left by 8.
uint32_t parseColor(const char* value);

// IniReader(text, '=').Apply(first, end).
int applyIniFile(const adt::LongString& text, const IniSection* first, const IniSection* end);

}  // namespace common

namespace adt {
using IniTextReader = common::IniReader;
}  // namespace adt
