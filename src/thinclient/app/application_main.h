// The program's spine: the entry with the outermost error handler, start-up
// (identity, ini file, stored settings, options, SDL and the toolkit, the
// window), the main loop until the window closes, and the shut-down in a
// fixed order.
#pragma once

#include "adt/adt_thread.h"

namespace app {

// The entry: runs applicationMain inside the outermost handler; 1 after an
// error that escaped it (shown in one "ORVO" box).
int programMain(int argc, char** argv);
// Start-up, main loop and shut-down. The unit-test result, 1 when start-up
// failed, else the application exit code.
int applicationMain(int argc, char** argv);

// Start-up steps 1 to 4: the executable's path and what follows from it,
// and the SEC start line.
void setUpProgramIdentity();
// "Запуск приложения" / "Завершение приложения" with the quoted path.
void logProcessStart();
void logProcessEnd();

// The configuration storage the start-up settings ask for: local files
// with --local-config, else the server's.
void createProgramConfigurationStorage();

// The background threads, stopped and detached at shut-down.
adt::GenericTaskList& backgroundTasks();

}  // namespace app
