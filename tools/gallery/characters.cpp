// character-sheets [--window] [--bucket 1|2|3] OUTDIR
// Contact sheets of the battle's moving pictures, drawn through the engine at 1280 x 720:
// - one page per figure (Hero, Skarveth, Unit1..5, EnemyUnit1..5), built as the battle builds its
//   units (skinned, nudged and mirrored by UnitModel): a column per animation, in the order
//   static, run, stopRun, move, readyAim, aim, release, hit, fall, and a row per moment
//   (start, a quarter, half, three quarters, end). A cross marks each armature's origin.
// - one page of every particle kind mid-burst (0.1 s in), drawn as the battle draws its emitters
//   (blend mode "none", the kind's scale), debris once per area, over the sky and over the ground.
// - one close-up page per figure of five telling poses (stance, aim, shot, flinch, end of the fall).
// With --window the pages come from a real window; otherwise the headless back end. Under Xvfb:
//   ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x720x24" character-sheets --window OUT
// (the X and D-Bus libraries keep a few blocks to the end, which an asan build would call leaks).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/files/PngEncoder.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextureAtlas.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "game/Quorrin.h"
#include "game/generic/BoneFactory.h"
#include "game/mvc/model/UnitModel.h"

namespace fs = std::filesystem;
using quorrin::BoneFactory;
using quorrin::UnitModel;

namespace {

const char* const kAnimations[] = {"static", "run", "stopRun", "move", "readyAim", "aim", "release", "hit", "fall"};
constexpr int W = 1280, H = 720;

struct Figure {
  std::string name;
  int level;
  bool hero, friendly;
};

void snap(engine::Engine& engine, const fs::path& file) {
  engine.runtime().advanceFrames(1);
  engine::Bitmap pixels;
  if (!engine.backend() || !engine.backend()->readPixels(pixels))
    throw std::runtime_error("the back end cannot read its pixels back");
  engine::PngEncoder::writeFile(pixels, file.string());
  std::printf("%s\n", file.filename().c_str());
}

std::shared_ptr<engine::Quad> mark(double x, double y, double w, double h, std::uint32_t colour) {
  auto q = std::make_shared<engine::Quad>(w, h, colour);
  q->setPosition(x - w / 2, y - h / 2);
  return q;
}

void figurePage(engine::Stage& stage, const Figure& figure, std::vector<std::unique_ptr<UnitModel>>& models) {
  stage.removeChildren();
  models.clear();
  stage.addChild(std::make_shared<engine::Quad>(W, H, 0x9CC8E8));
  const double cw = W / 9.0, ch = H / 5.0;
  // Skeleton px to sheet px: a figure about 102 px tall, a cannon barrel within its cell.
  const double fit = 0.85 / quorrin::Quorrin::HDScaleFactor.x;
  for (int col = 0; col < 9; ++col) {
    for (int row = 0; row < 5; ++row) {
      models.push_back(std::make_unique<UnitModel>(figure.level, figure.hero, figure.friendly));
      auto& armature = *models.back()->armature;
      armature.play(kAnimations[col]);
      const engine::ArmatureData* rig =
          BoneFactory::factory->skeletonData("Skeleton")->armature(armature.name());
      const auto& data = rig->animations[static_cast<std::size_t>(rig->animationIndex(kAnimations[col]))];
      const double t = data.duration * row / 4.0;
      if (t > 0) armature.advanceTime(t);
      armature.updatePose();
      // Room on the side the weapon points to.
      const double cx = col * cw + cw * (figure.friendly ? 0.3 : 0.7), cy = row * ch + ch / 2;
      if ((col + row) % 2 == 0) {
        auto shade = std::make_shared<engine::Quad>(cw, ch, 0x8ABCE0);
        shade->setPosition(col * cw, row * ch);
        stage.addChild(shade);
      }
      auto display = armature.display();
      display->setScaleX(display->scaleX() * fit);
      display->setScaleY(display->scaleY() * fit);
      display->setPosition(cx, cy);
      stage.addChild(display);
      stage.addChild(mark(cx, cy, 7, 1, 0x000000));
      stage.addChild(mark(cx, cy, 1, 7, 0x000000));
    }
  }
}

// Close-ups of five telling poses, large enough to see each joint: the stance, the aim, the
// shot, the flinch and the end of the fall.
void closePage(engine::Stage& stage, const Figure& figure, std::vector<std::unique_ptr<UnitModel>>& models) {
  stage.removeChildren();
  models.clear();
  stage.addChild(std::make_shared<engine::Quad>(W, H, 0x9CC8E8));
  const std::pair<const char*, double> poses[] = {{"static", 0}, {"aim", 1}, {"release", 0.3}, {"hit", 0.5}, {"fall", 1}};
  const double cw = W / 5.0;
  const double fit = 2.6 / quorrin::Quorrin::HDScaleFactor.x;
  for (int i = 0; i < 5; ++i) {
    models.push_back(std::make_unique<UnitModel>(figure.level, figure.hero, figure.friendly));
    auto& armature = *models.back()->armature;
    armature.play(poses[i].first);
    const engine::ArmatureData* rig = BoneFactory::factory->skeletonData("Skeleton")->armature(armature.name());
    const double t = rig->animations[static_cast<std::size_t>(rig->animationIndex(poses[i].first))].duration * poses[i].second;
    if (t > 0) armature.advanceTime(t);
    armature.updatePose();
    auto display = armature.display();
    display->setScaleX(display->scaleX() * fit);
    display->setScaleY(display->scaleY() * fit);
    const double cx = i * cw + cw * (figure.friendly ? 0.35 : 0.65), cy = H / 2.0;
    display->setPosition(cx, cy);
    stage.addChild(display);
    stage.addChild(mark(cx, cy, 9, 1, 0x000000));
    stage.addChild(mark(cx, cy, 1, 9, 0x000000));
  }
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Burst {
  std::string configuration, texture;
  double scale, duration;
  std::string block = {};  // the block it breaks from, shown in the cell's corner
};

void particlePage(engine::Stage& stage, const fs::path& assets, engine::TextureAtlas& game,
                  std::vector<std::shared_ptr<engine::ParticleSystem>>& keep) {
  stage.removeChildren();
  const double hd = quorrin::Quorrin::HDScaleFactor.x;
  std::vector<Burst> bursts{{"dust", "dust", 0.5 * hd, 0.05},
                            {"cloud", "cloud", 0.5 * hd, 0.1},
                            {"crateParts", "crateParts", hd, 0.1},
                            {"explosion", "explosion", hd, 0.05},
                            {"muzzle", "muzzle", hd, 0.05},
                            {"firework", "firework", hd, 0.1}};
  for (const char* area : {"GrassLand", "Woods"}) {
    const std::string a = area;
    bursts.push_back({"stoneParts", a + " stoneParts", hd, 0.1, a + " Stone"});
    bursts.push_back({"stoneLongParts", a + " stoneParts", hd, 0.1, a + " Stone Long"});
    bursts.push_back({"woodParts", a + " woodParts", hd, 0.1, a + " Wood"});
    bursts.push_back({"woodLongParts", a + " woodParts", hd, 0.1, a + " Wood Long"});
  }
  // Top half sky, bottom half earth: each burst is shown over both.
  stage.addChild(std::make_shared<engine::Quad>(W, H / 2.0, 0x9CC8E8));
  auto earth = std::make_shared<engine::Quad>(W, H / 2.0, 0x5A4632);
  earth->setPosition(0, H / 2.0);
  stage.addChild(earth);
  const int cols = 7;
  const double cw = W / double(cols), ch = H / 4.0;
  std::uint64_t seed = 1;
  for (int half = 0; half < 2; ++half) {
    for (std::size_t i = 0; i < bursts.size(); ++i) {
      const Burst& b = bursts[i];
      const fs::path file = assets / "Game/Particles" / (b.configuration + ".pex");
      auto fx = std::make_shared<engine::ParticleSystem>(engine::ParticleConfig::parse(readText(file), file.filename().string()),
                                                         game.getTexture(b.texture));
      fx->setRandom([&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
      });
      if (b.configuration == "muzzle") fx->setEmitAngle(-0.4);
      if (b.configuration == "firework") {
        fx->setStartColor({1, 0.0, 1, 1});
        fx->setEndColor({1, 0.0, 1, 1});
      }
      fx->setScale(b.scale);
      fx->setBlendMode(engine::BlendMode::None);
      const int cell = static_cast<int>(i);
      if (!b.block.empty()) {
        auto block = std::make_shared<engine::Image>(game.getTexture(b.block));
        block->setScale(std::min(40.0 / block->width(), 1.0));
        block->setPosition((cell % cols) * cw + 4, half * H / 2.0 + (cell / cols) * ch + 4);
        stage.addChild(block);
      }
      fx->setPosition((cell % cols) * cw + cw / 2, half * H / 2.0 + (cell / cols) * ch + ch / 2);
      fx->start(b.duration);
      for (int f = 0; f < 6; ++f) fx->advanceTime(1.0 / 60.0);
      stage.addChild(fx);
      keep.push_back(fx);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::EngineConfig config;
  config.width = W;
  config.height = H;
  config.headless = true;
  int bucket = 2;
  fs::path out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--window") {
      config.headless = false;
    } else if (a == "--bucket" && i + 1 < argc) {
      bucket = std::atoi(argv[++i]);
    } else {
      out = a;
    }
  }
  if (out.empty() || bucket < 1 || bucket > 3) {
    std::fputs("usage: character-sheets [--window] [--bucket 1|2|3] OUTDIR\n", stderr);
    return 2;
  }
  try {
    config.clock = std::make_shared<engine::ManualClock>();
    engine::Engine engine(config);
    const fs::path assets = QUORRIN_ASSETS_DIR;
    const std::string b = std::to_string(bucket) + "x";
    const double scale = bucket;
    BoneFactory::factory = std::make_shared<engine::SkeletonFactory>();
    BoneFactory::factory->addSkeletonData(engine::SkeletonData::fromFile((assets / "Characters/skeleton.xml").string()),
                                          "Skeleton");
    BoneFactory::factory->addTextureAtlas(
        engine::TextureAtlas::fromFile((assets / "Characters" / b / ("Characters" + b + ".xml")).string(), scale),
        "Characters");
    fs::create_directories(out);
    std::vector<Figure> figures{{"Hero", 0, true, true}, {"Skarveth", 0, true, false}};
    for (int level = 1; level <= 5; ++level) {
      figures.push_back({"Unit" + std::to_string(level), level, false, true});
      figures.push_back({"EnemyUnit" + std::to_string(level), level, false, false});
    }
    std::vector<std::unique_ptr<UnitModel>> models;
    for (const Figure& figure : figures) {
      figurePage(engine.stage(), figure, models);
      snap(engine, out / ("Characters-" + figure.name + ".png"));
      closePage(engine.stage(), figure, models);
      snap(engine, out / ("Close-" + figure.name + ".png"));
    }
    auto game = engine::TextureAtlas::fromFile((assets / "Atlases/Game" / b / ("Game" + b + ".xml")).string(), scale);
    std::vector<std::shared_ptr<engine::ParticleSystem>> keep;
    particlePage(engine.stage(), assets, *game, keep);
    snap(engine, out / "Particles.png");
    engine.stage().removeChildren();
    models.clear();
    BoneFactory::factory.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "character-sheets: %s\n", e.what());
    return 1;
  }
  return 0;
}
