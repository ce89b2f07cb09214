/*
 * Carries the rating prompt's operations and properties to the native side. The public methods are
 * static: each passes its call or property name to call(), which goes through the context of the
 * current instance. Property access takes one more step through six helpers, one getter and one
 * setter for bool, number and string, which choose between a typed and a plain native call by
 * platform. Nothing is cached here, so each read is a fresh native call and a written value lives
 * only on the native side.
 */
#include "game/googleapi/rating/Rating.h"

#include "engine/native/NativeDevice.h"

namespace quorrin {

using engine::NativeValue;

Rating* Rating::instance = nullptr;

// The platform is tested once, here, by looking for "iPhone" anywhere in the system's name, with
// case counting. A name such as "iPhone OS" selects the typed property calls; a name without that
// word selects the plain ones.
Rating::Rating(std::shared_ptr<engine::ExtensionContext> context)
    : context_(std::move(context)),
      iPhone_(engine::NativeDevice::operatingSystem().find("iPhone") != std::string::npos) {
  instance = this;
}

Rating::~Rating() {
  // With objects A then B, instance is B, so destroying A must leave it alone. Destroying B sets
  // it to null and does not bring A back.
  if (instance == this) instance = nullptr;
}

NativeValue Rating::call(const std::string& name, const engine::NativeArgs& args) {
  // An object may hold a null context, so both are tested. The empty value returned here is what
  // the getters then convert to their own type.
  if (!instance || !instance->context_) return {};
  return instance->context_->call(name, args);
}

void Rating::applicationLaunched() { call("applicationLaunched"); }
void Rating::promptForRating() { call("promptForRating"); }
void Rating::promptIfNetworkAvailable() { call("promptIfNetworkAvailable"); }
// The native name differs from the method's name, so keep the string when renaming either.
void Rating::openRatingsPage() { call("openRatingsPageInAppStore"); }
bool Rating::shouldPromptForRating() { return call("shouldPromptForRating").asBool(); }
void Rating::logEvent(bool deferPrompt) { call("logEvent", {deferPrompt}); }

bool Rating::getBool(const char* name) {
  // The instance test guards the read of iPhone_; without an object the plain name is chosen, but
  // call() then sends nothing.
  bool typed = instance && instance->iPhone_;
  return call(typed ? "getPropertyBool" : "getProperty", {name}).asBool();
}

double Rating::getNumber(const char* name) {
  bool typed = instance && instance->iPhone_;
  NativeValue v = call(typed ? "getPropertyNumber" : "getProperty", {name});
  // The native side may answer a whole number as an integer, which is widened here: integer 3
  // becomes 3.0. Any other answer, the empty one included, is read as a real.
  return v.isInt() ? v.asInt() : v.asReal();
}

std::string Rating::getString(const char* name) {
  bool typed = instance && instance->iPhone_;
  return call(typed ? "getPropertyString" : "getProperty", {name}).asText();
}

// The three setters mirror the getters' choice of call name and ignore the native answer, so a
// rejected value goes unnoticed here.
void Rating::setBool(const char* name, bool value) {
  bool typed = instance && instance->iPhone_;
  call(typed ? "setPropertyBool" : "setProperty", {name, value});
}

void Rating::setNumber(const char* name, double value) {
  bool typed = instance && instance->iPhone_;
  call(typed ? "setPropertyNumber" : "setProperty", {name, value});
}

void Rating::setString(const char* name, const std::string& value) {
  bool typed = instance && instance->iPhone_;
  call(typed ? "setPropertyString" : "setProperty", {name, value});
}

// The strings from here on are the property names the native side is asked for, so each getter
// must use the same spelling as its setter.
bool Rating::declinedThisVersion() { return getBool("declinedThisVersion"); }
bool Rating::declinedAnyVersion() { return getBool("declinedAnyVersion"); }
bool Rating::ratedThisVersion() { return getBool("ratedThisVersion"); }
bool Rating::ratedAnyVersion() { return getBool("ratedAnyVersion"); }
bool Rating::previewMode() { return getBool("previewMode"); }
void Rating::setPreviewMode(bool value) { setBool("previewMode", value); }
bool Rating::isKindle() { return getBool("isKindle"); }
void Rating::setIsKindle(bool value) { setBool("isKindle", value); }

double Rating::usesCount() { return getNumber("usesCount"); }
double Rating::usesPerWeek() { return getNumber("usesPerWeek"); }
double Rating::daysUntilPrompt() { return getNumber("daysUntilPrompt"); }
void Rating::setDaysUntilPrompt(double value) { setNumber("daysUntilPrompt", value); }
double Rating::usesUntilPrompt() { return getNumber("usesUntilPrompt"); }
void Rating::setUsesUntilPrompt(double value) { setNumber("usesUntilPrompt", value); }
double Rating::usesPerWeekForPrompt() { return getNumber("usesPerWeekForPrompt"); }
void Rating::setUsesPerWeekForPrompt(double value) { setNumber("usesPerWeekForPrompt", value); }
double Rating::remindPeriod() { return getNumber("remindPeriod"); }
void Rating::setRemindPeriod(double value) { setNumber("remindPeriod", value); }
// Ids travel as doubles like the other numbers; a double holds whole numbers exactly up to 2^53.
double Rating::appStoreID() { return getNumber("appStoreID"); }
void Rating::setAppStoreID(double value) { setNumber("appStoreID", value); }
double Rating::appStoreGenreID() { return getNumber("appStoreGenreID"); }
void Rating::setAppStoreGenreID(double value) { setNumber("appStoreGenreID", value); }

std::string Rating::appStoreCountry() { return getString("appStoreCountry"); }
void Rating::setAppStoreCountry(const std::string& value) { setString("appStoreCountry", value); }
std::string Rating::packageName() { return getString("packageName"); }
void Rating::setPackageName(const std::string& value) { setString("packageName", value); }
std::string Rating::applicationName() { return getString("applicationName"); }
void Rating::setApplicationName(const std::string& value) { setString("applicationName", value); }
std::string Rating::applicationBundleID() { return getString("applicationBundleID"); }
void Rating::setApplicationBundleID(const std::string& value) { setString("applicationBundleID", value); }
std::string Rating::messageTitle() { return getString("messageTitle"); }
void Rating::setMessageTitle(const std::string& value) { setString("messageTitle", value); }
std::string Rating::message() { return getString("message"); }
void Rating::setMessage(const std::string& value) { setString("message", value); }
std::string Rating::cancelButtonLabel() { return getString("cancelButtonLabel"); }
void Rating::setCancelButtonLabel(const std::string& value) { setString("cancelButtonLabel", value); }
std::string Rating::remindButtonLabel() { return getString("remindButtonLabel"); }
void Rating::setRemindButtonLabel(const std::string& value) { setString("remindButtonLabel", value); }
std::string Rating::rateButtonLabel() { return getString("rateButtonLabel"); }
void Rating::setRateButtonLabel(const std::string& value) { setString("rateButtonLabel", value); }

}  // namespace quorrin
