// The command line: short options (one letter after one dash, the value in
// the same argument), long options (two dashes, a name, "=" and a value for
// some), plain launch arguments and activation links, the profile
// pre-scan, the "arguments:" log line and the ini file beside the program.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "app/startup_settings.h"

namespace app {

// What an option asks of start-up beyond the settings it changed.
enum class OptionAction : int32_t {
    None = 0,
    Usage,           // -?
    ThemeUsage,      // -? theme.ini
    RunUnitTests,    // --run-unit-tests
    KelsConvert,     // --kels-convert
    Install,         // --install
    GenDesktop,      // --gen-desktop
    RegProtocol,     // --reg-orvo-protocol
    RegProtocolForced,
    GuiTestTick,  // --test=: arm the GUI-test tick
};

// Handles "-<letter><value>"; -? is the caller's.
void parseShortOption(const char* argument);
// Handles the text after the two dashes; options that match nothing are
// ignored.
OptionAction parseLongOption(const char* option);

// The run options; true when the option set the request.
bool matchRunNodeOption(uint8_t newNode, const char* option);
bool matchRunActivateFuncOption(const char* option);
// "name=value" (further "=" signs dropped from the value); windowkey sets
// the window key, other names become launch arguments.
void addLaunchArgument(const char* text);

// Offered every plain argument: true when it is an activation link, which
// the reader has taken (the argument loop then ends).
using ActivationLinkReader = bool (*)(const char* argument);
void setActivationLinkReader(ActivationLinkReader reader);
// The standard reader: an "orvo://" link is handed to a running client of
// its server or opened.
bool readActivationLinkArgument(const char* argument);

// Where the argument loop stopped and what it asks for.
struct ArgumentLoopResult {
    OptionAction action = OptionAction::None;
    // The index of the argument that asked for the action.
    int index = 0;
    // --test= was given: the GUI-test tick is to be armed.
    bool guiTestTick = false;
};
// Walks every argument (the first is the program path), records each for a
// restart and applies it. Stops at the first option that ends the process.
ArgumentLoopResult parseArguments(int argc, char** argv);

// The profile named by the first "--profile=" argument; "default" when
// there is none, and also when that one is empty.
adt::LongString scanProfileName(int argc, char** argv);

// "arguments:" and every argument after a blank, secrets without their
// values (-x alone, "--jwt=", "--hsession=").
adt::LongString argumentsLogLine(int argc, char** argv);
// The argument as kept for a restart: the same secrets dropped.
adt::LongString argumentWithoutSecret(const char* argument);

// Start-up step 17: the port after a colon of the server address.
void applyServerAddressPort();
// Start-up step 19: whether the user must log in interactively.
void decideInteractiveLogin();
// Batch mode switches the new-version check off; without it (batch mode,
// --updated) this process never updates the client.
void applyNewVersionCheck();

// Reads the ini file at path and applies it; a missing file is skipped, a
// file that exists but cannot be read raises adt::SystemException.
void readIniSettings(const adt::LongString& path);
// The ini file beside the program: its folder, "/", and the executable's
// name without its extension followed by ".ini"; /etc/orvo-re/ holds it
// when the program's folder has none.
adt::LongString iniFilePath();

}  // namespace app
