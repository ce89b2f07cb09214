/*
 * Runs the window that ends an attempt at an area, from its first drawing to the call that tells
 * the controller where to go next. Being added to the stage triggers draw(), which starts the
 * opening tweens; when the window's tween ends, opened() brings the banner and, after a victory,
 * the firework timer. The buttons and goBack() lead to close(), which fades everything out before
 * it calls the controller. Once closing_ is set, opened() and the buttons do nothing. Sharing
 * builds a separate picture off screen, with the same rows() as the window, and writes it to a
 * file first.
 */
#include "game/mvc/view/AreaCompleteView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "engine/app/Engine.h"
#include "engine/files/DisplayCapture.h"
#include "engine/files/PngEncoder.h"
#include "engine/native/ShareService.h"
#include "game/Quorrin.h"
#include "game/display/Image.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/MenuArt.h"
#include "game/settings/ServicesSettings.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

// The order matters: successWord() turns the number of wins into a position here, so later words
// stand for more wins.
const std::array<const char*, 14> AreaCompleteView::successWords = {
    "AWESOME",  "FASCINATING",   "WONDERFUL",   "MARVELOUS",  "AMAZING",    "ASTONISHING", "STUNNING",
    "STRIKING", "HYPER PIPOTIC", "OUTSTANDING", "INCREDIBLE", "SURPRISING", "SHOKING",     "UNBELIEVABLE"};

std::filesystem::path AreaCompleteView::documentsFolder;

namespace {
constexpr std::uint32_t WORD_COLOR = 0xFFCA36;
constexpr std::uint32_t VALUE_COLOR = 0xFFDB7A;
constexpr std::uint32_t AREA_COLOR = 0x8DFF9D;
constexpr double WORD_BOX_HEIGHT = 100;
// The number of wins at which successWord() reaches the last word.
constexpr int FORTS = 20;

// Functions rather than constants, so the scale is read when a layout is built and not when the
// program starts.
double sx() { return Quorrin::scaleFactor.x; }
double sy() { return Quorrin::scaleFactor.y; }
}  // namespace

AreaCompleteView::AreaCompleteView(std::shared_ptr<GameController> controller,
                                   std::shared_ptr<GameModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {
  // Drawing waits for the stage. The drawn_ test keeps a second adding from building the window
  // again.
  addEventListener(
      engine::EventType::ADDED_TO_STAGE,
      [this](engine::Event&) {
        if (!drawn_) draw();
      },
      this);
}

// The timer and tween callbacks hold a bare `this`, so they must be gone before the members are.
// The window's tween is the one that calls opened(), and the tween on this object is the one that
// calls the controller.
AreaCompleteView::~AreaCompleteView() {
  if (fireworks_) {
    fireworks_->reset();
    fireworks_->removeEventListeners();
  }
  if (auto* e = engine::Engine::current()) {
    e->juggler().removeTweens(static_cast<const engine::DisplayObject*>(this));
    if (backdrop_) e->juggler().removeTweens(backdrop_);
    if (window_) e->juggler().removeTweens(window_);
  }
  // After close() this is already done, because disposeView() removed the same listeners.
  if (!closing_) {
    if (menu_) menu_->removeEventListenersOf(this);
    if (restart_) restart_->removeEventListenersOf(this);
    if (shareBtn_) shareBtn_->removeEventListenersOf(this);
    if (model_) model_->removeEventListenersOf(this);
  }
}

// Spreads the words evenly over FORTS wins. With 14 words, 10 wins give 10 * 14 / 20 = 7, less one
// is index 6, "STUNNING"; 20 wins give index 13, the last word. No wins would give -1, which the
// clamp lifts to the first word, and counts above 20 stay on the last.
const char* AreaCompleteView::successWord(std::int32_t battlesWon) {
  const auto count = static_cast<std::int32_t>(successWords.size());
  // The cast comes first so that the division keeps its fraction; in integers, 1 * 14 / 20 would
  // be 0 instead of 0.7.
  std::int32_t index = Numbers::roundToInt32(static_cast<double>(battlesWon) * count / FORTS) - 1;
  index = std::clamp(index, 0, count - 1);
  return successWords[static_cast<std::size_t>(index)];
}

std::string AreaCompleteView::shareMessage(std::int32_t battlesWon, const std::string& area) {
  std::string message = "I'm victorious in " + std::to_string(battlesWon) + " battles at the " + area +
                        " area! Can you beat me?";
  const std::string link = ServicesSettings::current().storeLink();
  // The space is added together with the link, so a message without a link has no trailing blank.
  if (!link.empty()) message += " " + link;
  return message;
}

// Tries documentsFolder, XDG_DOCUMENTS_DIR, Documents under HOME, and at last the working
// directory. A variable that is set but empty counts as not set. The folders are only named here,
// not created.
std::filesystem::path AreaCompleteView::shareFilePath() {
  std::filesystem::path folder = documentsFolder;
  if (folder.empty()) {
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg) {
      folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      folder = std::filesystem::path(home) / "Documents";
    } else {
      folder = ".";
    }
  }
  return folder / SHARE_FILE;
}

// Four rows (label, then its value 20 sx to the right), each centred on x = 0, stacked from y = 0.
std::shared_ptr<Sprite> AreaCompleteView::rows() const {
  const std::pair<const char*, std::int32_t> values[] = {{"Level", GameData::hero.level},
                                                         {"Battles Won", model_->totalBattlesWon},
                                                         {"Demons Killed", model_->demonsKilled},
                                                         {"Coins Looted", model_->coinsLooted}};
  auto block = std::make_shared<Sprite>();
  double y = 0;
  for (const auto& [name, value] : values) {
    auto row = block->addChild(std::make_shared<Sprite>());
    auto label = row->addChild(MenuArt::label(name, TextField::BITMAP_TITLE_FONT));
    auto number =
        row->addChild(MenuArt::label(std::to_string(value), TextField::BITMAP_NUMBER_FONT, 12, VALUE_COLOR));
    label->setPosition(0, 0);
    // The taller of the two texts sets the row height and both are centred on it. With a label 30
    // high and a number 20 high, the label stays at 0 and the number goes to 0 + 15 - 10 = 5.
    const double h = std::max(label->height(), number->height());
    label->setY(Numbers::roundHalfUp((h - label->height()) / 2));
    number->setPosition(Numbers::roundHalfUp(label->width() + 20 * sx()),
                        Numbers::roundHalfUp(label->y() + label->height() / 2 - number->height() / 2));
    // Must come after the number is placed, since the width then covers both texts. The pivot at
    // half the width is what centres the row on x = 0.
    row->setPivotX(Numbers::roundHalfUp(row->width() / 2));
    row->setY(Numbers::roundHalfUp(y));
    // The running position keeps its fraction and only the row's own y is rounded, so rounding
    // errors do not add up from row to row.
    y += h + 5 * sy();
  }
  return block;
}

void AreaCompleteView::draw() {
  drawn_ = true;
  // Kept from this moment on: the music below and the fireworks in opened() follow the same result
  // even if the model changes in between.
  victory_ = model_->areaCompleted;
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  backdrop_ = addChild(std::make_shared<engine::Quad>(W, H, 0x000000));
  backdrop_->setAlpha(0);

  window_ = addChild(std::make_shared<Sprite>());
  auto art = window_->addChild(MenuArt::image("AreaCompleteWindow"));
  // The art alone gives the size, read before anything else joins the window. The fractions below
  // are parts of this size.
  const double ww = art->width(), wh = art->height();

  word_ = window_->addChild(std::make_shared<TextField>(
      Numbers::toInt32(ww), Numbers::toInt32(WORD_BOX_HEIGHT), successWord(model_->totalBattlesWon),
      "Verdana", 12, WORD_COLOR, TextField::BITMAP_SUCCESS_FONT));
  word_->setAutoScale(true);
  word_->align("center", "center", "none");
  word_->place(ww * 0.5, wh * 0.13);
  word_->setTouchable(false);

  auto block = window_->addChild(rows());
  block->setTouchable(false);
  const double blockHeight = block->height();
  // The rows are already centred on x = 0, so half the window's width is enough for x. For y the
  // block's middle is put at 0.47 of the height: in a window 400 high, a block of 120 starts at
  // 188 - 60 = 128.
  block->setPosition(Numbers::roundHalfUp(ww * 0.5), Numbers::roundHalfUp(wh * 0.47 - blockHeight / 2));

  menu_ = window_->addChild(std::make_shared<Button>(MenuArt::texture("CompleteMenu")));
  menu_->align("left", "center");
  menu_->place(ww * 0.1, wh * 0.85);
  restart_ = window_->addChild(std::make_shared<Button>(MenuArt::texture("CompleteRestart")));
  restart_->align("center", "center");
  restart_->place(ww * 0.4, wh * 0.85);
  shareBtn_ = window_->addChild(std::make_shared<Button>(MenuArt::texture("CompleteShare")));
  shareBtn_->align("right", "center");
  shareBtn_->place(ww * 0.9, wh * 0.85);

  // Aligned only now that all its parts are in place, then set to the middle of the stage. The
  // starting alpha and scale come last, so the measuring above is done at full size.
  window_->align();
  window_->place(W * 0.5, H * 0.5);
  window_->setAlpha(0);
  window_->setScale(0.5);

  MBG::play(victory_ ? Music::battleVictory : Music::battleDefeat);

  engine::Juggler& juggler = MenuArt::juggler();
  juggler.tween(backdrop_, BACKDROP_OPEN_S, {{"alpha", BACKDROP_ALPHA}}, engine::Transitions::EASE_OUT);
  // The window is ready after 0.5 s while the backdrop goes on darkening until 2 s, so opened()
  // runs before the backdrop is finished.
  juggler.tween(window_, OPEN_S, {{"alpha", 1.0}, {"scale", 1.0}}, engine::Transitions::EASE_OUT_BACK)
      ->setOnComplete([this] { opened(); });

  const std::pair<std::shared_ptr<Button>, std::function<void()>> actions[] = {
      {menu_, [this] { close(true); }}, {restart_, [this] { close(false); }}, {shareBtn_, [this] {
                                                                                 share();
                                                                               }}};
  for (const auto& [button, action] : actions) {
    button->addEventListener(
        engine::EventType::TRIGGERED,
        [this, action = action](engine::Event&) {
          // Tested before the sound, so a tap during the fade is silent as well as without effect.
          if (closing_) return;
          MSFX::play(Effects::buttonClick);
          action();
        },
        this);
  }
  model_->addEventListener(
      Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

void AreaCompleteView::opened() {
  // close() can come during the opening half second and does not remove the window's tween, so
  // this callback may still arrive. Without the test it would show the banner again after
  // disposeView() had hidden it.
  if (closing_) return;
  if (GameData::ads) GoogleServices::showAdBanner(GoogleServices::MENU_BANNER);
  if (!victory_) return;
  // The delay of 1 makes the first firework come almost at once; onFirework() then sets a new
  // delay on every tick and stops the timer when its count runs out.
  fireworks_ = std::make_unique<engine::Timer>(1, 0);
  fireworks_->addEventListener(
      engine::EventType::TIMER, [this](engine::Event&) { onFirework(); }, this);
  fireworks_->start();
}

void AreaCompleteView::onFirework() {
  fireworks_->setDelay(Utilities::randomRange(300, 700));
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  auto* particle = Pool::instance ? Pool::instance->takeParticle("firework") : nullptr;
  if (particle) {
    MSFX::play(Effects::firework);
    // Keeps a tenth of the stage free at each edge: on a stage 1000 wide, x lies between 100 and
    // 900.
    const double x = Utilities::randomRange(0.1 * W, 0.9 * W);
    const double y = Utilities::randomRange(0.1 * H, 0.9 * H);
    particle->init(x, y, 0, this);
  }
  // Counts ticks, not particles shown: when the pool has none to give, the tick is still used up,
  // so the show ends after FIREWORKS ticks in every case.
  if (--fireworksLeft_ <= 0) fireworks_->stop();
}

void AreaCompleteView::disposeView() {
  if (GameData::ads) GoogleServices::hideAdBanner(GoogleServices::MENU_BANNER);
  for (const auto& button : {menu_, restart_, shareBtn_})
    if (button) button->removeEventListenersOf(this);
  if (model_) model_->removeEventListenersOf(this);
}

// `gotoMain` is true for the menu button and the back key, false for restart. The flag is set
// first, so a second call during the fade returns at once and the controller is told once.
void AreaCompleteView::close(bool gotoMain) {
  if (closing_) return;
  closing_ = true;
  if (fireworks_) {
    fireworks_->reset();
    fireworks_->removeEventListeners();
  }
  setTouchable(false);
  disposeView();
  engine::Juggler& juggler = MenuArt::juggler();
  // The controller call must stay the last statement of the callback, since no member may be
  // touched after it.
  juggler.tween(sharedSelf(), CLOSE_S, {{"alpha", 0.0}})->setOnComplete([this, gotoMain] {
    controller_->closeAreaCompleteWindow(gotoMain);  // the HUD may destroy this window here
  });
}

bool AreaCompleteView::goBack() {
  close(true);
  return true;
}

std::shared_ptr<Sprite> AreaCompleteView::buildSharePicture() const {
  auto picture = std::make_shared<Sprite>();
  auto texture = Assets::shareBG ? Assets::shareBG->getTexture("ShareBG") : nullptr;
  if (!texture) throw AssetError("texture \"ShareBG\" is missing (share background group)");
  // Must remain the first child: share() takes the size of the bitmap from child 0.
  auto background = picture->addChild(std::make_shared<Image>(texture));
  const double bw = background->width(), bh = background->height();
  // The texts are sized for the screen, the background is not: they are scaled from the screen to it,
  // so that they sit on its panel on every screen size.
  auto texts = picture->addChild(std::make_shared<Sprite>());
  // The smaller ratio keeps the texts within both dimensions. A 1024 x 1024 background with a 2048
  // x 1536 stage gives min(0.5, 0.67) = 0.5.
  texts->setScale(std::min(bw / Quorrin::stageFullW, bh / Quorrin::stageFullH));
  texts->setPosition(Numbers::roundHalfUp(bw * 0.5), Numbers::roundHalfUp(bh * 0.28));
  auto area = texts->addChild(
      MenuArt::label(GameData::selectedLevel, TextField::BITMAP_TITLE_FONT, 12, AREA_COLOR));
  area->align("center", "top");
  area->place(0, 0);
  auto block = texts->addChild(rows());
  // Measured from the bottom of the area name, so the name must be aligned and placed before this.
  block->setPosition(0, Numbers::roundHalfUp(area->y() + area->height() + 15 * sy()));
  // Only what lies within the screen is drawn; the rest of the picture stays black.
  picture->setClipRect(engine::Rectangle{0, 0, std::min<double>(bw, Quorrin::stageFullW),
                                         std::min<double>(bh, Quorrin::stageFullH)});
  return picture;
}

// Everything that can throw while drawing or writing lies inside the try, so the service is not
// created unless the file is there. True means the file was handed to the service, not that the
// player went through with sharing.
bool AreaCompleteView::share() {
  const std::filesystem::path path = shareFilePath();
  try {
    auto picture = buildSharePicture();
    const auto& background = picture->getChildAt(0);
    engine::Bitmap bitmap =
        engine::DisplayCapture::draw(*picture, Numbers::toInt32(background->width()),
                                     Numbers::toInt32(background->height()), {}, 0x000000, 1.0);
    engine::PngEncoder::writeFile(bitmap, path.string());
  } catch (const std::exception& error) {
    FileLogger::log(std::string("Share picture not written, nothing shared: ") + error.what(), true);
    return false;
  }
  auto service = engine::ShareService::create();
  if (!service) {
    FileLogger::log("No sharing service: the share picture stays in " + path.string(), true);
    return false;
  }
  service->share(path.string(), SHARE_TITLE, shareMessage(model_->totalBattlesWon, GameData::selectedLevel));
  return true;
}

}  // namespace quorrin
