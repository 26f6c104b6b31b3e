#include "gui/inplace_edit_services.h"

#include "tools/spell.h"

namespace gui {

namespace {

// A request through the server's spelling service.
class ServerSpellSuggestionRequest : public SpellSuggestionRequest {
public:
    void start(const adt::LongString& word) override {
        _receiver = std::make_unique<spell::SuggestReceiver>(word);
        // A failure leaves the list empty; the editor shows no error box.
        _receiver->setQuiet(true);
        _receiver->request();
    }
    bool pending() override {
        adt::Array<adt::LongString> ignored;
        return _receiver && _receiver->getSuggestions(ignored);
    }
    void read(adt::Array<adt::LongString>& out) override {
        out.clear();
        if (_receiver) _receiver->getSuggestions(out);
    }

private:
    std::unique_ptr<spell::SuggestReceiver> _receiver;
};

SpellSuggestionFactory g_inplaceSuggestionFactory = nullptr;
SelectSymbolWindowFactory g_inplaceSymbolFactory = nullptr;

}  // namespace

void setSpellSuggestionFactory(SpellSuggestionFactory factory) { g_inplaceSuggestionFactory = factory; }

std::unique_ptr<SpellSuggestionRequest> makeSpellSuggestionRequest() {
    if (g_inplaceSuggestionFactory) return g_inplaceSuggestionFactory();
    return std::make_unique<ServerSpellSuggestionRequest>();
}

void setSelectSymbolWindowFactory(SelectSymbolWindowFactory factory) { g_inplaceSymbolFactory = factory; }

SelectSymbolWindowFactory selectSymbolWindowFactory() { return g_inplaceSymbolFactory; }

}  // namespace gui
