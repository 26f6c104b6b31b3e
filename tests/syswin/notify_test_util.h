// What the notification tests share: item bytes of topic streams, the
// model's button state restored after each test, and a recording popup.
#pragma once

#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "syswin/notify_centre.h"
#include "syswin/notify_popup.h"
#include "test_helpers.h"

namespace notifytest {

using Bytes = std::vector<uint8_t>;

inline Bytes ascii(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline Bytes f64(double v) {
    return leBytes<double>(v);
}
inline Bytes i32(int32_t v) {
    return leBytes<int32_t>(v);
}
inline adt::MemoryBuffer bufferOf(const Bytes& b) {
    adt::MemoryBuffer m;
    m.Assign(b.data(), uint32_t(b.size()));
    return m;
}
inline Bytes bytesOf(const adt::MemoryBuffer& m) {
    return Bytes(m.Data(), m.Data() + m.Size());
}

// A notification record of a batch: start, key, text, and what else.
inline Bytes batchNotify(const std::string& key, const std::string& text,
                         std::initializer_list<Bytes> more = {}) {
    Bytes b = joinBytes({tagItem(1), tagItem(2, ascii(key)), tagItem(3, ascii(text))});
    for (const Bytes& m : more) b.insert(b.end(), m.begin(), m.end());
    return b;
}
// A topic record: id, caption, then the items given (tag-5 items wrap
// notification records with notifies()).
inline Bytes topicRecord(double id, std::initializer_list<Bytes> items) {
    Bytes b = joinBytes({tagItem(1, f64(id)), tagItem(2, ascii("T"))});
    for (const Bytes& i : items) b.insert(b.end(), i.begin(), i.end());
    return b;
}
inline Bytes notifies(const Bytes& records) {
    return tagItem(5, records);
}

// The centre's shared state (alert, icon, unread count, button, the popup
// maker) emptied for a test and put back afterwards.
struct NotifyCentreScope {
    NotifyCentreScope() : probe(nullptr) {
        alert = probe.alertState();
        factory = notify::Notifications::popupFactory();
        probe.setAlertState(0);
        probe.setButton(nullptr);
        notify::Notifications::setPopupFactory(nullptr);
        resetCounts();
    }
    ~NotifyCentreScope() {
        probe.setAlertState(alert);
        notify::Notifications::setPopupFactory(factory);
        probe.setButton(nullptr);
    }
    void resetCounts() {
        // count() on an empty model leaves the icon and zeroes the count.
        int t = 0, u = 0;
        unsigned n = 0;
        probe.count(t, n, u);
    }
    notify::Notifications probe;
    int32_t alert = 0;
    notify::NotifyPopupFactory factory = nullptr;
};

// A popup that records what the model asks of it.
class RecordingPopup : public notify::NotifyPopup {
public:
    static inline std::vector<RecordingPopup*> made;
    static inline std::vector<std::vector<int>> geometries;
    static notify::NotifyPopup* make(const char* caption, int x, int y, int w, int h) {
        CHECK(std::string(caption) == "Оповещения");
        geometries.push_back({x, y, w, h});
        auto* p = new RecordingPopup();
        made.push_back(p);
        return p;
    }
    ~RecordingPopup() override { std::erase(made, this); }
    bool popupVisible() const override { return visible; }
    void hidePopup() override { visible = false; }
    void showPopup() override { visible = true; }
    void refreshPopup() override { ++refreshes; }
    void popupGeometry(int& x, int& y, int& w, int& h) const override {
        x = 10;
        y = 20;
        w = 300;
        h = 400;
    }
    bool visible = false;
    int refreshes = 0;
};

}  // namespace notifytest
