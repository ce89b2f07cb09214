/*
 * Forwards the game's calls to sign-in, leaderboards, achievements, analytics, ads and rewarded
 * videos. The state is static: init() raises one flag per service as it goes, the sign-in,
 * analytics and ad calls test these flags before they touch a service, and shutdown() lowers them
 * again. Rewarded videos take a separate path: initSupersonicAds() adds listeners on the network,
 * and their handlers keep the availability flag, credit the coins and pass the news to the facade
 * object when there is one.
 */
#include "game/generic/GoogleServices.h"

#include "engine/native/RewardedVideoNetwork.h"
#include "game/generic/GameData.h"
#include "game/googleapi/ads/adapter/AdMobAdapter.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/googleapi/gameservices/GameIds.h"
#include "game/settings/ServicesSettings.h"
#include "game/utils/EventPayload.h"
#include "game/utils/FileLogger.h"

namespace quorrin {

namespace {
// Marks the facade's listeners on the rewarded-video network.
const int kVideoListeners = 0;
// True from the first initSupersonicAds(true) until shutdown(), so a repeated call does not
// register onVideoRewarded() a second time.
bool g_videoListenersAdded = false;
// Coins that are in the balance already but not yet confirmed by the shop. They add up: two videos
// of 50 coins leave 100 here.
std::int32_t g_pendingVideoReward = 0;

// The shop row of the rewarded video.
constexpr std::size_t kVideoRow = 1;

// The pointer can be null even when the initialized flag is up, so callers test both.
GameServices* gameServices() { return GoogleAPI::gameServices.get(); }
}  // namespace

GoogleServices::GoogleServices() { instance = this; }

GoogleServices::~GoogleServices() {
  // An older object may die after a newer one has taken over the pointer; only the current one may
  // clear it.
  if (instance == this) instance = nullptr;
}

void GoogleServices::init(std::function<void()> signInSuccessFunc, std::function<void()> signInFailFunc) {
  const ServicesSettings& settings = ServicesSettings::current();
  // The old object is destroyed before the new one is built. A plain assignment would build the
  // new one first and run the old destructor after it, with both sharing GoogleAPI's static state.
  googleAPI.reset();
  googleAPI = std::make_unique<GoogleAPI>();
  googleAPI->initGameServices(std::move(signInSuccessFunc), std::move(signInFailFunc));
  GameServices::promptUserToSignInOnStartup(true);
  gameServicesInitialized = true;
  googleAPI->initAnalytics(settings.analyticsTrackingId);
  analyticsInitialized = true;
  // With ads off the flag below is not raised, so after a fresh start showAdBanner() and
  // hideAdBanner() return at once.
  if (GameData::ads) {
    googleAPI->initAdvertising(settings.reachabilityHost);
    AdSettings menu, pause, transition;
    menu.add(std::make_shared<AdMobAdapter>(settings.menuBannerAdUnitId));
    pause.add(std::make_shared<AdMobAdapter>(settings.pauseBannerAdUnitId));
    transition.add(std::make_shared<AdMobAdapter>(settings.interstitialAdUnitId));
    Advertising::getBanner(MENU_BANNER, AdSize::SMART_BANNER, &menu);
    Advertising::getBanner(PAUSE_BANNER, AdSize::MEDIUM_RECTANGLE, &pause);
    Advertising::getInterstitial(TRANSITION, &transition);
    // Raised only after the three ads have been requested with their settings, because
    // showAdBanner() and hideAdBanner() ask for them by name alone.
    advertisingInitialized = true;
  }
  FileLogger::log("***GAME SERVICES INITIALIZED***", true);
}

void GoogleServices::setGameServicesIDs(const pugi::xml_node& xml) { GameIds::initialize(xml); }

bool GoogleServices::setGameServicesIDsText(const std::string& text) {
  return GameIds::initializeFromText(text);
}

std::string GoogleServices::getGameServicesIdByName(const std::string& name) {
  return GameIds::getIdByName(name);
}

void GoogleServices::gameServicesSignIn() {
  if (!gameServicesInitialized) return;
  // The first call since the start or shutdown() takes the startup route and later ones the
  // user's. The flag falls with the attempt, whatever its result; a call before init() returns
  // earlier and does not use it up.
  if (firstSignIn) {
    firstSignIn = false;
    GameServices::startGameServices();
  } else {
    GameServices::beginUserInitiatedSignIn();
  }
}

void GoogleServices::gameServicesSignOut() {
  if (gameServicesInitialized) GameServices::signOut();
}

bool GoogleServices::isSignedIn() { return gameServicesInitialized && GameServices::isSignedIn(); }

std::string GoogleServices::getPlayerId() {
  return gameServicesInitialized ? GameServices::getPlayerId() : std::string(NOT_INITIALIZED);
}

std::string GoogleServices::getDeviceId() {
  // This goes through the googleAPI object and not a static call, so the object is tested as well
  // as the flag. Callers get the NOT_INITIALIZED text, not an empty string, when either is absent.
  return gameServicesInitialized && googleAPI ? googleAPI->getDeviceId() : std::string(NOT_INITIALIZED);
}

bool GoogleServices::isNetworkConnected() {
  return gameServicesInitialized && googleAPI && googleAPI->isNetworkConnected();
}

void GoogleServices::showLeaderboard(const std::string& id) {
  if (gameServicesInitialized && gameServices()) gameServices()->Leaderboards.show(id);
}

void GoogleServices::submitScore(double score) {
  // init() does not raise submitPlayDataEnabled: it starts false and must be set separately before
  // scores or achievement changes go out. The leaderboard's id comes from the ids table, which has
  // to be loaded by then.
  if (!gameServicesInitialized || !submitPlayDataEnabled || !gameServices()) return;
  gameServices()->Leaderboards.submitScore(getGameServicesIdByName(LEADERBOARD_ID_NAME), score);
}

void GoogleServices::showAchievements() {
  if (gameServicesInitialized && gameServices()) gameServices()->Achievements.show();
}

void GoogleServices::revealAchievement(const std::string& id) {
  if (gameServicesInitialized && submitPlayDataEnabled && gameServices())
    gameServices()->Achievements.reveal(id);
}

void GoogleServices::unlockAchievement(const std::string& id) {
  if (gameServicesInitialized && submitPlayDataEnabled && gameServices())
    gameServices()->Achievements.unlock(id);
}

void GoogleServices::incrementAchievement(const std::string& id, std::int32_t numSteps) {
  if (gameServicesInitialized && submitPlayDataEnabled && gameServices())
    gameServices()->Achievements.increment(id, numSteps);
}

void GoogleServices::eventIncrement(const std::string& id, std::int32_t numSteps) {
  // Events go out even while submitPlayDataEnabled is false, unlike scores and achievement
  // changes.
  if (gameServicesInitialized && gameServices()) gameServices()->Events.increment(id, numSteps);
}

void GoogleServices::sendEvent(const std::string& category, const std::string& action,
                               const std::string& label, std::int32_t value,
                               const std::optional<std::string>& screenName) {
  if (analyticsInitialized) Analytics::sendEvent(category, action, label, value, screenName);
}

void GoogleServices::showAdBanner(const std::string& adName) {
  if (!advertisingInitialized) return;
  // The two banners and the interstitial are different types with their own lookup, so the name
  // picks the branch. An unknown name matches neither and does nothing.
  if (adName == MENU_BANNER || adName == PAUSE_BANNER) {
    const char* position = adName == MENU_BANNER ? AdPosition::BOTTOM : AdPosition::CENTER;
    if (auto banner = Advertising::getBanner(adName)) banner->show(position, BANNER_REFRESH_SECONDS);
  } else if (adName == TRANSITION) {
    if (auto interstitial = Advertising::getInterstitial(adName)) interstitial->show(TRANSITION_FREQUENCY);
  }
}

void GoogleServices::hideAdBanner(const std::string& adName) {
  if (!advertisingInitialized) return;
  if (adName == MENU_BANNER || adName == PAUSE_BANNER) {
    if (auto banner = Advertising::getBanner(adName)) banner->remove();
  } else if (adName == TRANSITION) {
    if (auto interstitial = Advertising::getInterstitial(adName)) interstitial->remove();
  }
}

void GoogleServices::initSupersonicAds(bool addEventListeners) {
  auto& network = engine::RewardedVideoNetwork::instance();
  // Listeners go on before initRewardedVideo() below, so that an INIT_SUCCESS sent during that
  // call is not missed. The network is initialised on every call, with or without new listeners.
  if (addEventListeners && !g_videoListenersAdded) {
    g_videoListenersAdded = true;
    // The address of kVideoListeners, not its value, is the owner mark that shutdown() uses to
    // remove all three. The lambdas capture nothing, so they do not depend on a facade object
    // being alive.
    network.addEventListener(
        engine::RewardedVideoNetwork::INIT_SUCCESS, [](engine::Event&) { supersonicAdsInitialized = true; },
        &kVideoListeners);
    network.addEventListener(
        engine::RewardedVideoNetwork::AVAILABILITY_CHANGED,
        [](engine::Event& e) { onVideoAvailabilityChanged(e); }, &kVideoListeners);
    network.addEventListener(
        engine::RewardedVideoNetwork::REWARDED, [](engine::Event&) { onVideoRewarded(); }, &kVideoListeners);
  }
  network.initRewardedVideo(ServicesSettings::current().rewardedVideoAppKey, GameData::userID);
}

void GoogleServices::onVideoAvailabilityChanged(const engine::Event& event) {
  // The payload is text, and only the exact "true" counts; "True" or "1" would give false. The
  // flag is set before the event goes out, so a listener that calls showRewardVideo() sees the new
  // value.
  supersonicAdAvailable = EventPayload::get<std::string>(event) == "true";
  if (instance) instance->dispatchEventWith(VIDEO_REWARD_AVAILABLE, false, supersonicAdAvailable);
}

void GoogleServices::onVideoRewarded() {
  // The video earns its own row's coins, whether or not a shop is open to say so.
  const std::int32_t amount = GameData::buyAmounts[kVideoRow];
  GameData::addCoins(amount);
  GameData::saveToDisk();
  Analytics::sendCustomDimensionMetric("Buy", 1, std::to_string(kVideoRow), 1, 1);
  // Added before the dispatch, so a shop that calls takePendingVideoReward() in its handler gets
  // this amount too. Added afterwards, it would be left for a later call and confirmed twice.
  g_pendingVideoReward += amount;
  if (instance) instance->dispatchEventWith(VIDEO_REWARD_EARNED, false, amount);
}

std::int32_t GoogleServices::takePendingVideoReward() {
  // Reading also clears: after two rewards of 50, the first call returns 100 and the next 0. The
  // result is for display only, since onVideoRewarded() has already credited it.
  std::int32_t coins = g_pendingVideoReward;
  g_pendingVideoReward = 0;
  return coins;
}

void GoogleServices::showRewardVideo() {
  // Both flags are set by the network's listeners, so nothing plays until initSupersonicAds(true)
  // has run and the network has reported a video.
  if (supersonicAdsInitialized && supersonicAdAvailable)
    engine::RewardedVideoNetwork::instance().showRewardedVideo();
}

void GoogleServices::onResume() { engine::RewardedVideoNetwork::instance().onResume(); }

void GoogleServices::onPause() { engine::RewardedVideoNetwork::instance().onPause(); }

void GoogleServices::openFacebookPage(const std::string& pageId, const std::string& pageUsername) {
  if (googleAPI) googleAPI->openFacebookPage(pageId, pageUsername);
}

void GoogleServices::shutdown() {
  googleAPI.reset();
  // The facade made the network's object on first use; it goes with the facade.
  if (engine::RewardedVideoNetwork::hasInstance())
    engine::RewardedVideoNetwork::instance().removeEventListenersOf(&kVideoListeners);
  engine::RewardedVideoNetwork::resetInstance();
  // Lowered together with the network object, so that the next initSupersonicAds(true) adds its
  // listeners to the new one.
  g_videoListenersAdded = false;
  g_pendingVideoReward = 0;
  GameIds::clear();
  submitPlayDataEnabled = false;
  gameServicesInitialized = false;
  analyticsInitialized = false;
  advertisingInitialized = false;
  supersonicAdsInitialized = false;
  supersonicAdAvailable = false;
  firstSignIn = true;
}

}  // namespace quorrin
