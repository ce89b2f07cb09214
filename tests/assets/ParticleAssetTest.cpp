// The particle configurations as shipped: bursts of short lives, and the blending that each
// must bring itself, since the emitters are drawn without a blend mode of their own.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "AssetFiles.h"

using namespace assettest;

TEST(ParticleAssets, ConfigurationsBlendByThemselvesAndBurst) {
  struct Kind {
    const char* name;
    int destination;  // 771 normal alpha, 1 additive
  };
  const Kind kinds[] = {{"dust", 771},           {"cloud", 771},     {"stoneParts", 771},
                        {"stoneLongParts", 771}, {"woodParts", 771}, {"woodLongParts", 771},
                        {"crateParts", 771},     {"explosion", 1},   {"muzzle", 1},
                        {"firework", 1}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((assetsRoot() / "Game/Particles" / (std::string(kind.name) + ".pex")).c_str()));
    const pugi::xml_node config = doc.child("particleEmitterConfig");
    ASSERT_TRUE(config);
    const auto value = [&](const char* element) {
      return config.child(element).attribute("value").as_double(-1);
    };
    EXPECT_EQ(value("blendFuncSource"), 770);
    EXPECT_EQ(value("blendFuncDestination"), kind.destination);
    // A burst: short lives, and enough particles emitted in the game's 0.05 - 0.1 s.
    EXPECT_LT(value("particleLifeSpan") + value("particleLifespanVariance"), 2);
    EXPECT_GE(0.05 * value("maxParticles") / value("particleLifeSpan"), 10);
  }
  pugi::xml_document muzzle, firework;
  ASSERT_TRUE(muzzle.load_file((assetsRoot() / "Game/Particles/muzzle.pex").c_str()));
  EXPECT_LE(muzzle.child("particleEmitterConfig").child("angleVariance").attribute("value").as_double(), 15);
  // The game colours the fireworks: white, so that every colour comes out full.
  ASSERT_TRUE(firework.load_file((assetsRoot() / "Game/Particles/firework.pex").c_str()));
  const pugi::xml_node start = firework.child("particleEmitterConfig").child("startColor");
  for (const char* c : {"red", "green", "blue", "alpha"}) EXPECT_EQ(start.attribute(c).as_double(), 1) << c;
}
