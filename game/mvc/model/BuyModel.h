#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/mvc/model/Model.h"
#include "game/interfaces/WindowState.h"

namespace quorrin {

class GoogleServices;

// The coin shop's model: the shop group, the three ways to coins (the social-page like, the rewarded
// video, the eight packs) and the confirmation window after every grant. It lives from the shop view's
// arrival on the stage to its removal; while it lives it is `instance` and the application's like reward
// (Game::rewardFacebookLike) reaches it. The like's "chosen" flag is Game::clickedFacebookLike.
//
// Rows: 0 the like, 1 the video, 2 to 9 the packs; the view's buttons carry the row minus one. A grant
// always pays the row it is for, whichever row was chosen last.
class BuyModel : public Model {
public:
  static constexpr int ROW_COUNT = 10;
  static constexpr int LIKE_ROW = 0;
  static constexpr int VIDEO_ROW = 1;

  // The shop model while one exists.
  static BuyModel* instance;

  BuyModel();
  ~BuyModel() override;

  std::string purchaseCompleteViewState = WindowState::IDLE;
  int purchasedItemIndex = 0;        // the row last chosen here
  std::int32_t coinsPurchased = 0;   // the coins of the last grant
  bool videoRewardsEnabled = false;  // a rewarded video is available
  // A facade object of the shop's own, to hear of the video's availability and reward.
  std::unique_ptr<GoogleServices> googleServices;

  void init();
  // The row whose button carries `index` (-1 to 8) was chosen.
  void buyCoins(int index);
  // The like's reward, once ever; the application calls it when it comes back from the social page.
  void rewardFacebookLike();
  // Grants a row: its coins (never past the 32-bit maximum), ads off for good unless the row is free
  // (the like and the video), saved, the confirmation opened, the top bar refreshed and the analytics hit
  // sent. Rows out of range grant nothing.
  void transactionCompleted(int row);
  void closePurchaseCompleteWindow();
  void dispose() override;

  static bool isFreeRow(int row) { return row == LIKE_ROW || row == VIDEO_ROW; }

private:
  void onAssetsLoaded();
  void onVideoRewarded();
  void confirm(std::int32_t coins);
  void stopListening();
};

}  // namespace quorrin
