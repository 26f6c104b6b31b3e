// Steps of the program's main function that must run before the first log
// line.
#pragma once

namespace adt {

// Points the log at folder (the per-user default, DefaultLogFolder(), when
// null), creating it when missing; the files are named after the
// executable without a four-character extension. Installs the main log
// file cap: 0x2000000 bytes, cut back to the last 0x800000.
void setLogBasePathAtStartup(const char* folder = nullptr);

// Hardware faults of the main thread are reported with their call stack
// before the process ends (see InstallFaultHandler).
void installExceptionTranslatorAtStartup();

}  // namespace adt
