// The self-update's progress window: stage marks, sizing from the stage
// captions and drawing of the marks, captions and percentage.
#include "syswin/client_update_dialog.h"

#include <algorithm>
#include <cstdio>

#include "gui/fltk/fl_draw.h"
#include "gui/style_check.h"

namespace core {

namespace {

// Marks of the stages for the stages 0 to 4 (other stages change nothing).
constexpr int kStageMarks[5][ClientUpdateDisplay::kStageCount] = {
    {0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, 1, 2}, {1, 1, 1}};

ClientUpdateDisplayFactory& updateStateFactory() {
    static ClientUpdateDisplayFactory factory = nullptr;
    return factory;
}

}  // namespace

const adt::LongString& clientUpdateStageCaption(int index) {
    static const adt::LongString captions[ClientUpdateDisplay::kStageCount] = {
        adt::LongString("Получение данных с сервера"), adt::LongString("Распаковка файлов"),
        adt::LongString("Настройка")};
    return captions[std::clamp(index, 0, ClientUpdateDisplay::kStageCount - 1)];
}

ClientUpdateDialog::ClientUpdateDialog() : ClientUpdateDisplay("Запуск ПО") {
    _cancel = new gui::Button("Отмена");
    _cancel->callback(gui::Window::endTopModal, reinterpret_cast<void*>(intptr_t(gui::Window::kResultCancel)));
    add(_cancel);
    resizeToPreferred();
}

ClientUpdateDialog::~ClientUpdateDialog() = default;

void ClientUpdateDialog::setStage(int stage) {
    _stage = stage;
    if (stage < 0 || stage > 4) return;
    for (int i = 0; i < kStageCount; ++i) _marks[i] = kStageMarks[stage][i];
    if (stage == 3) _percent = 95;
    if (stage == 4) _percent = 100;
    redraw();
    layout_damage(FL_LAYOUT_ALL);
}

void ClientUpdateDialog::setProgress(int percent) {
    _percent = percent;
    redraw();
}

void ClientUpdateDialog::calcSize(int& w, int& h) {
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    const int L = fl_height();
    const int NW = nonClientWidth(), NH = nonClientHeight();
    int widest = 0;
    for (int i = 0; i < kStageCount; ++i)
        widest = std::max(widest, int(fl_width(clientUpdateStageCaption(i).c_str())));
    const int M = std::max(widest, _cancel->w() + 60);
    w = NW + 60 + M * 3 / 2 + 32;
    h = _cancel->h() + NH + 4 * L + 40;
    _cancel->resize(x() + w - _cancel->w() - NW, y() + h - NH / 2 - _cancel->h() + 5, _cancel->w(), _cancel->h());
}

int ClientUpdateDialog::handle(int event) {
    // Escape does not stop an update: only the button and the close button do.
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape) return 0;
    return ClientUpdateDisplay::handle(event);
}

void ClientUpdateDialog::draw() {
    ClientUpdateDisplay::draw();
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    const int L = fl_height();
    const int X = x() + clientLeft() + 30;
    const int Y = y() + clientTop() + 5;
    const gui::CheckboxStyle& style = gui::CheckboxStyle::instance();
    for (int k = 1; k <= kStageCount; ++k) {
        uint32_t flags = gui::RadioButtonStyle::kCheckActive;
        if (_marks[k - 1] == MARK_DONE) flags |= gui::RadioButtonStyle::kCheckOn;
        if (_marks[k - 1] == MARK_CURRENT) flags |= gui::RadioButtonStyle::kCheckMixed;
        style.draw(X, Y + k * L - style._boxSize + 2, flags);
        fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
        fl_color(FL_BLACK);
        fl_draw(clientUpdateStageCaption(k - 1).c_str(), X + 30, Y + k * L);
    }
    char percent[16];
    std::snprintf(percent, sizeof percent, "%d%%", _percent);
    fl_color(FL_BLACK);
    fl_draw(percent, X + 30, Y + 4 * L + 5);
}

void setClientUpdateDisplayFactory(ClientUpdateDisplayFactory factory) {
    updateStateFactory() = factory;
}

ClientUpdateDisplayFactory clientUpdateDisplayFactory() {
    return updateStateFactory();
}

ClientUpdateDisplay* createClientUpdateDisplay() {
    if (ClientUpdateDisplayFactory factory = updateStateFactory())
        if (ClientUpdateDisplay* state = factory()) return state;
    return new ClientUpdateDialog();
}

}  // namespace core
