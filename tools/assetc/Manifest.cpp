#include "Manifest.h"

#include <map>
#include <regex>

namespace assetc {

namespace {

void add(std::vector<std::string>& out, const std::string& prefix, std::initializer_list<const char*> names) {
  for (const char* n : names) out.push_back(prefix + n);
}

void addPairs(std::vector<std::string>& out, const std::string& prefix,
              std::initializer_list<const char*> bases) {
  for (const char* b : bases) {
    out.push_back(prefix + b + "Idle");
    out.push_back(prefix + b + "Pushed");
  }
}

std::vector<std::string> buildKeys() {
  std::vector<std::string> k;
  add(k, "single:Loader/", {"Preloader", "BarBG", "BarIN", "BarINMoving"});
  add(k, "single:", {"MainMenuBG", "ShareBG"});
  add(k, "single:Ground/GrassLand/", {"GrassLandGround", "GrassLandSurface"});
  add(k, "single:Ground/Woods/", {"WoodsGround", "WoodsSurface"});

  const std::string common = "texture:Common:";
  add(k, common,
      {"EffectsOn", "EffectsOff", "MusicOn", "MusicOff", "UpgradeHeroWindow", "Coin", "VictoriesIcon",
       "AbilityPowerWindow", "AmountDisplay", "CoinPower"});
  addPairs(k, common, {"Cancel", "Accept", "GetCoins", "Back", "UpArrow", "DownArrow"});
  k.push_back("frames:Common:LoadingCircle:LoadingCircle");

  const std::string main = "texture:Main:";
  add(k, main, {"More"});
  addPairs(k, main, {"BuyCoins", "Hero", "Abilities", "Units", "Area", "Quit"});
  k.push_back("frames:Main:Flags:Blue Flag");
  k.push_back("frames:Main:Flags:Red Flag");

  add(k, "texture:Welcome:", {"Title", "Logo"});
  addPairs(k, "texture:Welcome:", {"Play"});

  add(k, "texture:Area:", {"GrassLand", "Woods", "Padlock", "Difficulty1", "AreaUnlockWindow"});
  addPairs(k, "texture:Area:", {"Attack"});

  add(k, "texture:Hero:",
      {"StrengthBar", "ArmorBar", "IntellectBar", "TacticsBar", "AttributePoints", "PointIcon"});
  addPairs(k, "texture:Hero:", {"AttributeButton"});

  add(k, "texture:Abilities:",
      {"RageGray", "ArrowBarrageGray", "CannonBallBarrageGray", "ExplosiveShotGray", "Rage", "ArrowBarrage",
       "CannonBallBarrage", "ExplosiveShot", "AbilityLevelIcon", "AbilityUpgradeWindow"});

  add(k, "texture:Units:", {"Slot", "EmptySlot"});
  addPairs(k, "texture:Units:", {"Recruit", "Level1", "Level2", "Level3", "Level4", "Level5"});

  add(k, "texture:Buy:",
      {"BuyButtonIdleFacebook", "BuyButtonPushedFacebook", "BuyButtonIdleFree", "BuyButtonPushedFree",
       "SliderSlot", "Slider"});
  for (int i = 1; i <= 8; ++i) {
    k.push_back("texture:Buy:BuyButtonIdle" + std::to_string(i));
    k.push_back("texture:Buy:BuyButtonPushed" + std::to_string(i));
  }

  addPairs(k, "texture:More:", {"HighScores", "Achievements", "SignIn", "SignOut", "Credits"});

  const std::string game = "texture:Game:";
  add(k, game,
      {"PowerBar",
       "PowerBarMoving",
       "PowerBarIcon",
       "AddPower",
       "UpgradeArrow",
       "Coins",
       "Pause",
       "Forward",
       "UpgradeButton",
       "UpgradeButtonGlow",
       "LevelUp",
       "RageUI",
       "ArrowBarrageUI",
       "CannonBallBarrageUI",
       "ExplosiveShotUI",
       "PowerIconUI",
       "AbilityMask",
       "AreaCompleteWindow",
       "CompleteMenu",
       "CompleteRestart",
       "CompleteShare",
       "Target",
       "HealthBar",
       "GreenBar",
       "RedBar",
       "AimRange",
       "UnitOrb",
       "PlayerOrb",
       "Rock",
       "Arrow",
       "CrossbowArrow",
       "Bullet",
       "Cannonball",
       "Crate",
       "Crate Damaged",
       "Gunpowder",
       "Woods Tree",
       "dust",
       "cloud",
       "GrassLand stoneParts",
       "Woods stoneParts",
       "GrassLand woodParts",
       "Woods woodParts",
       "crateParts",
       "explosion",
       "muzzle",
       "firework"});
  addPairs(k, game, {"Resume", "Restart", "Stop", "Restart2", "Leave", "AcceptTarget", "CancelTarget"});
  for (const char* area : {"GrassLand", "Woods"})
    for (const char* block : {"Stone", "Stone Long", "Stone Long Slim", "Stone Triangle", "Wood", "Wood Long",
                              "Wood Long Slim", "Wood Triangle"}) {
      k.push_back(game + area + " " + block);
      k.push_back(game + area + " " + block + " Damaged");
    }

  add(k, "font:",
      {"Goudy Mediaeval Title", "Goudy Mediaeval Success", "Morris Roman Numbers", "Morris Roman LevelUp"});

  add(k, "sound:Common/Sounds/", {"Button click", "Play click", "Screen fade in", "Upgrade click"});
  add(k, "sound:Menu/Sounds/", {"Unit upgrade"});
  add(k, "sound:Menu/Music/", {"TitleMusic", "MenuMusic"});
  add(k, "sound:Game/Sounds/",
      {"Blood Squirt",
       "Enemy soldier dying",
       "Enemy Soldier Hit",
       "Hero soldier dying",
       "Hero Soldier Hit",
       "Aim bow",
       "Aim cannon",
       "Enemy Aim Rock",
       "Hero Aim Rock",
       "Release arrow",
       "Release bullets",
       "Release cannon ball",
       "Release crossbow",
       "Release rock",
       "Arrow hits stone",
       "Arrow hits wood",
       "Bullet hits stone",
       "Bullet hits wood",
       "Cannon ball hits stone",
       "Cannon ball hits wood",
       "Rock hits stone",
       "Rock hits wood",
       "Projectile hits ground",
       "Exploding",
       "Stone block damaged",
       "Wood block damaged",
       "Stone block destroy",
       "Wood block destroy",
       "Stone block hit",
       "Wood block hit",
       "Firework"});
  add(k, "sound:Game/Music/", {"BattleMusic", "BattleDefeatMusic", "BattleVictoryMusic"});

  k.push_back("data:Game/Forts/BlocksList");
  for (const char* area : {"GrassLand", "Woods"})
    for (int i = 1; i <= 20; ++i)
      k.push_back(std::string("data:Game/Forts/") + area + " Fort" + std::to_string(i));
  k.push_back("data:Common/games-ids");
  return k;
}

}  // namespace

const std::vector<std::string>& Manifest::keys() {
  static const std::vector<std::string> k = buildKeys();
  return k;
}

std::vector<std::string> Manifest::missing(const std::set<std::string>& built,
                                           std::vector<std::string>& misplaced) {
  // Frame sets are built as "framed:<Group>:<atlas>:<frame name>"; a set exists once one
  // frame has the prefix and four digits.
  std::set<std::string> frameSets;
  std::map<std::string, std::string> textureGroup;
  static const std::regex framed("framed:([^:]+):([^:]+):(.*)[0-9]{4}");
  static const std::regex texture("texture:([^:]+):(.*)");
  std::smatch m;
  for (const auto& key : built) {
    if (std::regex_match(key, m, framed))
      frameSets.insert("frames:" + m[1].str() + ":" + m[2].str() + ":" + m[3].str());
    if (std::regex_match(key, m, texture)) textureGroup.emplace(m[2].str(), m[1].str());
  }
  std::vector<std::string> out;
  for (const auto& key : keys()) {
    if (built.count(key) || frameSets.count(key)) continue;
    out.push_back(key);
    if (std::regex_match(key, m, texture)) {
      auto it = textureGroup.find(m[2].str());
      if (it != textureGroup.end())
        misplaced.push_back("'" + m[2].str() + "' is built in group " + it->second +
                            ", the game looks for it in " + m[1].str());
    }
  }
  return out;
}

}  // namespace assetc
