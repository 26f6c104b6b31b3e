#include "syswin/wait_window_font_lines.h"

#include <algorithm>
#include <vector>

#include "gui/font_loaders.h"
#include "gui/wait_tasks.h"
#include "syswin/wait_window.h"

namespace gui {

namespace {

// The wait windows that exist, oldest first.
std::vector<WaitWindow*>& existingWaitWindows() {
    static std::vector<WaitWindow*> windows;
    return windows;
}

// The report's view of the newest wait window's current task.
class WaitWindowFontLines : public FontFileType::WaitTaskLines {
public:
    bool hasCurrentTask() override { return bool(currentTask()); }
    void addLine(const adt::LongString& line) override {
        if (adt::SharedPtr<core::Task> task = currentTask()) task->appendLog(line.c_str());
    }

private:
    static adt::SharedPtr<core::Task> currentTask() {
        const std::vector<WaitWindow*>& windows = existingWaitWindows();
        if (windows.empty()) return nullptr;
        WWTasks& tasks = windows.back()->listener()->owner->tasks();
        return tasks.count() > 0 ? tasks.current() : nullptr;
    }
};

WaitWindowFontLines& waitWindowFontLines() {
    static WaitWindowFontLines lines;
    return lines;
}

}  // namespace

void waitWindowLinesOpened(WaitWindow& window) {
    existingWaitWindows().push_back(&window);
    FontFileType::setWaitTaskLines(&waitWindowFontLines());
}

void waitWindowLinesClosed(WaitWindow& window) {
    std::vector<WaitWindow*>& windows = existingWaitWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), &window), windows.end());
    if (windows.empty() && FontFileType::installedWaitTaskLines() == &waitWindowFontLines())
        FontFileType::setWaitTaskLines(nullptr);
}

}  // namespace gui
