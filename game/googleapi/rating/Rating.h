/*
 * Declares a static front over one native context, so callers need no object in hand. Constructing
 * a Rating makes it the target of the static methods, and destroying the current one leaves them
 * without a target. The object holds only its context and the platform choice; the properties
 * themselves stay on the native side.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/native/ExtensionContext.h"

namespace quorrin {

// A rate-this-app prompt over a context of its own. The game never makes one; without one
// every operation does nothing and every read answers false, 0 or no text.
class Rating {
public:
  // Takes over as instance even when another object is alive; that one then no longer receives the
  // static calls.
  explicit Rating(std::shared_ptr<engine::ExtensionContext> context);
  ~Rating();
  // A copy would share the context without being registered as instance, so copying is ruled out.
  Rating(const Rating&) = delete;
  Rating& operator=(const Rating&) = delete;

  // The object made last, while it lives.
  static Rating* instance;

  static void applicationLaunched();
  static void promptForRating();
  static void promptIfNetworkAvailable();
  static void openRatingsPage();
  static bool shouldPromptForRating();

  // Properties with no setter below can only be read from here.
  static bool declinedThisVersion();
  static bool declinedAnyVersion();
  static bool ratedThisVersion();
  static bool ratedAnyVersion();
  static bool previewMode();
  static void setPreviewMode(bool value);
  static bool isKindle();
  static void setIsKindle(bool value);

  static double usesCount();
  static double usesPerWeek();
  static double daysUntilPrompt();
  static void setDaysUntilPrompt(double value);
  static double usesUntilPrompt();
  static void setUsesUntilPrompt(double value);
  static double usesPerWeekForPrompt();
  static void setUsesPerWeekForPrompt(double value);
  static double remindPeriod();
  static void setRemindPeriod(double value);
  static double appStoreID();
  static void setAppStoreID(double value);
  static double appStoreGenreID();
  static void setAppStoreGenreID(double value);

  static std::string appStoreCountry();
  static void setAppStoreCountry(const std::string& value);
  static std::string packageName();
  static void setPackageName(const std::string& value);
  static std::string applicationName();
  static void setApplicationName(const std::string& value);
  static std::string applicationBundleID();
  static void setApplicationBundleID(const std::string& value);
  static std::string messageTitle();
  static void setMessageTitle(const std::string& value);
  static std::string message();
  static void setMessage(const std::string& value);
  static std::string cancelButtonLabel();
  static void setCancelButtonLabel(const std::string& value);
  static std::string remindButtonLabel();
  static void setRemindButtonLabel(const std::string& value);
  static std::string rateButtonLabel();
  static void setRateButtonLabel(const std::string& value);

protected:
  // Protected, so only a derived class can reach it.
  static void logEvent(bool deferPrompt);

private:
  // The single way to the native side: the operations and the six helpers below go through it, so
  // its missing-context test covers them.
  static engine::NativeValue call(const std::string& name, const engine::NativeArgs& args = {});
  static bool getBool(const char* name);
  static double getNumber(const char* name);
  static std::string getString(const char* name);
  static void setBool(const char* name, bool value);
  static void setNumber(const char* name, double value);
  static void setString(const char* name, const std::string& value);

  // Shared with whoever made the object; may be null, in which case call() answers an empty value.
  std::shared_ptr<engine::ExtensionContext> context_;
  // The iPhone's side wants the typed property calls.
  bool iPhone_;
};

}  // namespace quorrin
