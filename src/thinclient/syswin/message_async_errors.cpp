// The one "Ошибки" window that gathers failures of background work, frame
// by frame, until the user closes it.
#include "core/pending_error_text.h"
#include "syswin/message_dialogs.h"

namespace gui {

namespace {

constexpr int kAsyncErrorWidth = 600;
constexpr int kAsyncErrorHeight = 300;

// A window for the process's life; closing it only hides it and empties it.
class AsyncErrorWindow : public Window {
public:
    AsyncErrorWindow() : Window("Ошибки", CLOSE_BUTTON | RESIZABLE | CENTERED | STRICT_PLACEMENT) {
        setPadding(10, 10);
        resize(x(), y(), kAsyncErrorWidth, kAsyncErrorHeight);
        _view = new Memo();
        _view->type(FL_MULTILINE_OUTPUT);
        _view->box(FL_NO_BOX);
        _view->color(color());
        _view->textsize(FL_NORMAL_SIZE + 1);
        if (auto* a = dynamic_cast<Alignable*>(_view)) a->setWidgetAlign(WIDGET_ALIGN_CLIENT);
        for (int edge = 0; edge < 4; ++edge) _view->margin(edge, 1);
        add(_view);
        closedCallback().bind(this, closed);
    }
    ~AsyncErrorWindow() override = default;

    Memo& view() { return *_view; }

    // Appends a batch on a new line and shows the window on top.
    void append(const adt::LongString& batch) {
        adt::LongString text(_view->value());
        if (!text.IsEmpty()) text += "\n";
        text += batch;
        _view->copy_value(text.c_str(), text.Length());
        if (Fl_Group* parent = this->parent()) parent->remove(*this);
        showIn(nullptr);
    }

private:
    static int closed(core::Callback* binding) {
        auto* window = binding->receiverAs<AsyncErrorWindow>();
        if (!window) return 0;
        window->hide();
        if (Fl_Group* parent = window->parent()) parent->remove(*window);
        window->_view->setValueAndNotify("");
        return 0;
    }

    Memo* _view = nullptr;
};

AsyncErrorWindow*& asyncErrorInstance() {
    static AsyncErrorWindow* window = nullptr;
    return window;
}

}  // namespace

void showAsyncErrors() {
    AsyncErrorWindow*& window = asyncErrorInstance();
    if (!window) window = new AsyncErrorWindow();
    adt::LongString& pending = core::pendingErrorText();
    const adt::LongString batch = normalizedLineBreaks(pending.c_str());
    pending.Clear();
    if (batch.IsEmpty()) return;
    window->append(batch);
}

Window* asyncErrorWindow() {
    return asyncErrorInstance();
}

Memo* asyncErrorView() {
    AsyncErrorWindow* window = asyncErrorInstance();
    return window ? &window->view() : nullptr;
}

}  // namespace gui
