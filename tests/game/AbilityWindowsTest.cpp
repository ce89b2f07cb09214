/*
 * Checks the texts of the area-complete window: the praise for each number of battles won, and the
 * message and file path used for sharing.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/mvc/view/AreaCompleteView.h"

using quorrin::AreaCompleteView;

TEST(AreaCompleteWords, EveryCountOfBattlesWon) {
  // Indexed by battles won, 0 to 20. Neighbours may share a word, so each count is compared: 12
  // gives STRIKING, 13 the next entry.
  const char* expected[21] = {
      "AWESOME",     "AWESOME",     "AWESOME",     "FASCINATING", "WONDERFUL", "MARVELOUS", "MARVELOUS",
      "AMAZING",     "ASTONISHING", "ASTONISHING", "STUNNING",    "STRIKING",  "STRIKING",  "HYPER PIPOTIC",
      "OUTSTANDING", "INCREDIBLE",  "INCREDIBLE",  "SURPRISING",  "SHOKING",   "SHOKING",   "UNBELIEVABLE"};
  for (int won = 0; won <= 20; ++won)
    EXPECT_EQ(std::string(AreaCompleteView::successWord(won)), expected[won]) << won;
}

TEST(AreaCompleteShare, MessageAndFile) {
  EXPECT_EQ(AreaCompleteView::shareMessage(12, "Woods"),
            "I'm victorious in 12 battles at the Woods area! Can you beat me? "
            "https://play.google.com/store/apps/details?id=com.rorududedovori.quorrin");
  AreaCompleteView::documentsFolder = "/tmp/docs";
  EXPECT_EQ(AreaCompleteView::shareFilePath(), "/tmp/docs/RorududEdovori/Quorrin/ShareImage.png");
  // The folder is static, so it is emptied again for later tests.
  AreaCompleteView::documentsFolder.clear();
}
