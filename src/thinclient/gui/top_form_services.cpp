#include "gui/top_form_services.h"

namespace gui {

namespace {

TopFormHost* s_topFormHost = nullptr;

}  // namespace

TopFormHost* topFormHost() { return s_topFormHost; }
void setTopFormHost(TopFormHost* host) { s_topFormHost = host; }

}  // namespace gui
