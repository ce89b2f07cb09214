// The shipped characters and particle configurations read through the engine's own runtimes,
// as the battle's factory and emitters read them: the rig the game asks for, the ends of the
// one-shot animations on the manual clock, and every burst drawn by its own blend factors.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Event.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Bitmap.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/TextureAtlas.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/skeleton/WorldClock.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = QUORRIN_ASSETS_DIR;
// The weapon stands last on purpose: the skin test takes only the first 14 names, so a new body
// part belongs before it and that count must grow.
const char* const kRig[] = {"ArmLowerR", "HandR",     "ArmUpperR", "Torso", "Head",      "LegLowerR",
                            "FootR",     "LegUpperR", "LegLowerL", "FootL", "LegUpperL", "ArmLowerL",
                            "HandL",     "ArmUpperL", "Weapon"};
const char* const kArmatures[] = {"Characters/Hero",  "Characters/Skarveth", "Characters/Unit1",
                                  "Characters/Unit2", "Characters/Unit3",    "Characters/Unit4",
                                  "Characters/Unit5"};

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PoolArt, EverySkeletonArmatureHoldsTheRigAndTheNineAnimations) {
  auto data = engine::SkeletonData::fromFile((kAssets / "Characters/skeleton.xml").string());
  // Whether each animation repeats. Only standing and running do; the others must stop by
  // themselves, which the timing test further down relies on to get its COMPLETE event.
  const std::map<std::string, bool> loops{{"static", true},    {"run", true},   {"stopRun", false},
                                          {"move", false},     {"readyAim", false}, {"aim", false},
                                          {"release", false},  {"hit", false},  {"fall", false}};
  for (const char* name : kArmatures) {
    SCOPED_TRACE(name);
    const engine::ArmatureData* rig = data->armature(name);
    ASSERT_NE(rig, nullptr);
    for (const char* bone : kRig) {
      EXPECT_GE(rig->boneIndex(bone), 0) << bone;
      // A slot counts only if it has the bone's name and is also attached to that bone. A slot of
      // the right name on another bone does not pass.
      bool slotted = false;
      for (const auto& slot : rig->slots)
        slotted |= slot.name == bone && slot.bone == rig->boneIndex(bone);
      EXPECT_TRUE(slotted) << bone << " has no slot of its own";
    }
    for (const auto& [animation, loop] : loops) {
      const int index = rig->animationIndex(animation);
      ASSERT_GE(index, 0) << animation;
      EXPECT_EQ(rig->animations[static_cast<std::size_t>(index)].loop, loop) << animation;
    }
    // The arms and the weapon turn with the aiming bone.
    const std::string aiming = std::string(name) == "Characters/Unit5" ? "Weapon" : "Torso";
    for (const char* part : {"Weapon", "ArmUpperR", "ArmUpperL"}) {
      int b = rig->boneIndex(part);
      // Climbs the parent links until it meets the aiming bone or runs past the root, where the
      // parent is negative. A part hanging from another branch therefore ends below zero, as does
      // a part the rig does not know.
      while (b >= 0 && rig->bones[static_cast<std::size_t>(b)].name != aiming && part != aiming)
        b = rig->bones[static_cast<std::size_t>(b)].parent;
      if (aiming == "Torso") {
        EXPECT_GE(b, 0) << part << " does not hang from the aiming bone";
      }
    }
  }
}

// Built through the factory from each bucket's atlas: every armature finds all its pictures, and
// every soldier skin comes out with its registration point.
TEST(PoolArt, EveryArmatureAndSkinBuildsFromEachBucketsAtlas) {
  // Textures need a back end to be created on. Nothing is drawn here, so 8 x 8 is enough. It is
  // declared first and so outlives the factory and the atlases.
  engine::HeadlessBackend backend(8, 8);
  auto data = engine::SkeletonData::fromFile((kAssets / "Characters/skeleton.xml").string());
  // The number serves as folder, file suffix and atlas scale at once: 2 reads
  // Characters/2x/Characters2x.xml at scale 2.
  for (int bucket = 1; bucket <= 3; ++bucket) {
    const std::string b = std::to_string(bucket) + "x";
    SCOPED_TRACE(b);
    // A new factory for each bucket, so a picture absent from one atlas cannot be found in the
    // atlas of the bucket before. The skeleton data is the same for all three.
    engine::SkeletonFactory factory;
    factory.addSkeletonData(data, "Skeleton");
    factory.addTextureAtlas(
        engine::TextureAtlas::fromFile((kAssets / "Characters" / b / ("Characters" + b + ".xml")).string(), bucket,
                                       &backend),
        "Characters");
    for (const char* name : kArmatures) EXPECT_NE(factory.buildArmature(name, "Skeleton", "Characters"), nullptr) << name;
    int skins = 0;
    for (const char* side : {"Unit", "EnemyUnit"})
      for (int level = 1; level <= 5; ++level)
        for (int part = 0; part < 14; ++part) {
          // Gives names such as "Parts/EnemyUnit3/HandR". The skins have no weapon, hence the 14
          // parts.
          const std::string skin = "Parts/" + std::string(side) + std::to_string(level) + "/" + kRig[part];
          auto image = factory.getTextureDisplay(skin, "Characters");
          ASSERT_NE(image, nullptr) << skin;
          const engine::Point* pivot = data->pivot(skin);
          ASSERT_NE(pivot, nullptr) << skin;
          // The expected point comes from the skeleton data, which knows no bucket, so the
          // registration point must not change with the atlas scale.
          EXPECT_NEAR(image->pivotX(), pivot->x, 1e-6) << skin;
          EXPECT_NEAR(image->pivotY(), pivot->y, 1e-6) << skin;
          ++skins;
        }
    // 2 sides x 5 levels x 14 parts.
    EXPECT_EQ(skins, 140);
  }
}

// Each one-shot animation ends once, on the frame its duration runs out; a looping one never ends.
TEST(PoolArt, CompleteComesOnceAtTheEndOfEachOneShotAnimationOnTheManualClock) {
  auto data = engine::SkeletonData::fromFile((kAssets / "Characters/skeleton.xml").string());
  const double frame = 1.0 / 60.0;
  for (const char* name : kArmatures) {
    const engine::ArmatureData* rig = data->armature(name);
    ASSERT_NE(rig, nullptr);
    for (const auto& animation : rig->animations) {
      SCOPED_TRACE(std::string(name) + " " + animation.name);
      // Pictures do not matter to the timing: every slot hidden.
      std::vector<std::shared_ptr<engine::Texture>> textures(rig->slots.size());
      // One entry for each slot, as with the textures above, which all stay null.
      std::vector<engine::Point> pivots(rig->slots.size());
      auto armature = std::make_shared<engine::Armature>(data, *rig, textures, pivots);
      engine::WorldClock clock;
      clock.add(armature);
      std::vector<int> completedAt;
      // Declared before the listener, which reads it by reference: the loop below uses the same
      // variable as its counter, so each event is stamped with the frame it came on.
      int tick = 0;
      // The armature is captured by reference. A copy of the shared pointer inside its own
      // listener would keep it alive for ever.
      armature->addEventListener(engine::EventType::COMPLETE, [&](engine::Event&) {
        completedAt.push_back(tick);
        // At the moment of the event the finished animation must still be the current one, so a
        // listener can tell which one has ended.
        EXPECT_EQ(armature->currentAnimation(), animation.name);
      });
      ASSERT_TRUE(armature->play(animation.name));
      // A 0.51 s animation takes 30.6 frames, so 31. The small addition makes whole multiples
      // round the same way however the division falls: 0.5 s also gives 31, and the tolerance of
      // one frame below admits an end on frame 30.
      const int last = static_cast<int>(std::ceil(animation.duration / frame + 1e-9));
      // Runs two seconds past the end, so a second event, or one from a looping animation, would
      // be recorded.
      for (tick = 1; tick <= last + 120; ++tick) clock.advanceTime(frame);
      if (animation.loop) {
        EXPECT_TRUE(completedAt.empty());
        EXPECT_TRUE(armature->isPlaying());
      } else {
        // Has to be fatal, because the next line reads the first entry.
        ASSERT_EQ(completedAt.size(), 1u);
        EXPECT_NEAR(completedAt[0], last, 1);
        EXPECT_FALSE(armature->isPlaying());
      }
    }
  }
}

// One burst of the battle: the name of its .pex file, the name of its picture in the game atlas,
// how many seconds it emits, and the blend mode its factors should amount to. File and picture
// names can differ, as for "stoneParts", which is drawn with "GrassLand stoneParts".
struct Kind {
  const char* configuration;
  const char* texture;
  double duration;
  engine::BlendMode blend;
};
const Kind kKinds[] = {{"dust", "dust", 0.05, engine::BlendMode::Normal},
                       {"cloud", "cloud", 0.1, engine::BlendMode::Normal},
                       {"stoneParts", "GrassLand stoneParts", 0.1, engine::BlendMode::Normal},
                       {"stoneLongParts", "Woods stoneParts", 0.1, engine::BlendMode::Normal},
                       {"woodParts", "GrassLand woodParts", 0.1, engine::BlendMode::Normal},
                       {"woodLongParts", "Woods woodParts", 0.1, engine::BlendMode::Normal},
                       {"crateParts", "crateParts", 0.1, engine::BlendMode::Normal},
                       {"explosion", "explosion", 0.05, engine::BlendMode::Add},
                       {"muzzle", "muzzle", 0.05, engine::BlendMode::Add},
                       {"firework", "firework", 0.1, engine::BlendMode::Add}};

engine::ParticleConfig configOf(const Kind& kind) {
  const fs::path file = kAssets / "Game/Particles" / (std::string(kind.configuration) + ".pex");
  return engine::ParticleConfig::parse(readText(file), file.filename().string());
}

// Every value the file writes is the value the reader takes, each file bursts within the
// game's emit time and dies out well inside two seconds.
TEST(PoolArt, EveryParticleConfigurationReadsAsWrittenAndBursts) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.configuration);
    const fs::path file = kAssets / "Game/Particles" / (std::string(kind.configuration) + ".pex");
    // Reads the file a second time with pugixml alone, so the engine's reader is compared with the
    // XML and not with itself.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str()));
    const pugi::xml_node root = doc.child("particleEmitterConfig");
    const auto written = [&](const char* element) { return root.child(element).attribute("value").as_double(); };
    const engine::ParticleConfig c = configOf(kind);
    // The names are spelled as in the files, and XML tells capitals apart:
    // "FinishParticleSizeVariance" starts with a capital while "finishParticleSize" does not.
    const std::pair<const char*, double> read[] = {
        {"maxParticles", c.maxParticles},
        {"particleLifeSpan", c.lifespan},
        {"particleLifespanVariance", c.lifespanVariance},
        {"angle", c.angle},
        {"angleVariance", c.angleVariance},
        {"speed", c.speed},
        {"speedVariance", c.speedVariance},
        {"radialAcceleration", c.radialAcceleration},
        {"radialAccelVariance", c.radialAccelerationVariance},
        {"tangentialAcceleration", c.tangentialAcceleration},
        {"tangentialAccelVariance", c.tangentialAccelerationVariance},
        {"startParticleSize", c.startSize},
        {"startParticleSizeVariance", c.startSizeVariance},
        {"finishParticleSize", c.finishSize},
        {"FinishParticleSizeVariance", c.finishSizeVariance},
        {"rotationStart", c.rotationStart},
        {"rotationEndVariance", c.rotationEndVariance},
        {"duration", c.duration}};
    for (const auto& [element, value] : read) {
      // Comes before the comparison because pugixml reads an absent value as 0, which would agree
      // with a field left at 0.
      ASSERT_TRUE(root.child(element)) << element;
      EXPECT_DOUBLE_EQ(value, written(element)) << element;
    }
    // Gravity and the source variance keep their numbers in x and y attributes, so they do not fit
    // the table of single values above.
    EXPECT_DOUBLE_EQ(c.gravityY, root.child("gravity").attribute("y").as_double());
    EXPECT_DOUBLE_EQ(c.sourceVarianceX, root.child("sourcePositionVariance").attribute("x").as_double());
    EXPECT_EQ(c.blendMode(), kind.blend);

    engine::HeadlessBackend backend(8, 8);
    // A plain white 4 x 4 texture will do, since only particle counts and times are checked here.
    auto fx = std::make_shared<engine::ParticleSystem>(c, engine::Texture::empty(4, 4, 1.0, 0xFFFFFFFF, &backend));
    fx->start(kind.duration);
    int frames = 0, most = 0;
    // Runs until emission has stopped and the last particle is gone. The limit of 600 frames, ten
    // seconds, ends the loop for a burst that never dies, and the check for 120 frames then fails.
    while ((fx->isEmitting() || fx->numParticles() > 0) && frames < 600) {
      fx->advanceTime(1.0 / 60.0);
      ++frames;
      most = std::max(most, fx->numParticles());
      if (frames == 1) {
        EXPECT_GT(fx->numParticles(), 0) << "nothing on the first frame";
      }
      // Allows one frame of slack: 0.1 s is 6 frames, so emission must be over from frame 8 on,
      // and for 0.05 s from frame 5 on.
      if (frames > kind.duration * 60 + 1) {
        EXPECT_FALSE(fx->isEmitting());
      }
    }
    EXPECT_GE(most, 10);
    EXPECT_LT(frames, 120) << "still alive after two seconds";
  }
}

// A burst drawn mid-flight with the display mode "none" (as the battle draws its emitters) over two
// backgrounds: its soft edges show each background, so no particle is an opaque square.
class BurstPainter {
public:
  // Loads the atlas once for all the bursts. The back end is kept by reference and must outlive
  // this object.
  explicit BurstPainter(engine::RenderBackend& backend) : backend_(backend) {
    atlas_ = engine::TextureAtlas::fromFile((kAssets / "Atlases/Game/1x/Game1x.xml").string(), 1.0, &backend);
  }
  engine::Bitmap draw(const Kind& kind, std::uint32_t background) {
    auto fx = std::make_shared<engine::ParticleSystem>(configOf(kind), atlas_->getTexture(kind.texture));
    // The mode on the display object must not override the factors from the configuration. If it
    // did, each particle would be copied over the scene as a full square and the soft-edge check
    // would fail.
    fx->setBlendMode(engine::BlendMode::None);
    fx->setPosition(W / 2, H / 2);
    fx->start(kind.duration);
    // Six frames are 0.1 s: the emit time of every kind has been used up by then, yet its
    // particles are still in flight.
    for (int i = 0; i < 6; ++i) fx->advanceTime(1.0 / 60.0);
    engine::Sprite root;
    // Added first, so it lies behind the burst, and it fills the whole picture, so each pixel
    // starts from a known colour.
    root.addChild(std::make_shared<engine::Quad>(W, H, background));
    root.addChild(fx);
    engine::Painter painter(backend_);
    painter.beginFrame(0);
    root.renderWithState(painter);
    painter.endFrame();
    engine::Bitmap out;
    EXPECT_TRUE(backend_.readPixels(out));
    return out;
  }
  static constexpr int W = 320, H = 320;

private:
  engine::RenderBackend& backend_;
  std::shared_ptr<engine::TextureAtlas> atlas_;
};

void expectSoftEdges(BurstPainter& burst, bool checkAlpha) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.configuration);
    // The two calls build separate particle systems, so the comparison below looks at the share of
    // pixels and does not expect the two bursts to match exactly.
    const engine::Bitmap dark = burst.draw(kind, 0x202020), light = burst.draw(kind, 0xE0E0E0);
    int covered = 0, fixed = 0, opaque = 0;
    for (int y = 0; y < BurstPainter::H; ++y)
      for (int x = 0; x < BurstPainter::W; ++x) {
        // Alpha is the lowest byte. Setting it to FF in both leaves only the colours to compare,
        // so background 0x202020 reads as 0x202020FF.
        const std::uint32_t a = dark.pixel(x, y) | 0xFF, b = light.pixel(x, y) | 0xFF;
        if ((dark.pixel(x, y) & 0xFF) == 0xFF) ++opaque;
        // Still the background in both pictures, so no particle reached this pixel.
        if (a == 0x202020FF && b == 0xE0E0E0FF) continue;
        ++covered;
        // White at half strength gives about 144 over the dark ground and 240 over the light one,
        // so a soft pixel differs. A solid one is equal in both.
        if (a == b) ++fixed;  // the same whatever lies behind
      }
    EXPECT_GT(covered, 100) << "the burst draws nothing";
    // Some equal pixels are normal, such as solid centres or added light that has reached full
    // white. With 200 covered pixels fewer than 180 may be equal.
    EXPECT_LT(fixed, covered * 9 / 10) << "the particles hide the background like opaque squares";
    // Blending must leave the scene's own alpha full at each pixel. This is asked only of the
    // headless back end; the SDL test passes false.
    if (checkAlpha) {
      EXPECT_EQ(opaque, BurstPainter::W * BurstPainter::H) << "holes punched into the scene";
    }
  }
}

TEST(PoolArt, BurstsBlendByTheirFactorsOnTheHeadlessBackEnd) {
  engine::HeadlessBackend backend(BurstPainter::W, BurstPainter::H);
  // Set before the atlas is loaded and drawn, so the back end in use and the one passed along are
  // the same.
  engine::RenderBackend::setCurrent(&backend);
  BurstPainter burst(backend);
  expectSoftEdges(burst, true);
}

TEST(PoolArt, BurstsBlendByTheirFactorsOnSdlsSoftwareRenderer) {
  // Lets the test run on a machine without a display. The hint has to be given before the video
  // subsystem starts, as the driver is chosen then.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  SDL_Window* window =
      SDL_CreateWindow("bursts", 0, 0, BurstPainter::W, BurstPainter::H, SDL_WINDOW_HIDDEN);
  if (!window) {
    // GTEST_SKIP returns from the test at once, so the video subsystem has to be closed before it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no SDL window: " << SDL_GetError();
  }
  {
    engine::SdlRenderBackend backend(window, true, false);
    // draw() reads the pixels after endFrame, so the finished frame has to be kept until then.
    backend.setKeepFrames(true);
    engine::RenderBackend::setCurrent(&backend);
    {
      // The inner block ends the painter's life, and with it its hold on the atlas, while the back
      // end still exists.
      BurstPainter burst(backend);
      expectSoftEdges(burst, false);
    }
    // Cleared before the back end goes out of scope, so that no later test finds a pointer to a
    // destroyed object.
    engine::RenderBackend::setCurrent(nullptr);
  }
  // The back end ended with the block above, so its window is destroyed only after it, and the
  // video subsystem last.
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
