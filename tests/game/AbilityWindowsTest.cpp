/*
 * Pins the texts of the area complete screen: the praise for each number of wins, the share
 * message and the path of the shared picture. The functions under test are static and read
 * process-wide settings, so the share test sets those, reads the results and puts them back at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/mvc/view/AreaCompleteView.h"
#include "game/settings/ServicesSettings.h"

using quorrin::AreaCompleteView;
using quorrin::ServicesSettings;

TEST(AreaCompleteWords, EveryCountOfBattlesWon) {
  // The index is the number of battles won, so 21 entries cover 0 to 20 inclusive; 3 wins, for
  // example, give "FASCINATING". The words change at uneven steps, which is why the loop tries all
  // counts instead of a few borders.
  const char* expected[21] = {
      "AWESOME",     "AWESOME",     "AWESOME",     "FASCINATING", "WONDERFUL", "MARVELOUS", "MARVELOUS",
      "AMAZING",     "ASTONISHING", "ASTONISHING", "STUNNING",    "STRIKING",  "STRIKING",  "HYPER PIPOTIC",
      "OUTSTANDING", "INCREDIBLE",  "INCREDIBLE",  "SURPRISING",  "SHOKING",   "SHOKING",   "UNBELIEVABLE"};
  for (int won = 0; won <= 20; ++won)
    EXPECT_EQ(std::string(AreaCompleteView::successWord(won)), expected[won]) << won;
}

TEST(AreaCompleteShare, MessageAndFile) {
  ServicesSettings settings;
  settings.storeHost = "store.example";
  settings.storeAppId = "org.example.quorrin";
  ServicesSettings::setCurrent(settings);
  EXPECT_EQ(AreaCompleteView::shareMessage(12, "Woods"),
            "I'm victorious in 12 battles at the Woods area! Can you beat me? "
            "https://store.example/store/apps/details?id=org.example.quorrin");
  // The game's own page by default; none once the settings clear it.
  ServicesSettings::setCurrent(ServicesSettings{});
  EXPECT_EQ(AreaCompleteView::shareMessage(3, "GrassLand"),
            "I'm victorious in 3 battles at the GrassLand area! Can you beat me? "
            "https://play.google.com/store/apps/details?id=com.rorududedovori.quorrin");
  // The host is still set here; clearing the id alone drops the whole link together with the space
  // before it.
  settings.storeAppId.clear();
  ServicesSettings::setCurrent(settings);
  EXPECT_EQ(AreaCompleteView::shareMessage(0, "GrassLand"),
            "I'm victorious in 0 battles at the GrassLand area! Can you beat me?");
  // Settings and folder are static and would otherwise carry over into later tests of the same
  // process.
  ServicesSettings::resetCurrent();
  AreaCompleteView::documentsFolder = "/tmp/docs";
  EXPECT_EQ(AreaCompleteView::shareFilePath(), "/tmp/docs/RorududEdovori/Quorrin/ShareImage.png");
  AreaCompleteView::documentsFolder.clear();
}
