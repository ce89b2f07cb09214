/*
 * Loads the game's art and data in named groups, each held by a static manager slot that a new
 * load of the same group replaces. Every group load goes through startGroup, whose completion
 * callback either starts the next group of a chain or dispatches the event that screens wait for.
 * Lookups walk the slots that suit the current state and view, skip empty ones and take the first
 * hit. The constructor must run before any group load, since it sets the scale values and the
 * atlas folder postfix the loads use. Disposal empties a slot, so later lookups pass over it.
 */
#include "game/main/Assets.h"

#include "engine/files/Inflate.h"
#include "engine/render/Texture.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/utils/EventPayload.h"
#include "game/utils/FileLogger.h"

namespace quorrin {

std::filesystem::path Assets::baseDir = ".";
std::function<void()> Assets::shapeDataHook;
// These scale values are placeholders until the constructor derives them from the screen.
int Assets::scaling = 1;
std::string Assets::atlasPostfix = "1x";
double Assets::atlasScale = 1;
double Assets::HDScale = 1;
Assets::Manager Assets::commonAssets, Assets::menuBG, Assets::welcomeAssets, Assets::mainAssets,
    Assets::heroAssets, Assets::abilitiesAssets, Assets::unitsAssets, Assets::areaAssets, Assets::buyAssets,
    Assets::moreAssets, Assets::gameAssets, Assets::characterAssets, Assets::groundAssets, Assets::shareBG;
std::shared_ptr<pugi::xml_document> Assets::blocksList;
std::vector<std::shared_ptr<pugi::xml_document>> Assets::forts;
bool Assets::initializing = true;

namespace {
// Fort files are numbered from 1, so forts[0] comes from the file ending in "Fort1" and forts[19]
// from "Fort20".
constexpr int FORTS_PER_AREA = 20;
}  // namespace

// Picks the atlas resolution, rounding up so that art is shrunk rather than enlarged up to a
// factor of 3. The bounds are exclusive: 1 gives 1, 1.5 and 2 give 2, and 2.1 or more gives 3.
int Assets::bucketFor(double scaleFactorX) {
  if (scaleFactorX > 2) return 3;
  if (scaleFactorX > 1) return 2;
  return 1;
}

Assets::Assets() {
  scaling = bucketFor(Quorrin::scaleFactor.x);
  atlasPostfix = std::to_string(scaling) + "x";
  // Compensates for the gap between the chosen atlas and the real screen scale. With a factor of
  // 1.5 the bucket is 2, so the result is 1 / (1.5 / 2), about 1.33.
  atlasScale = 1.0 / (Quorrin::scaleFactor.x / scaling);
  HDScale = Quorrin::HDScaleFactor.x / scaling;
  initializing = true;
  restored_.fill(false);

  // The scale relates a width of 1920 to the full stage width: a stage 960 wide gives 2.
  // MainMenuBG.png is loaded with the same formula.
  loader_ = std::make_shared<engine::AssetManager>("loader", 1920.0 / Quorrin::stageFullW);
  loader_->enqueue(baseDir / "Assets/Loader");
  // The listener captures this copy and sends it as the event's data, so a receiver gets the
  // manager directly. The manager thereby holds a reference to itself through its listener until
  // the destructor removes it.
  Manager loader = loader_;
  loader_->addEventListener(engine::EventType::PROGRESS, [this, loader](engine::Event& e) {
    if (EventPayload::get<double>(e) >= 1.0) dispatchEventWith(LOADER_COMPLETE, false, loader);
  }, this);
  loader_->addEventListener(engine::EventType::IO_ERROR, [](engine::Event& e) {
    throw AssetError(EventPayload::get<std::string>(e));
  }, this);
  loader_->loadQueue();
}

// The group managers are static and can outlive this object, while their listeners capture this.
// Removing them here keeps a later progress or restore report from reaching a destroyed object.
Assets::~Assets() {
  if (loader_) loader_->removeEventListenersOf(this);
  for (int g = 0; g < GROUP_COUNT; ++g)
    if (field(static_cast<Group>(g))) field(static_cast<Group>(g))->removeEventListenersOf(this);
}

Assets::Manager& Assets::field(Group group) {
  // Each group is listed instead of using a default, so a compiler with switch warnings can point
  // out a newly added group that has no slot. SHARE_BG leaves the switch and is answered by the
  // final return.
  switch (group) {
    case COMMON: return commonAssets;
    case MENU_BG: return menuBG;
    case WELCOME: return welcomeAssets;
    case MAIN: return mainAssets;
    case HERO: return heroAssets;
    case ABILITIES: return abilitiesAssets;
    case UNITS: return unitsAssets;
    case AREA: return areaAssets;
    case BUY: return buyAssets;
    case MORE: return moreAssets;
    case GAME: return gameAssets;
    case CHARACTERS: return characterAssets;
    case GROUND: return groundAssets;
    case SHARE_BG:
    case GROUP_COUNT: break;
  }
  return shareBG;
}

void Assets::startGroup(Group group, const std::string& name, double scale, const std::vector<std::string>& paths,
                        std::function<void(double)> onProgress, std::function<void()> onComplete,
                        bool keepAtlasXml) {
  Manager& slot = field(group);
  // A load still running for this slot is cut off from this object, so its late reports can't
  // advance a chain twice. The old manager is not purged here; the slot just gives up its
  // reference.
  if (slot) slot->removeEventListenersOf(this);
  auto manager = std::make_shared<engine::AssetManager>(name, scale, keepAtlasXml);
  slot = manager;
  for (const auto& p : paths) manager->enqueue(baseDir / p);
  // All listeners are attached before loadQueue() starts, so even a report sent during that call
  // is received.
  manager->addEventListener(engine::EventType::PROGRESS,
                            [this, manager, onProgress = std::move(onProgress), onComplete = std::move(onComplete)](
                                engine::Event& e) {
                              double p = EventPayload::get<double>(e);
                              if (onProgress) onProgress(p);
                              if (p >= 1.0) {
                                // Removed before onComplete runs, so a repeated report of 1.0
                                // can't complete the group twice. It also ends the cycle in which
                                // the manager owns a listener that owns the manager. The error and
                                // restore listeners stay, as a lost display context can come long
                                // after loading.
                                manager->removeEventListenersOf(this, engine::EventType::PROGRESS);
                                if (onComplete) onComplete();
                              }
                            },
                            this);
  manager->addEventListener(engine::EventType::IO_ERROR,
                            [](engine::Event& e) { throw AssetError(EventPayload::get<std::string>(e)); }, this);
  // Only the group number is captured, so the report marks the group whichever manager fills the
  // slot at that time.
  manager->addEventListener(engine::EventType::TEXTURES_RESTORED, [this, group](engine::Event&) {
    onTexturesRestored(group);
  }, this);
  manager->loadQueue();
}

// --- start-up chain and screen groups ------------------------------------------

void Assets::loadCommonAssets() { startChainStep(1); }

// Runs one of five start-up groups; each completion starts the next, so only one group loads at a
// time. A step outside 1 to 5 does nothing and so ends the chain without COMPLETE.
void Assets::startChainStep(int step) {
  auto progress = [this, step](double p) {
    // Each step owns a fifth of the bar. Half of step 3 gives 0.2 * 2 + 0.2 * 0.5 = 0.5, and the
    // end of step 5 gives 1.
    if (initializing) dispatchEventWith(PROGRESS, false, 0.2 * (step - 1) + 0.2 * p);
  };
  const std::string b = atlasPostfix;
  switch (step) {
    case 1:
      startGroup(COMMON, "common", atlasScale, {"Assets/Common", "Assets/Atlases/Common/" + b}, progress,
                 [this] { startChainStep(2); });
      break;
    case 2:
      startGroup(MENU_BG, "menu background", 1920.0 / Quorrin::stageFullW, {"Assets/MainMenuBG.png"}, progress,
                 [this] { startChainStep(3); });
      break;
    case 3:
      startGroup(WELCOME, "welcome", atlasScale, {"Assets/Atlases/Welcome/" + b}, progress,
                 [this] { startChainStep(4); });
      break;
    case 4:
      startGroup(MAIN, "main", atlasScale, {"Assets/Menu", "Assets/Atlases/Main/" + b}, progress,
                 [this] { startChainStep(5); });
      break;
    case 5:
      startGroup(HERO, "hero", atlasScale, {"Assets/Atlases/Hero/" + b}, progress, [this] {
        // Cleared before the dispatch, so listeners of COMPLETE already see start-up as finished.
        initializing = false;
        dispatchEventWith(COMPLETE);
      });
      break;
  }
}

void Assets::loadWelcomeAssets() {
  startGroup(WELCOME, "welcome", atlasScale, {"Assets/Atlases/Welcome/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(WELCOME_COMPLETE); });
}

// Reloads two groups in a row. There is no event for the main group alone: a caller waits for
// HERO_COMPLETE, which comes when both are in.
void Assets::loadMainAssets() {
  startGroup(MAIN, "main", atlasScale, {"Assets/Menu", "Assets/Atlases/Main/" + atlasPostfix}, nullptr,
             [this] { loadHeroAssets(); });
}

void Assets::loadHeroAssets() {
  startGroup(HERO, "hero", atlasScale, {"Assets/Atlases/Hero/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(HERO_COMPLETE); });
}

void Assets::loadAbilitiesAssets() {
  startGroup(ABILITIES, "abilities", atlasScale, {"Assets/Atlases/Abilities/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(ABILITIES_COMPLETE); });
}

void Assets::loadUnitsAssets() {
  startGroup(UNITS, "units", atlasScale, {"Assets/Atlases/Units/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(UNITS_COMPLETE); });
}

void Assets::loadAreaAssets() {
  startGroup(AREA, "area", atlasScale, {"Assets/Atlases/Area/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(AREA_COMPLETE); });
}

void Assets::loadBuyAssets() {
  startGroup(BUY, "buy", atlasScale, {"Assets/Atlases/Buy/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(BUY_COMPLETE); });
}

void Assets::loadMoreAssets() {
  startGroup(MORE, "more", atlasScale, {"Assets/Atlases/More/" + atlasPostfix}, nullptr,
             [this] { dispatchEventWith(MORE_COMPLETE); });
}

// --- battle chain -----------------------------------------------------------------

void Assets::loadGameAssets() {
  startGroup(GAME, "game", atlasScale, {"Assets/Game", "Assets/Atlases/Game/" + atlasPostfix}, nullptr, [this] {
    // Runs once the game group is complete and before the next group starts, so the hook can read
    // that group's files. An empty hook is skipped.
    if (shapeDataHook) shapeDataHook();
    // Uses the whole-number bucket as its scale instead of atlasScale, and the trailing true makes
    // the manager keep its atlas XML.
    startGroup(CHARACTERS, "characters", scaling,
               {"Assets/Characters/skeleton.xml", "Assets/Characters/" + atlasPostfix}, nullptr, [this] {
                 // The level is read here, after two groups have loaded, and again for the fort
                 // names in finishBattleChain(). It must not change while the chain runs, or
                 // ground and forts would come from different levels.
                 startGroup(GROUND, "ground", 1, {"Assets/Ground/" + GameData::selectedLevel}, nullptr, [this] {
                   startGroup(SHARE_BG, "share background", 1, {"Assets/ShareBG.png"}, nullptr,
                              [this] { finishBattleChain(); });
                 });
               },
               true);
  });
}

// Takes the parsed data out of the loaded game group and then announces the battle as ready. A
// missing block list or fort file throws and GAME_COMPLETE is not sent, whereas a damaged fort is
// only logged.
void Assets::finishBattleChain() {
  blocksList = gameAssets->getXml("BlocksList");
  if (!blocksList) throw AssetError("game group: \"BlocksList\" is missing");
  forts.clear();
  for (int n = 1; n <= FORTS_PER_AREA; ++n) {
    std::string name = GameData::selectedLevel + " Fort" + std::to_string(n);
    auto bytes = gameAssets->getByteArray(name);
    if (!bytes) throw AssetError("game group: fort file \"" + name + "\" is missing");
    // A damaged fort file leaves that fort empty; the rest of the area is still playable.
    std::shared_ptr<pugi::xml_document> doc;
    // AssetError derives from std::runtime_error, so both failed inflation and bad XML land in the
    // handler below. The check for missing bytes stands outside the try and still stops the game.
    try {
      doc = readFort(*bytes, name);
    } catch (const std::runtime_error& error) {
      FileLogger::log("fort file \"" + name + "\" cannot be read (" + error.what() + "): the fort stands empty");
      doc = std::make_shared<pugi::xml_document>();
    }
    // An unreadable fort still takes its place as an empty document, so the positions of later
    // forts don't shift.
    forts.push_back(std::move(doc));
  }
  dispatchEventWith(GAME_COMPLETE);
}

std::shared_ptr<pugi::xml_document> Assets::readFort(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  auto doc = std::make_shared<pugi::xml_document>();
  std::string text = engine::Inflate::zlib(bytes.data(), bytes.size(), "fort file \"" + name + "\"");
  // load_buffer parses a private copy of the text, so the document stays valid after the local
  // string is gone.
  pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size());
  if (!parsed) throw AssetError(std::string("not valid XML: ") + parsed.description());
  return doc;
}

// --- disposal -------------------------------------------------------------------

void Assets::dispose(Group group) {
  Manager& slot = field(group);
  if (!slot) return;
  // Listeners go first, so nothing is reported during or after the purge and a group still loading
  // can't continue its chain. Resetting the slot last makes a second call a harmless return.
  slot->removeEventListeners();
  slot->purge();
  slot.reset();
}

// Passing false keeps the menu background loaded while the welcome atlas goes.
void Assets::disposeWelcomeAssets(bool disposeMenuBG) {
  dispose(WELCOME);
  if (disposeMenuBG) dispose(MENU_BG);
}
void Assets::disposeMainAssets() { dispose(MAIN); }
void Assets::disposeHeroAssets() { dispose(HERO); }
void Assets::disposeAbilitiesAssets() { dispose(ABILITIES); }
void Assets::disposeUnitsAssets() { dispose(UNITS); }
void Assets::disposeAreaAssets() { dispose(AREA); }
void Assets::disposeBuyAssets() { dispose(BUY); }
void Assets::disposeMoreAssets() { dispose(MORE); }
void Assets::disposeGameAssets() {
  dispose(GAME);
  dispose(CHARACTERS);
  dispose(GROUND);
  dispose(SHARE_BG);
  forts.clear();
}

void Assets::resetAll() {
  for (int g = 0; g < GROUP_COUNT; ++g) dispose(static_cast<Group>(g));
  blocksList.reset();
  forts.clear();
  initializing = true;
  shapeDataHook = nullptr;
}

// --- lookups --------------------------------------------------------------------

Assets::SearchOrder Assets::searchOrder(bool forAtlas) {
  SearchOrder order;
  order.push(commonAssets);
  if (Game::currentState == Game::MAIN_STATE) {
    order.push(mainAssets);
    switch (Game::currentView) {
      case Game::AREA_VIEW: order.push(areaAssets); break;
      case Game::HERO_VIEW: order.push(heroAssets); break;
      case Game::ABILITIES_VIEW: order.push(abilitiesAssets); break;
      case Game::UNITS_VIEW: order.push(unitsAssets); break;
      case Game::BUY_VIEW: order.push(buyAssets); break;
      case Game::MORE_VIEW:
        order.push(moreAssets);
        // Welcome art is offered for single textures only; prefix and atlas lookups leave it out.
        if (!forAtlas) order.push(welcomeAssets);
        break;
      case Game::WELCOME_VIEW:
        if (!forAtlas) order.push(welcomeAssets);
        break;
      default: break;
    }
  } else {
    order.push(gameAssets);
    order.push(buyAssets);
    order.push(heroAssets);
  }
  return order;
}

std::shared_ptr<engine::Texture> Assets::getTexture(const std::string& textureName) {
  for (const Manager* m : searchOrder(false))
    if (*m)
      if (auto t = (*m)->getTexture(textureName)) return t;
  return nullptr;
}

// Answers the matches of the first group that has some; matches from several groups are not
// merged.
std::vector<std::shared_ptr<engine::Texture>> Assets::getTextures(const std::string& prefix) {
  for (const Manager* m : searchOrder(true))
    if (*m) {
      auto list = (*m)->getTextures(prefix);
      if (!list.empty()) return list;
    }
  return {};
}

std::shared_ptr<engine::TextureAtlas> Assets::getTextureAtlas(const std::string& textureAtlasName) {
  for (const Manager* m : searchOrder(true))
    if (*m)
      if (auto a = (*m)->getTextureAtlas(textureAtlasName)) return a;
  return nullptr;
}

// The bucket cancels out, leaving the HD factor divided by the screen factor: with 3 and 1.5 in
// bucket 2, 1.33 * 1.5 = 2.
double Assets::getHDScaleTransform() { return atlasScale * HDScale; }

// --- restore wait ---------------------------------------------------------------

bool Assets::restoredForCurrentScreen() const {
  auto all = [this](std::initializer_list<Group> groups) {
    for (Group g : groups)
      if (!restored_[g]) return false;
    return true;
  };
  // Tells whether every group this screen needs has reported its restore. Another state or an
  // unlisted view answers false, so its flags simply wait.
  if (Game::currentState == Game::GAME_STATE) return all({SHARE_BG, COMMON, GAME, CHARACTERS, GROUND});
  if (Game::currentState != Game::MAIN_STATE) return false;
  switch (Game::currentView) {
    case Game::AREA_VIEW: return all({COMMON, MAIN, AREA});
    case Game::HERO_VIEW: return all({COMMON, MAIN, HERO});
    case Game::ABILITIES_VIEW: return all({COMMON, MAIN, ABILITIES});
    case Game::UNITS_VIEW: return all({COMMON, MAIN, UNITS});
    case Game::BUY_VIEW: return all({COMMON, MAIN, BUY});
    case Game::MORE_VIEW: return all({COMMON, MAIN, MORE, WELCOME});
    case Game::WELCOME_VIEW: return all({COMMON, MENU_BG, WELCOME});
    default: return false;
  }
}

void Assets::onTexturesRestored(Group group) {
  // Groups report in no fixed order, so each report sets its flag and checks the whole set. In the
  // hero view, COMMON and HERO alone do nothing; MAIN then completes the set and the event goes
  // out.
  restored_[group] = true;
  if (!restoredForCurrentScreen()) return;
  FileLogger::log("***TEXTURES RESTORED***");
  // Cleared before the dispatch, so the next context loss starts counting from nothing.
  restored_.fill(false);
  dispatchEventWith(TEXTURES_RESTORED);
}

}  // namespace quorrin
