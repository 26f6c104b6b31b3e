// The progress window of the client's self-update: three stages with a
// mark before each, the percentage done and "Отмена". The update process
// sees it only as a ClientUpdateDisplay, so the launch panel can put a
// display of its own in its place through the factory. UI thread only.
#pragma once

#include "gui/gui_button.h"
#include "gui/gui_window.h"

namespace core {

// What every update progress display answers, besides being a window.
class ClientUpdateDisplay : public gui::Window {
public:
    // Stages of the update: 1 receiving, 2 unpacking, 3 setting up, 4 done.
    static constexpr int kStageCount = 3;

    explicit ClientUpdateDisplay(const adt::LongString& caption)
        : gui::Window(caption, CLOSE_BUTTON | CENTERED | SIZE_TO_CONTENT) {}
    ~ClientUpdateDisplay() override = default;

    virtual void setStage(int stage) = 0;
    virtual void setProgress(int percent) = 0;
};

// The standard display: stage captions with check-box marks and the
// percentage, drawn by the window itself.
class ClientUpdateDialog : public ClientUpdateDisplay {
public:
    // Marks of the stages.
    enum Mark : int { MARK_PENDING = 0, MARK_DONE = 1, MARK_CURRENT = 2 };

    ClientUpdateDialog();
    ~ClientUpdateDialog() override;

    void setStage(int stage) override;
    void setProgress(int percent) override;

    int stage() const { return _stage; }
    int percent() const { return _percent; }
    int mark(int index) const { return _marks[index]; }
    gui::Button& cancelButton() { return *_cancel; }

    int handle(int event) override;
    void calcSize(int& w, int& h) override;

protected:
    void draw() override;

private:
    int _percent = 0;
    int _stage = 0;
    int _marks[kStageCount] = {};
    gui::Button* _cancel = nullptr;
};

// The captions of the three stages, built once.
const adt::LongString& clientUpdateStageCaption(int index);

// Makes the display the update process shows; null gives back the
// standard dialog.
using ClientUpdateDisplayFactory = ClientUpdateDisplay* (*)();
void setClientUpdateDisplayFactory(ClientUpdateDisplayFactory factory);
ClientUpdateDisplayFactory clientUpdateDisplayFactory();
// The installed factory's display, or a new ClientUpdateDialog. The caller
// owns it and shows it modal.
ClientUpdateDisplay* createClientUpdateDisplay();

}  // namespace core
