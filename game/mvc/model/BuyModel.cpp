/*
 * Runs the coin shop: a chosen row opens the social page, starts a video or is granted directly,
 * and each way ends in confirm(), which opens the confirmation window and refreshes the menu. Like
 * and pack grants pass through transactionCompleted(), while video coins arrive through the
 * facade's events. Those events are heard only once the assets are loaded and until
 * stopListening().
 */
#include "game/mvc/model/BuyModel.h"

#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/googleapi/Analytics.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/settings/ServicesSettings.h"
#include "game/utils/EventPayload.h"

namespace quorrin {

BuyModel* BuyModel::instance = nullptr;

BuyModel::BuyModel() : googleServices(std::make_unique<GoogleServices>()) {
  instance = this;
  Game::currentView = Game::BUY_VIEW;
  // The callback goes through `instance` instead of capturing `this`, so it never reaches a model
  // that has been destroyed.
  Game::rewardFacebookLike = [] {
    if (instance) instance->rewardFacebookLike();
  };
}

BuyModel::~BuyModel() {
  stopListening();
  // A newer shop model may have taken over `instance`; its registration must then stay.
  if (instance == this) {
    instance = nullptr;
    Game::rewardFacebookLike = nullptr;
  }
}

void BuyModel::stopListening() {
  stopWaitingForAssets();
  // The listeners capture `this`, so they have to go before the model does.
  if (googleServices) googleServices->removeEventListenersOf(this);
}

void BuyModel::init() {
  loadAssets(Assets::BUY_COMPLETE, &Assets::loadBuyAssets, [this] { onAssetsLoaded(); });
}

void BuyModel::onAssetsLoaded() {
  // Takes the availability known so far; the listener below only follows later changes.
  videoRewardsEnabled = GoogleServices::supersonicAdAvailable;
  announceAssetsLoaded();
  if (!googleServices) return;
  googleServices->addEventListener(
      GoogleServices::VIDEO_REWARD_AVAILABLE,
      [this](engine::Event& e) {
        videoRewardsEnabled = EventPayload::get<bool>(e);
        updateView();
      },
      this);
  googleServices->addEventListener(
      GoogleServices::VIDEO_REWARD_EARNED, [this](engine::Event&) { onVideoRewarded(); }, this);
  // A video that paid while no shop was open is confirmed now.
  onVideoRewarded();
}

void BuyModel::buyCoins(int index) {
  const int row = index + 1;
  if (row < 0 || row >= ROW_COUNT) return;
  purchasedItemIndex = row;
  if (row == LIKE_ROW) {
    Game::clickedFacebookLike = true;
    const ServicesSettings& settings = ServicesSettings::current();
    GoogleServices::openFacebookPage(settings.facebookPageId, settings.facebookPageUsername);
  } else if (row == VIDEO_ROW) {
    GoogleServices::showRewardVideo();
  } else {
    transactionCompleted(row);
  }
}

void BuyModel::rewardFacebookLike() {
  if (GameData::facebookPageLiked) return;
  // Set before the grant so that the save in transactionCompleted() stores the flag together with
  // the coins, and a second call returns above.
  GameData::facebookPageLiked = true;
  transactionCompleted(LIKE_ROW);
}

void BuyModel::transactionCompleted(int row) {
  if (row < 0 || row >= ROW_COUNT) return;
  const std::int32_t coins = GameData::buyAmounts[row];
  GameData::addCoins(coins);
  if (!isFreeRow(row)) GameData::ads = false;
  GameData::saveToDisk();
  confirm(coins);
  Analytics::sendCustomDimensionMetric("Buy", 1, std::to_string(row), 1, 1);
}

// The facade has credited, saved and reported the video's coins already; the shop only confirms them.
void BuyModel::onVideoRewarded() {
  const std::int32_t coins = GoogleServices::takePendingVideoReward();
  if (coins > 0) confirm(coins);
}

void BuyModel::confirm(std::int32_t coins) {
  coinsPurchased = coins;
  purchaseCompleteViewState = WindowState::OPEN;
  updateView();
  if (MainModel::instance) MainModel::instance->updateView();
}

void BuyModel::closePurchaseCompleteWindow() {
  purchaseCompleteViewState = WindowState::CLOSE;
  updateView();
}

void BuyModel::dispose() {
  // Must come before the facade is released, since the listeners are removed through it.
  stopListening();
  // The facade's shop events have no one to go to from here on.
  googleServices.reset();
  Assets::disposeBuyAssets();
  if (instance == this) {
    instance = nullptr;
    Game::rewardFacebookLike = nullptr;
  }
}

}  // namespace quorrin
