// Activation links and hand-over messages from arbitrary bytes. A text that
// parses must read back from its own text form with the same host, port
// and query; the receiving end must refuse damaged messages quietly.
#include <cstdint>
#include <cstdlib>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "tools/activation.h"
#include "tools/activation_host.h"
#include "tools/activation_url.h"

namespace {

// A main window that never opens anything: a link that were accepted would
// only wait in the queue.
class FuzzActivationHost : public tools::ActivationHost {
public:
    bool hasMainWindow() override { return true; }
    bool isOpeningTopForms() override { return true; }
    void runNode(const RunNodeRequest&) override {}
    void raiseMainWindow() override {}
    void setStartupRunRequest(RunNodeRequest&&) override {}
    void applyStartupLogin(const tools::ActivationLogin&) override {}
    adt::LongString windowClassName() override { return adt::LongString(); }
    void exitProcess(int) override { std::abort(); }
};

bool sameQuery(const tools::ActivationURL& a, const tools::ActivationURL& b) {
    if (a.query.count() != b.query.count()) return false;
    for (size_t i = 0; i < a.query.count(); ++i)
        if (!(a.query[i].name == b.query[i].name) || !(a.query[i].value == b.query[i].value)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    static FuzzActivationHost host;
    tools::setActivationHost(&host);

    const adt::LongString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    tools::ActivationURL link;
    if (link.parse(text)) {
        tools::ActivationURL again;
        if (!again.parse(link.toText())) std::abort();
        if (!(again.host == link.host) || again.port != link.port || !sameQuery(again, link)) std::abort();
        tools::ActivationSettings settings;
        tools::ActivationRedirect target;
        link.resolve(settings, target);
        tools::activationTargetHash(target.host, target.agent);
    }
    tools::receiveHandOverMessage(data, static_cast<uint32_t>(size));
    adt::MemoryBuffer message;
    tools::writeHandOverMessage(text, text, message);
    tools::receiveHandOverMessage(message.Data(), message.Size());
    tools::resetActivation();
    return 0;
}
