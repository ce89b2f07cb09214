/*
 * Owns the extension context and the services built on it, and forwards a few device calls to it.
 * The constructor opens the context, the init methods add services one by one, and the destructor
 * ends them before the context they use. The three static pointers are shared by the whole
 * program, so a second object would replace the first one's context.
 */
#include "game/googleapi/GoogleAPI.h"

#include "game/googleapi/ads/core/Advertising.h"

namespace quorrin {

using engine::NativeValue;

std::shared_ptr<engine::ExtensionContext> GoogleAPI::context;
std::unique_ptr<GameServices> GoogleAPI::gameServices;
std::unique_ptr<Analytics> GoogleAPI::analytics;

GoogleAPI::GoogleAPI() { context = engine::ExtensionContext::create(EXTENSION_ID); }

GoogleAPI::~GoogleAPI() {
  // The ad manager came last and goes first; it still talks to the context while it ends.
  if (Advertising* ads = Advertising::getInstance()) ads->dispose();
  analytics.reset();
  gameServices.reset();
  if (context) context->dispose();
  context.reset();
}

NativeValue GoogleAPI::call(const std::string& name, const engine::NativeArgs& args) {
  // Without a context the caller gets a default NativeValue, which the public methods then convert
  // to text or a boolean.
  return context ? context->call(name, args) : NativeValue();
}

void GoogleAPI::initGameServices(std::function<void()> signInSuccessListener,
                                 std::function<void()> signInFailListener) {
  gameServices.reset();
  gameServices = std::make_unique<GameServices>(context, std::move(signInSuccessListener),
                                                std::move(signInFailListener));
}

void GoogleAPI::initAnalytics(const std::string& trackerID) {
  // The old object goes first: its destructor clears the file-wide tracker state and would
  // otherwise wipe what the new constructor has just set.
  analytics.reset();
  analytics = std::make_unique<Analytics>(trackerID);
}

void GoogleAPI::initAdvertising(const std::string& monitorHost) { Advertising::create(context, monitorHost); }

std::string GoogleAPI::getDeviceId() { return call("getDeviceId", {nullptr}).asText(); }

bool GoogleAPI::isNetworkConnected() { return call("isNetworkConnected", {nullptr}).asBool(); }

void GoogleAPI::openFacebookPage(const std::string& pageId, const std::string& pageUsername) {
  call("openFacebookPage", {pageId, pageUsername});
}

}  // namespace quorrin
