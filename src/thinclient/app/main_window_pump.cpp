// The shell's half-second message pump: the notification centre's step,
// the message exchange's queue, and one instant message of the server per
// run, whose notification batches (tag 13) go to the notification centre.
#include <cstring>

#include "adt/adt_tagged.h"
#include "app/main_window.h"
#include "gui/fltk/Fl.h"
#include "net/server_connection.h"

namespace app {

namespace {

constexpr uint8_t kNotificationTag = 13;

// The payload opens with a tag-13 item (short or long head).
bool opensWithNotifications(const uint8_t* data, size_t size) {
    if (size < 2) return false;
    if (data[0] == kNotificationTag) return true;
    return size >= 6 && data[0] == adt::TAG_LONG && data[1] == kNotificationTag;
}

void deliverNotificationBatches(const uint8_t* data, size_t size) {
    adt::TaggedBufferReader reader(data, uint32_t(size));
    try {
        while (uint8_t tag = reader.NextTag()) {
            if (tag != kNotificationTag) {
                reader.SkipTag();
                continue;
            }
            adt::MemoryBuffer item;
            reader.GetBuffer(item);
            if (MainWindowHooks::addNotifications) MainWindowHooks::addNotifications(item.Data(), item.Size());
            if (MainWindowHooks::saveNotifications) MainWindowHooks::saveNotifications();
        }
    } catch (const adt::TaggedReaderException&) {
        // A damaged tail: the batches before it were delivered.
    }
}

}  // namespace

void MainWindow::messagePumpTick(void* data) {
    MainWindow* w = MainWindow::instance();
    if (!w || w != data) return;
    w->runMessagePump();
}

void MainWindow::runMessagePump() {
    Fl::add_timeout(kPumpPeriod, &MainWindow::messagePumpTick, this);
    if (MainWindowHooks::notificationsTick) MainWindowHooks::notificationsTick();
    if (MainWindowHooks::deliverExchangeMessages) MainWindowHooks::deliverExchangeMessages();
    net::ServerConnection* c = net::ServerConnection::current();
    if (!c) return;
    // One message a run: a burst spreads over several runs.
    net::ImMessage* message = c->takeMessage();
    if (!message) return;
    const uint8_t* bytes = message->data.Data();
    const size_t size = message->data.Size();
    if (MainWindowHooks::exchangeInstantMessage) MainWindowHooks::exchangeInstantMessage(bytes, size);
    if (opensWithNotifications(bytes, size)) deliverNotificationBatches(bytes, size);
    delete message;
}

}  // namespace app
