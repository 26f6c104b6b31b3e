// The start screen's windows of the client self-update: the question
// whether to update to the version the server offers, and the progress
// window. The main window installs their makers into the update process.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/client_version.h"
#include "gui/gui_button.h"
#include "gui/gui_group.h"
#include "gui/gui_label.h"
#include "gui/image_widget.h"
#include "gui/style_button.h"
#include "gui/style_panel.h"
#include "syswin/client_update_dialog.h"

namespace gui {

// The update question's content: picture, the notice, the question and
// the two buttons.
class ConfirmUpdateGroup : public Group {
public:
    static constexpr const char* kNotice = "На сервере найдена новая версия клиента";
    static constexpr const char* kUpdateCaption = "Обновить";
    static constexpr const char* kLaterCaption = "Позже";
    static constexpr int kMarginX = 20;
    static constexpr int kMarginY = 15;

    // secondCaption null or empty: "Позже".
    ConfirmUpdateGroup(const core::ClientVersion& ownVersion, const core::ClientVersion& offeredVersion,
                       const char* secondCaption);
    ~ConfirmUpdateGroup() override;

    // "Обновить текущую версию <own> на <offered>?"
    static adt::LongString questionText(const core::ClientVersion& ownVersion,
                                        const core::ClientVersion& offeredVersion);

    const adt::LongString& question() const { return _question; }
    Label& questionLabel() { return _questionLabel; }
    Button& updateButton() { return _update; }
    Button& secondButton() { return _second; }

    void layout() override;

private:
    static void onUpdateClick(Fl_Widget*, void* group);
    static void onSecondClick(Fl_Widget*, void* group);

    adt::LongString _question;
    Image _picture;
    Label _noticeLabel;
    Label _questionLabel;
    Button _update;
    Button _second;
    adt::SharedPtr<LabelStyle> _labelStyle;
    adt::SharedPtr<ButtonStyle> _buttonStyle;
};

// The update question window: 340 x 425 with one ConfirmUpdateGroup.
class ConfirmUpdateWindow : public Window {
public:
    static constexpr int kWidth = 340;
    static constexpr int kHeight = 425;

    ConfirmUpdateWindow(const core::ClientVersion& ownVersion, const core::ClientVersion& offeredVersion,
                        const char* secondCaption);
    ~ConfirmUpdateWindow() override;

    ConfirmUpdateGroup& group() { return _group; }

    void calcSize(int& w, int& h) override;
    void layout() override;
    void show() override;
    int handle(int event) override;

private:
    ConfirmUpdateGroup _group;
};

// The update's progress: picture, "Обновление клиента...", the percent
// and "Отмена".
class UpdateStateWindowV6 : public core::ClientUpdateDisplay {
public:
    static constexpr const char* kTitle = "Обновление клиента...";

    UpdateStateWindowV6();
    ~UpdateStateWindowV6() override;

    // The stage changes nothing shown.
    void setStage(int) override {}
    // The label shows the number and "%".
    void setProgress(int percent) override;

    const adt::LongString& progressText() const { return _progressText; }
    Label& progressLabel() { return _progressLabel; }
    Button& cancelButton() { return _cancel; }

    void calcSize(int& w, int& h) override;
    void layout() override;
    void show() override;
    int handle(int event) override;

private:
    static void onCancelClick(Fl_Widget*, void* window);

    adt::LongString _progressText;
    Image _picture;
    Label _titleLabel;
    Label _progressLabel;
    Button _cancel;
    adt::SharedPtr<LabelStyle> _labelStyle;
    adt::SharedPtr<ButtonStyle> _buttonStyle;
};

// The makers the main window installs into the update process; both give
// the window the launch accent window style.
adt::UniquePtr<UpdateStateWindowV6> makeLaunchUpdateStateWindow();
// The versions: this program's and the one the connection service says
// the server offers. secondCaption null: "Позже".
adt::UniquePtr<ConfirmUpdateWindow> makeLaunchUpdateQuestion(const char* secondCaption);
// The progress window in the form the update dialog's factory hook takes.
core::ClientUpdateDisplay* createLaunchUpdateState();

}  // namespace gui
