// The web browsers installed for the user, and the opening of links with
// the desktop's default handler or with one browser named by the user. A
// browser is a desktop entry (Type=Application) that handles
// "x-scheme-handler/http"; its display name is the entry's Name, its
// command line the entry's Exec. Entries are found under the
// "applications" folder of each XDG data folder, a user's entry hiding a
// system one of the same desktop-file id.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

class WebBrowser {
public:
    WebBrowser() = default;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // Refreshes the lists and returns a copy of the names, ordered by
    // desktop-file id. With commands, a browser whose entry has no Exec line
    // is logged ("Shell command line isn't found.") and left out.
    adt::Array<adt::LongString> listBrowsers(bool withCommands);
    // Opens a link: an empty browser name hands it to the desktop's default
    // handler; otherwise the first browser of exactly that name with a
    // command line starts with the link as one argument, and an unknown
    // name does nothing. Only a link that begins with a scheme is opened.
    void open(const adt::LongString& link, const adt::LongString& browserName);

    // Filled by the last listing with commands, entry i for name i.
    const adt::Array<adt::LongString>& commands() const { return _commands; }

private:
    adt::Array<adt::LongString> _names;
    adt::Array<adt::LongString> _commands;
    // What the field codes of a command line stand for.
    adt::Array<adt::LongString> _icons;
    adt::Array<adt::LongString> _entryFiles;
};

// A link that names its scheme ("http:", "mailto:" ...). Anything else (a
// bare path, a text that starts with "-" and would read as an option) is
// never handed to a program.
bool hasLinkScheme(const adt::LongString& link);

// The process-wide instance, made on first use.
WebBrowser& webBrowser();
// Opens a link with the default handler, its host name in ASCII form.
void openUrl(const adt::LongString& link);

}  // namespace core
