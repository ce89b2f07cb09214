#pragma once

#include "Stage.h"

namespace assetc {

// The data files: assets/forts/BlocksList.xml -> Assets/Game/Forts/BlocksList.xml (copied),
// assets/forts/"<Area> Fort<n>.xml" -> Assets/Game/Forts/"<Area> Fort<n>.bin" (a zlib
// stream, level 9) and assets/data/games-ids.xml -> Assets/Common/games-ids.xml.
// Every file is parsed first, so a broken one fails the build here and not in the game.
class DataStage : public Stage {
public:
  std::string name() const override { return "data"; }
  void run(BuildContext& ctx) override;
};

}  // namespace assetc
