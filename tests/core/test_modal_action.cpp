// Modal actions: the open list, the current action and durations.
#include <catch2/catch.hpp>

#include "core/modal_action.h"
#include "test_request_util.h"

namespace {

class Holder : public core::ModalActionHolder {
public:
    bool isCurrentAllowed() override { return allowed; }
    bool allowed = true;
};

}  // namespace

TEST_CASE("The current modal action is the last begun, or none", "[modal_action]") {
    reqtest::RequestEnv env;
    Holder older, newer;
    adt::SharedPtr<core::ModalAction> a(new core::ModalAction(&older));
    adt::SharedPtr<core::ModalAction> b(new core::ModalAction(&newer));
    CHECK(b->serial == a->serial + 1);
    CHECK_FALSE(core::ModalAction::current());
    a->begin();
    b->begin();
    CHECK(core::ModalAction::openCount() == 2);
    CHECK(core::ModalAction::current() == b);
    newer.allowed = false;
    CHECK_FALSE(core::ModalAction::current());  // never the older one
    newer.allowed = true;
    a->begin();  // begun again: moved to the end
    CHECK(core::ModalAction::openCount() == 2);
    CHECK(core::ModalAction::current() == a);
    a->finish();
    a->finish();
    CHECK(core::ModalAction::openCount() == 1);
    CHECK(core::ModalAction::current() == b);
    adt::SharedPtr<core::ModalAction> orphan(new core::ModalAction(nullptr));
    orphan->begin();
    CHECK_FALSE(core::ModalAction::current());
    orphan->finish();
    b->finish();
    CHECK(core::ModalAction::openCount() == 0);
}

TEST_CASE("Durations grow while running and stay after the end", "[modal_action]") {
    reqtest::RequestEnv env;
    Holder holder;
    adt::SharedPtr<core::ModalAction> a(new core::ModalAction(&holder));
    CHECK(a->duration() == 0);
    a->begin();
    reqtest::g_now += 150;
    CHECK(a->duration() == 150);
    reqtest::g_now += 100;
    a->end();
    reqtest::g_now += 500;
    a->end();
    CHECK(a->duration() == 250);
    CHECK(a->state == core::ModalAction::Ended);
    CHECK(core::ModalAction::current() == a);  // ended, still open until finished
    a->finish();
}

TEST_CASE("A holder's release with notification finishes the action", "[modal_action]") {
    reqtest::RequestEnv env;
    Holder holder;
    auto* raw = new core::ModalAction(&holder);
    adt::OwnedPtr<core::ModalAction> owner(raw);
    raw->begin();
    CHECK(core::ModalAction::openCount() == 1);
    owner.reset();  // the list held the other reference: the action ends here
    CHECK(core::ModalAction::openCount() == 0);
}
