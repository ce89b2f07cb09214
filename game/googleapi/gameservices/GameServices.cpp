/*
 * Passes sign-in and player requests to the native side by name and turns its status events into
 * listener calls. The static methods share one context, which the constructor publishes and the
 * destructor withdraws, so an object must exist before they reach the native side. A sign-in
 * outcome arrives through onStatus, not from the request.
 */
#include "game/googleapi/gameservices/GameServices.h"

#include "engine/native/StatusEvent.h"
#include "game/googleapi/gameservices/SignIn.h"

namespace quorrin {

using engine::NativeArgs;
using engine::NativeValue;

std::shared_ptr<engine::ExtensionContext>& GameServices::context() {
  static std::shared_ptr<engine::ExtensionContext> shared;
  return shared;
}

NativeValue GameServices::call(const std::string& name, const NativeArgs& args) {
  // The local copy keeps the context alive through the call, even if the object that published it
  // ends meanwhile.
  auto ctx = context();
  return ctx ? ctx->call(name, args) : NativeValue();
}

GameServices::GameServices(std::shared_ptr<engine::ExtensionContext> context,
                           std::function<void()> signInSuccessListener,
                           std::function<void()> signInFailListener)
    : context_(std::move(context)),
      signInSuccess_(std::move(signInSuccessListener)),
      signInFail_(std::move(signInFailListener)) {
  GameServices::context() = context_;
  if (context_)
    context_->addEventListener(
        engine::StatusEvent::STATUS, [this](engine::Event& e) { onStatus(e); }, this);
}

GameServices::~GameServices() {
  if (context_) context_->removeEventListenersOf(this);
  // Withdraws only its own context: with A made first and B later over a different one, destroying
  // A leaves B's in place.
  if (GameServices::context() == context_) GameServices::context().reset();
}

void GameServices::onStatus(const engine::Event& event) {
  const auto* status = engine::StatusEvent::from(event);
  if (!status) return;
  const std::string& code = status->code();
  // Copies: a function may end this object (a sign-in that tears the services down).
  if (code == SignIn::SUCCESS) {
    if (auto fn = signInSuccess_) fn();
  } else if (code == SignIn::FAIL) {
    if (auto fn = signInFail_) fn();
  } else if (code == "EVENTS_LOADED") {
    // Read when the status arrives, so the function set on Events at that moment is the one
    // called.
    if (auto fn = Events.funcEventsLoaded) fn();
  }
}

void GameServices::startGameServices() { call("startGameServices", {nullptr}); }

void GameServices::promptUserToSignInOnStartup(bool enable) { call("promptUserToSignInOnStartup", {enable}); }

void GameServices::beginUserInitiatedSignIn() { call("beginUserInitiatedSignIn", {nullptr}); }

bool GameServices::isSignedIn() { return call("isSignedIn", {nullptr}).asBool(); }

void GameServices::signOut() { call("signOut", {nullptr}); }

std::string GameServices::getPlayerId() { return call("getPlayerId", {nullptr}).asText(); }

}  // namespace quorrin
