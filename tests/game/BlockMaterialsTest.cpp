#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/model/BlockModel.h"

using namespace quorrin;

// A materials row that Box2D cannot take (it asserts or poisons the whole world), or one whose
// pictures do not exist, is refused with the type and the value, not met later in the battle.
TEST(BlockMaterials, ARowTheBattleCannotBuildIsRefusedNamingTypeAndValue) {
  struct Case {
    const char* row;
    const char* named;
  };
  const Case cases[] = {
      {"<density>nan</density>", "the density \"nan\""},
      {"<density>-30</density>", "the density \"-30\""},
      {"<density>0</density>", "the density \"0\""},
      {"<friction>-1</friction>", "the friction \"-1\""},
      {"<friction>inf</friction>", "the friction \"inf\""},
      {"<restitution>2</restitution>", "the restitution \"2\""},
      {"<density>30</density>", "no picture \"GrassLand Stone\""},
  };
  Game::currentState = Game::GAME_STATE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto list = std::make_shared<pugi::xml_document>();
    list->load_string(
        ("<blocks><block><name>Stone</name><type>STONE</type>" + std::string(c.row) + "</block></blocks>")
            .c_str());
    Assets::blocksList = list;
    std::string message;
    try {
      BlockModel model("STONE");
    } catch (const AssetError& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("\"STONE\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
  }
  Statics::reset();
}
