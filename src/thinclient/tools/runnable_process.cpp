#include "tools/runnable_process.h"

#include "adt/adt_exception.h"
#include "tools/not_implemented.h"

namespace tools {

RunnableProcess& RunnableProcess::addArgument(const adt::LongString& text) {
    _arguments.add(text);
    return *this;
}

void RunnableProcess::addFileArgument(const adt::LongString&) {
    raiseNotImplemented();
}

RunnableProcess& RunnableProcess::addEnvironmentVariable(const adt::LongString& text) {
    _environment.add(text);
    return *this;
}

void RunnableProcess::run() {
    ADT_CHECK(_process == nullptr);
    _process = launchClientProcess(_application, _arguments, _environment);
}

core::AsyncBool RunnableProcess::wait(int32_t milliseconds) {
    if (!_process) return core::AsyncBool::False;
    return _process->waitAsync(static_cast<uint32_t>(milliseconds));
}

void RunnableProcess::terminate() {
    if (_process) _process->terminate();
}

bool RunnableProcess::isRunning() {
    return _process && _process->isRunning();
}

int32_t RunnableProcess::resultCode() {
    if (!_process) throw adt::Exception("process was not launched");
    return _process->exitCode();
}

adt::LongString RunnableProcess::consoleOutput() {
    ADT_CHECK(_process != nullptr);
    return readPipeText(_process->errorPipe());
}

adt::LongString RunnableProcess::consoleError() {
    ADT_CHECK(_process != nullptr);
    return readPipeText(_process->outputPipe());
}

}  // namespace tools
