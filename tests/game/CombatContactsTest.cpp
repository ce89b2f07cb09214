// Real Box2D scenes with the battle's filters: which pairs of bodies touch, and the blast's push.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "game/generic/Blast.h"
#include "game/generic/CollisionFilter.h"

using namespace quorrin;
using Kind = CollisionFilter::Kind;

namespace {

// Makes a box one unit wide, since SetAsBox takes half sizes. Even ground and border kinds are
// dynamic here, because Box2D creates no contact between two bodies that are both static.
b2Body* boxAt(b2World& world, float x, Kind kind) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(x, 0);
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

bool touching(b2Body* a) {
  // A contact in the list only means that the bounding boxes overlap; IsTouching tells whether the
  // shapes really meet.
  for (b2ContactEdge* e = a->GetContactList(); e; e = e->next)
    if (e->contact->IsTouching()) return true;
  return false;
}

}  // namespace

TEST(CombatContacts, EveryPairOfKindsTouchesInAWorldExactlyAsTheMatrixSays) {
  // Category order: hero, enemy, block, hero shot, enemy shot, ground, border, character border, dead.
  const char* matrix[CollisionFilter::KIND_COUNT] = {
      "000011010", "001101110", "011101100", "011001100", "100001100",
      "111110000", "011110001", "110000000", "000000100",
  };
  for (int a = 0; a < CollisionFilter::KIND_COUNT; ++a) {
    for (int b = 0; b < CollisionFilter::KIND_COUNT; ++b) {
      // A fresh world for each pair keeps earlier boxes out of the result. The boxes overlap by
      // 0.4, so one step is enough for a contact and only the filter can prevent it.
      b2World world(b2Vec2(0, 0));
      b2Body* first = boxAt(world, 0, static_cast<Kind>(a));
      boxAt(world, 0.6f, static_cast<Kind>(b));  // overlapping
      world.Step(1.0f / 60, 8, 3);
      EXPECT_EQ(touching(first), matrix[a][b] == '1') << a << " with " << b;
    }
  }
}

TEST(CombatContacts, TheBlastPushIsThePowerPerRayOverTheSquaredDistance) {
  struct Row {
    int power;
    double distance, push;
  };
  // The power is divided by 40 and then by the squared distance: 7000 / 40 = 175, and 175 / 25 = 7
  // at distance 5.
  for (Row r : {Row{7000, 5, 7}, Row{7000, 2, 43.75}, Row{9450, 1, 236.25}, Row{7000, 8.89, 175 / (8.89 * 8.89)}})
    EXPECT_DOUBLE_EQ(Blast::push(r.power, r.distance), r.push) << r.power << " at " << r.distance;
}
