// The help of the -? option: the usage table of the command line, and the
// table of the theme settings file with -? theme.ini.
#pragma once

#include <cstdio>

#include "common/ini_file.h"

namespace app {

// "Синтаксис: ", the program's file name and every option row with its
// description, to out.
void printUsage(std::FILE* out, const char* executablePath);
// Every section of the table ("[name] //caption") and its keys with their
// types and descriptions.
void printThemeSettings(std::FILE* out, const common::IniSection* first, const common::IniSection* end);

// The theme settings table; the theme subsystem installs it (empty until
// then).
void setThemeSettingsTable(const common::IniSection* first, const common::IniSection* end);
void themeSettingsTable(const common::IniSection*& first, const common::IniSection*& end);

}  // namespace app
