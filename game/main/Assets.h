#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/assets/AssetManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/geom/Geom.h"

namespace quorrin {

// A file of a group that is missing or unreadable: the game stops with this message.
class AssetError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The game's asset groups: loading chains, lookups by screen state and view,
// purges, and the wait for restored textures after a lost display context.
// One object exists (Game::instance->assets); groups and lookups are static.
class Assets : public engine::EventDispatcher {
public:
  static constexpr const char* LOADER_COMPLETE = "LOADER_COMPLETE";
  static constexpr const char* PROGRESS = "PROGRESS";
  static constexpr const char* COMPLETE = "COMPLETE";
  static constexpr const char* WELCOME_COMPLETE = "WELCOME_COMPLETE";
  static constexpr const char* HERO_COMPLETE = "HERO_COMPLETE";
  static constexpr const char* ABILITIES_COMPLETE = "ABILITIES_COMPLETE";
  static constexpr const char* UNITS_COMPLETE = "UNITS_COMPLETE";
  static constexpr const char* AREA_COMPLETE = "AREA_COMPLETE";
  static constexpr const char* BUY_COMPLETE = "BUY_COMPLETE";
  static constexpr const char* MORE_COMPLETE = "MORE_COMPLETE";
  static constexpr const char* GAME_COMPLETE = "GAME_COMPLETE";
  static constexpr const char* TEXTURES_RESTORED = "TEXTURES_RESTORED";

  using Manager = std::shared_ptr<engine::AssetManager>;

  // The folder that holds "Assets/"; the application's own folder by default.
  static std::filesystem::path baseDir;
  // Builds the block and projectile outlines in the battle chain (filled by the battle).
  static std::function<void()> shapeDataHook;

  // Scale values, set by the constructor from the screen scale.
  static int scaling;
  static std::string atlasPostfix;
  static double atlasScale;
  static double HDScale;
  static int bucketFor(double scaleFactorX);

  // Groups; none while not loaded.
  static Manager commonAssets, menuBG, welcomeAssets, mainAssets, heroAssets, abilitiesAssets, unitsAssets,
      areaAssets, buyAssets, moreAssets, gameAssets, characterAssets, groundAssets, shareBG;
  static std::shared_ptr<pugi::xml_document> blocksList;
  static std::vector<std::shared_ptr<pugi::xml_document>> forts;
  // One fort file's bytes inflated and parsed; throws std::runtime_error naming the file.
  static std::shared_ptr<pugi::xml_document> readFort(const std::vector<std::uint8_t>& bytes, const std::string& name);
  static bool initializing;

  Assets();
  ~Assets() override;

  void loadCommonAssets();
  void loadWelcomeAssets();
  void loadMainAssets();
  void loadHeroAssets();
  void loadAbilitiesAssets();
  void loadUnitsAssets();
  void loadAreaAssets();
  void loadBuyAssets();
  void loadMoreAssets();
  void loadGameAssets();

  static void disposeWelcomeAssets(bool disposeMenuBG = true);
  static void disposeMainAssets();
  static void disposeHeroAssets();
  static void disposeAbilitiesAssets();
  static void disposeUnitsAssets();
  static void disposeAreaAssets();
  static void disposeBuyAssets();
  static void disposeMoreAssets();
  static void disposeGameAssets();

  static std::shared_ptr<engine::Texture> getTexture(const std::string& textureName);
  static std::vector<std::shared_ptr<engine::Texture>> getTextures(const std::string& prefix);
  static std::shared_ptr<engine::TextureAtlas> getTextureAtlas(const std::string& textureAtlasName);
  static double getHDScaleTransform();

  // The loader group, held by the loading cover once it exists.
  const Manager& loaderAssets() const { return loader_; }

  // Forgets every group and value (tests, and the end of a run).
  static void resetAll();

private:
  enum Group { COMMON, MENU_BG, WELCOME, MAIN, HERO, ABILITIES, UNITS, AREA, BUY, MORE, GAME, CHARACTERS, GROUND,
               SHARE_BG, GROUP_COUNT };
  static Manager& field(Group group);
  static void dispose(Group group);

  // Starts a fresh manager for a group; `onProgress` gets every report, `onComplete` the end.
  void startGroup(Group group, const std::string& name, double scale, const std::vector<std::string>& paths,
                  std::function<void(double)> onProgress, std::function<void()> onComplete,
                  bool keepAtlasXml = false);
  void startChainStep(int step);
  void finishBattleChain();
  void onTexturesRestored(Group group);
  bool restoredForCurrentScreen() const;
  // At most four managers, held in place: a look-up allocates nothing.
  struct SearchOrder {
    std::array<const Manager*, 4> managers{};
    std::size_t size = 0;
    void push(const Manager& m) { managers[size++] = &m; }
    const Manager* const* begin() const { return managers.data(); }
    const Manager* const* end() const { return managers.data() + size; }
  };
  static SearchOrder searchOrder(bool forAtlas);

  Manager loader_;
  std::array<bool, GROUP_COUNT> restored_{};
};

}  // namespace quorrin
