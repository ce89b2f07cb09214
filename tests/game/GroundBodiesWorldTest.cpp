// The ground's edge segments made into a real Box2D body, as the battle's bridge will make them: a
// block comes to rest on the first fort's level, a dead unit falls through.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "game/environment/WorldGenerator.h"
#include "game/environment/WorldRenderer.h"
#include "game/generic/CollisionFilter.h"

using namespace quorrin;

namespace {
// A minimal bridge: a static body at the origin per chunk, one two-sided edge per segment.
struct Box2DGround : GroundBodies {
  b2World world{b2Vec2(0, 40)};
  std::map<const Ground*, b2Body*> bodies;

  void createGroundBody(Ground& chunk, const std::vector<GroundEdge>& edges) override {
    b2BodyDef def;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&chunk);
    b2Body* body = world.CreateBody(&def);
    for (const GroundEdge& e : edges) {
      b2EdgeShape shape;
      shape.SetTwoSided(b2Vec2(float(e.a.x), float(e.a.y)), b2Vec2(float(e.b.x), float(e.b.y)));
      b2FixtureDef fixture;
      fixture.shape = &shape;
      fixture.filter = CollisionFilter::forKind(CollisionFilter::Kind::Scenery);
      body->CreateFixture(&fixture);
    }
    bodies[&chunk] = body;
  }
  void destroyGroundBody(Ground& chunk) override {
    world.DestroyBody(bodies.at(&chunk));
    bodies.erase(&chunk);
  }

  b2Body* dropBox(double x, double y, CollisionFilter::Kind kind) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(float(x), float(y));
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1;
    fixture.filter = CollisionFilter::forKind(kind);
    body->CreateFixture(&fixture);
    return body;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60, 20, 10);
  }
};
}  // namespace

TEST(GroundBodiesWorld, BlocksRestOnTheFortLevelAndDeadUnitsFallThrough) {
  Box2DGround physics;
  WorldGenerator generator(873127);
  auto groundLayer = std::make_shared<engine::Sprite>(), props = std::make_shared<engine::Sprite>();
  std::vector<std::shared_ptr<Ground>> parts;
  WorldRenderer::Site site;
  site.generator = &generator;
  site.area = [] { return BattleArea{}; };
  site.groundLayer = groundLayer.get();
  site.backgroundPropsLayer = props.get();
  site.groundParts = &parts;
  site.bodies = &physics;
  site.level = "GrassLand";
  site.textures.ground = engine::Texture::empty(8, 8);
  site.textures.surface = engine::Texture::empty(8, 40);
  WorldRenderer renderer(site);
  ASSERT_EQ(physics.bodies.size(), 1u);
  b2Body* ground = physics.bodies.begin()->second;
  int fixtures = 0;
  for (b2Fixture* f = ground->GetFixtureList(); f; f = f->GetNext(), ++fixtures)
    ASSERT_EQ(f->GetType(), b2Shape::e_edge);
  EXPECT_EQ(fixtures, 115);
  EXPECT_EQ(reinterpret_cast<const Ground*>(ground->GetUserData().pointer), parts[0].get());

  // The first fort's level is -76 px; the body's surface stands 2 px above it.
  b2Body* block = physics.dropBox(72, -300 / 30.0, CollisionFilter::Kind::Block);
  b2Body* dead = physics.dropBox(75, -300 / 30.0, CollisionFilter::Kind::DeadCharacter);
  physics.run(240);
  EXPECT_NEAR(block->GetPosition().y, (-76 - 2) / 30.0 - 0.5, 0.02);
  EXPECT_FALSE(block->IsAwake());
  EXPECT_GT(dead->GetPosition().y, 1080 / 30.0);

  parts.clear();  // the chunk asks for its body to go as it is freed
  EXPECT_TRUE(physics.bodies.empty());
  EXPECT_EQ(physics.world.GetBodyCount(), 2);
}
