// Font export: every font file loaded in this run written into a document
// that embeds them, and the report of the fonts that could not be found
// (they were drawn with substitutes and so are not in the export).
#include "adt/adt_conv.h"
#include "gui/font_descriptors.h"
#include "gui/font_loaders.h"

namespace FontFileType {

namespace {

WaitTaskLines* waitTaskLines = nullptr;

const char* styleWord(uint8_t style) {
    switch (style & (Bold | Italic)) {
    case Bold: return "Bold";
    case Italic: return "Italic";
    case Bold | Italic: return "ItalicBold";
    default: return "Regular";
    }
}

// The face name of the first description whose file is this one.
bool faceNameOf(const adt::LongString& fileName, adt::LongString& faceName) {
    for (int i = 0, n = descCount(); i < n; ++i) {
        const Desc* d = descAt(i);
        if (!(fileNamePart(d->file) == fileName)) continue;
        adt::StringBuffer text;
        text.Append(d->name).Append('-').Append(styleWord(d->style));
        faceName = adt::LongString(text);
        return true;
    }
    return false;
}

}  // namespace

void exportFontFiles(adt::TaggedWriter& writer) {
    for (const LoaderRef& loader : loadersInOrder()) {
        if (!loader->done || !loader->ok || loader->content.Size() == 0) continue;
        writer.PutAnsiString(2, loader->name);
        writer.PutBuffer(3, loader->content);
        adt::LongString faceName;
        if (faceNameOf(loader->name, faceName)) writer.PutAnsiString(4, faceName);
    }
    writer.Flush();
    fontsExported = true;
}

void setWaitTaskLines(WaitTaskLines* lines) {
    waitTaskLines = lines;
}

WaitTaskLines* installedWaitTaskLines() {
    return waitTaskLines;
}

void reportMissingFonts() {
    const adt::Array<MissingFont>& missing = missingFonts();
    if (!waitTaskLines || !fontsExported || missing.isEmpty()) return;
    if (waitTaskLines->hasCurrentTask()) {
        waitTaskLines->addLine("Не удалось экспортировать ряд шрифтов. Необходимо установить их в систему.");
        for (const MissingFont& m : missing) {
            const char* suffix;
            switch (m.style) {
            case 0: suffix = ""; break;
            case Bold: suffix = " (жирный)"; break;
            case Italic: suffix = " (курсив)"; break;
            case Bold | Italic: suffix = " (жирный курсив)"; break;
            default: continue;
            }
            adt::StringBuffer line;
            line.Append("Шрифт: ").Append(m.name).Append(suffix);
            waitTaskLines->addLine(adt::LongString(line));
        }
    }
    fontsExported = false;
}

}  // namespace FontFileType
