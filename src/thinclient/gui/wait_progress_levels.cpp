#include "gui/wait_progress_levels.h"

#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "gui/wait_tasks.h"

namespace gui {

namespace {

// The class of the tasks a server's levels are shown as.
constexpr core::TaskClass kServerLevelTaskClass = 1;

}  // namespace

WaitProgressLevels::WaitProgressLevels(WaitWindowDependencies& set, adt::SharedPtr<core::Task> base)
    : _set(set) {
    _levels.add(std::move(base));
}

WaitProgressLevels::~WaitProgressLevels() {
    closeLevels();
}

void WaitProgressLevels::apply(const uint8_t* data, size_t size) {
    _applied = true;
    adt::TaggedBufferReader reader(data, uint32_t(size));
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 1:
            case 2:
            case 3:
            case 8: {
                adt::LongString text;
                reader.GetString(text);
                core::Task& level = innermost();
                if (tag == 1) {
                    level.setCaption(text);
                } else if (tag == 2) {
                    if (_levels.count() == 1) _serverText = !text.IsEmpty();
                    level.setText(text);
                } else if (tag == 8) {
                    level.setTitle(text);
                } else {
                    level.appendLog(text.c_str());
                }
                break;
            }
            case 4:
                innermost().setMinVal(reader.GetInt32());
                break;
            case 5:
                innermost().setMaxVal(reader.GetInt32());
                break;
            case 6:
                innermost().setPosition(reader.GetInt32());
                break;
            case 11:
                reader.SkipTag();
                openLevel();
                break;
            case 12:
                reader.SkipTag();
                closeInnermost();
                break;
            default:
                break;  // 7 and the rest carry nothing the window shows
        }
    }
}

void WaitProgressLevels::openLevel() {
    // Entered above a started task, the new one is started at once and
    // listed as a row of the same window.
    _levels.add(_set.tasks().enter(0, kServerLevelTaskClass));
}

void WaitProgressLevels::closeInnermost() {
    // The request's own level stays until its wait ends.
    if (_levels.count() <= 1) return;
    adt::SharedPtr<core::Task> level = _levels[_levels.count() - 1];
    _levels.deleteAt(_levels.count() - 1);
    WWTasks& tasks = _set.tasks();
    if (tasks.count() > 1 && tasks.current().get() == level.get())
        tasks.leave();
    else
        // Work started above it keeps its place; the level only leaves the
        // window (the user's reset of the window may have taken it already).
        level->detach();
}

void WaitProgressLevels::closeLevels() {
    while (_levels.count() > 1) closeInnermost();
}

}  // namespace gui
