// What the notification window tests share: a model filled in code, the
// fixed clock, the openers recorded, and a window around the panel that
// records what the panel asks of its popup.
#pragma once

#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/local_clock.h"
#include "dialog_test_util.h"
#include "notify_test_util.h"
#include "syswin/notify_model.h"
#include "syswin/notify_openers.h"
#include "syswin/notify_panel.h"
#include "syswin/notify_panel_owner.h"

namespace notifytest {

// 2023-03-15 (day 45000) at the given hour and minute.
inline adt::DateTime clockAt(int hour, int minute, int second = 0) {
    return adt::DateTime(45000.0 + (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

inline notify::TopicPtr addTopic(notify::Notifications& model, double id, const char* caption,
                                 double listIcon = notify::kDefaultTopicListIcon) {
    notify::TopicPtr topic(new notify::Topic());
    topic->setId(id);
    topic->setCaption(caption);
    topic->setListIcon(listIcon);
    model.topics().add(topic);
    return topic;
}

inline notify::NotifyPtr addNotify(const notify::TopicPtr& topic, const char* key, const char* text,
                                   int32_t state = notify::NotifyNew, adt::DateTime received = clockAt(9, 15)) {
    notify::NotifyPtr n(new notify::Notify());
    n->setKey(key);
    n->setText(text);
    n->setState(state);
    n->setReceived(received);
    n->setIcon(notify::kDefaultNotifyIcon);
    topic->addNotify(n);
    return n;
}

// The openers and the node lookup of executing, recorded.
struct OpenersScope {
    static inline std::vector<std::pair<double, int32_t>> nodes;
    static inline std::vector<std::string> objects;
    static inline int32_t describeState = 0;
    static inline int describeCalls = 0;
    static inline bool objectRetry = false;
    OpenersScope() {
        nodes.clear();
        objects.clear();
        describeState = 0;
        describeCalls = 0;
        objectRetry = false;
        notify::NotifyOpeners::openNode = [](double id, int32_t mode) { nodes.push_back({id, mode}); };
        notify::NotifyOpeners::openObject = [](const core::NodeInfo& node, const adt::LongString& name,
                                               const adt::MemoryBuffer& params, bool noReuse,
                                               const adt::LongString& key) {
            objects.push_back(std::to_string(int(node.id)) + " " + name.c_str() + " " +
                              std::to_string(params.Size()) + (noReuse ? " new" : " reuse") + " [" + key.c_str() +
                              "]");
            return objectRetry;
        };
        notify::NotifyOpeners::describeNode = [](double id, core::NodeInfo& out) {
            ++describeCalls;
            if (describeState == 0) {
                out.id = id;
                out.type = 11;
            }
            return describeState;
        };
    }
    ~OpenersScope() {
        notify::NotifyOpeners::openNode = nullptr;
        notify::NotifyOpeners::openObject = nullptr;
        notify::NotifyOpeners::describeNode = nullptr;
    }
};

// A plain in-app window that holds the panel and records the popup calls.
class RecordingOwnerWindow : public gui::Window, public gui::NotifyPanelOwner {
public:
    explicit RecordingOwnerWindow(notify::Notifications& model) : gui::Window(adt::LongString("Оповещения"), 0x224) {
        panel = new gui::NotifyPanel(&model);
        panel->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
        add(panel);
        resize(20, 20, 420, 300);
    }
    void updateCounts() override { ++counts; }
    void updateToolbar() override { ++toolbars; }
    void showReceived(const adt::LongString& text) override { received = text.c_str(); }
    void hideReceived() override { received = "<hidden>"; }
    void refresh() override {
        panel->rebuildLines();
        ++refreshes;
    }
    void runPostponeCommand(int command) override { postponed.push_back(command); }
    void closeWithResult(int result) override { closed.push_back(result); }

    gui::NotifyPanel* panel = nullptr;
    int counts = 0, toolbars = 0, refreshes = 0;
    std::string received;
    std::vector<int> postponed, closed;
};

// The panel's lines as "level text [count] last" text, one per line, and
// "-" for hidden ones.
inline std::string panelLinesText(const gui::NotifyPanel& panel) {
    std::string out;
    for (const gui::NotifyLine& l : panel.lines()) {
        out += std::to_string(l.level) + " " + (l.topic ? l.topic->caption().c_str() : l.notify->text().c_str());
        if (l.level == 1) out += " " + std::to_string(l.count);
        if (l.isLast) out += " last";
        if (l.row < 0) out += " -";
        out += "\n";
    }
    return out;
}

inline int panelKey(gui::NotifyPanel& panel, int key, const char* text = "", int state = 0) {
    guitest::setKey(key, text, state);
    return panel.handle(FL_KEYBOARD);
}

}  // namespace notifytest
