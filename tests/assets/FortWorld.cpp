/*
 * Builds one fort and its enemies as Box2D bodies and measures how they overlap, rest and move.
 * Inputs and results are in battle pixels with y pointing down, while Box2D works in metres, so
 * the small helpers convert at each crossing. The constructor fills the block and enemy records
 * with their starting poses, and the displacement and turn queries compare the live bodies against
 * them. Call order matters for the overlap query, which is refused once a frame has been stepped.
 * A contact listener gathers block-on-enemy impulses during the steps.
 */
#include "FortWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "BattleAssets.h"
#include "engine/physics/PhysicsFixtures.h"
#include "game/generic/BodyKind.h"
#include "game/generic/CollisionFilter.h"
#include "game/generic/ShapeData.h"
#include "game/mvc/model/BlockModel.h"
#include "game/utils/Numbers.h"

namespace forttest {

namespace fortscale {
int builtPixels(double designPixels) { return quorrin::Numbers::toInt32(designPixels * kHD); }
}  // namespace fortscale

using namespace fortscale;

namespace {

using quorrin::CollisionFilter;
constexpr uint16 kEnemyCategory = CollisionFilter::Category_EnemyCharacters;
constexpr uint16 kBlockCategory = CollisionFilter::Category_Blocks;
constexpr uint16 kGroundCategory = CollisionFilter::Category_Scenery;

// The battle's world.
const engine::PhysicsSettings kBattleWorld{
    .gravity = {0.0f, static_cast<float>(quorrin::GameModel::gravity.y)},
    .velocityIterations = 20,
    .positionIterations = 10};

using quorrin::BODY_BLOCK;
using quorrin::BODY_GROUND;
using quorrin::BODY_UNIT;

using engine::PhysicsScale;
using engine::Point;

float metres(double pixels) { return PhysicsScale::toMetres(pixels); }
b2Vec2 toMetres(b2Vec2 pixels) { return PhysicsScale::toMetres(pixels.x, pixels.y); }
b2Vec2 toPixels(b2Vec2 m) {
  const Point p = PhysicsScale::toPixels(m);
  return b2Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

// What a shape's contact skin adds beyond its outline: polygons and edges carry one, a circle's
// radius is its outline.
float skin(const b2Fixture* fixture) {
  // Box2D polygons and edges have a small radius around their vertices, so two of them touch
  // slightly before their outlines meet. deepestOverlap() uses this value to discount that margin.
  return fixture->GetShape()->GetType() == b2Shape::e_circle ? 0.0f : fixture->GetShape()->m_radius;
}

class SurfaceRay : public b2RayCastCallback {
 public:
  explicit SurfaceRay(uint16 categories) : categories_(categories) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
    // Returning -1 tells Box2D to ignore this fixture and carry on, so unwanted categories neither
    // block nor shorten the ray.
    if ((fixture->GetFilterData().categoryBits & categories_) == 0) return -1.0f;
    hit = true;
    nearest = std::min(nearest, fraction);
    // Returning the fraction clips the ray at this hit. Box2D reports fixtures in no particular
    // order, and clipping leaves only closer ones to be found.
    return fraction;
  }
  bool hit = false;
  // A fraction of the ray's length; 1 is its far end, so it means a surface only when hit is true.
  float nearest = 1.0f;

 private:
  uint16 categories_;
};

}  // namespace

class FortWorld::Listener : public b2ContactListener {
 public:
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    const uint16 a = contact->GetFixtureA()->GetFilterData().categoryBits;
    const uint16 b = contact->GetFixtureB()->GetFilterData().categoryBits;
    // Box2D may hand over the pair in either order, so both are tested.
    const bool enemyAndBlock = (a == kEnemyCategory && b == kBlockCategory) || (a == kBlockCategory && b == kEnemyCategory);
    if (enemyAndBlock && impulse->count > 0) largestPush = std::max(largestPush, impulse->normalImpulses[0]);
  }
  float largestPush = 0.0f;
};

FortWorld::FortWorld(const FortLayout& layout, const quorrin::EnemyWave& wave)
    : world_(std::make_unique<engine::PhysicsWorld>(kBattleWorld)), listener_(std::make_unique<Listener>()) {
  // Must come before the blocks are built, since their material rows and the ramp outline come
  // from these assets.
  BattleAssets::load();
  // The world gets a plain pointer; ownership stays with listener_, which must exist for as long
  // as the world is stepped.
  world_->setContactListener(listener_.get());

  // The battle's ground is a row of two-point edges, one per 30 px sample, with the engine's
  // default material.
  b2Body* ground = world_->body(world_->createBody(b2BodyDef(), BODY_GROUND));
  b2FixtureDef groundMaterial;
  groundMaterial.filter = CollisionFilter::forKind(CollisionFilter::Kind::Scenery);
  // From -20 to 820 this makes 28 edges: the last starts at 790 and ends exactly at 820.
  for (double x = kGroundLeft; x < kGroundRight; x += 30.0) {
    engine::PhysicsFixtures::addEdge(*ground, {x, 0.0}, {x + 30.0, 0.0}, groundMaterial);
  }

  for (const FortObject& object : layout.blocks()) {
    // The battle's own block: its material row, checked as the battle checks it.
    const quorrin::BlockModel block(object.type);

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(static_cast<float>(object.x * kHD), static_cast<float>(object.y * kHD));
    def.angle = static_cast<float>(object.rotation);
    b2Body* body = world_->body(world_->createBody(def, BODY_BLOCK));

    b2FixtureDef fixture;
    fixture.density = static_cast<float>(block.density);
    fixture.friction = static_cast<float>(block.friction);
    fixture.restitution = static_cast<float>(block.restitution);
    fixture.filter = CollisionFilter::forKind(CollisionFilter::Kind::Block);

    if (block.isRamp()) {
      // A ramp keeps its outline whatever size its picture is given.
      if (quorrin::ShapeData::triangleBlockData.empty())
        throw std::logic_error("the battle built no ramp outline");
      quorrin::ShapeData::addFixtures(*body, quorrin::ShapeData::triangleBlockData, fixture);
    } else {
      engine::PhysicsFixtures::addBox(*body, builtPixels(object.width), builtPixels(object.height), fixture);
    }
    // The start pose is read back from the body, not taken from the layout, so float rounding in
    // the metre conversion doesn't count as movement.
    blocks_.push_back({object.type, body, toPixels(body->GetPosition()), body->GetAngle()});
  }

  // The wave's enemies, one at each position in turn; a fort with fewer positions spawns fewer.
  // Each is a torso box carrying the mass and two massless circles for the legs and the head, as a
  // unit builds its body (that needs a unit's skeleton, so its measures stand here).
  const std::vector<FortObject> positions = layout.enemyPositions();
  for (std::size_t i = 0; i < wave.size() && i < positions.size(); ++i) {
    const FortObject& object = positions[i];
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Enemies can be pushed but not toppled, so turned() stays 0 for them.
    def.fixedRotation = true;
    def.position.Set(static_cast<float>(object.x * kHD), static_cast<float>(object.y * kHD));
    b2Body* body = world_->body(world_->createBody(def, BODY_UNIT));

    b2FixtureDef fixture;
    fixture.friction = 5.0f;
    fixture.restitution = 0.0f;
    fixture.filter = CollisionFilter::forKind(CollisionFilter::Kind::EnemyCharacter);

    b2PolygonShape torso;
    // Raw Box2D shapes take metres and half extents. In design units with y down, this box runs
    // from -25 to 35 vertically and from -8 to 10 across.
    torso.SetAsBox(metres(9 * kHD), metres(30 * kHD), b2Vec2(metres(1 * kHD), metres(5 * kHD)), 0.0f);
    fixture.shape = &torso;
    fixture.density = 1.0f;
    body->CreateFixture(&fixture);

    fixture.density = 0.0f;
    // The legs end at 45 + 11 = 56 and the head at -35 - 11 = -46, matching kUnitFeet and
    // kUnitHeadTop; a change here must be made there too.
    engine::PhysicsFixtures::addCircle(*body, {0.0, 45 * kHD}, 11 * kHD, fixture);
    engine::PhysicsFixtures::addCircle(*body, {0.0, -35 * kHD}, 11 * kHD, fixture);

    enemies_.push_back({"UNIT", body, toPixels(body->GetPosition()), 0.0f});
  }
}

// Defined here because the header only declares Listener, and unique_ptr needs the complete type
// to delete it.
FortWorld::~FortWorld() = default;

void FortWorld::stepFrame() {
  world_->step();
  stepped_ = true;
}

double FortWorld::movedPixels(const FortBody& body) {
  const b2Vec2 now = toPixels(body.body->GetPosition());
  return (now - body.start).Length();
}

// Box2D does not wrap angles, so one full spin counts as about 6.28 rather than 0.
double FortWorld::turned(const FortBody& body) { return std::abs(body.body->GetAngle() - body.startAngle); }

b2AABB FortWorld::bounds(const FortBody& block) const {
  b2AABB box;
  // Starts inside out so that the first vertex replaces both corners.
  box.lowerBound.Set(1e9f, 1e9f);
  box.upperBound.Set(-1e9f, -1e9f);
  // Blocks carry polygons only: boxes and the ramp outline.
  for (const b2Fixture* f = block.body->GetFixtureList(); f; f = f->GetNext()) {
    // The cast is unchecked, so pass only blocks: an enemy also has circles.
    const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
    for (int32 i = 0; i < polygon->m_count; ++i) {
      const b2Vec2 p = toPixels(b2Mul(block.body->GetTransform(), polygon->m_vertices[i]));
      box.lowerBound = b2Min(box.lowerBound, p);
      box.upperBound = b2Max(box.upperBound, p);
    }
  }
  return box;
}

// The ray covers 2000 px, so a hit at fraction 0.1 gives 200, and anything farther counts as none.
// Box2D reports no hit on a polygon that contains the ray's start, so a point inside a block sees
// past that block.
double FortWorld::surfaceBelow(b2Vec2 pointPixels) const {
  SurfaceRay ray(kBlockCategory | kGroundCategory);
  const double reach = 2000.0;
  world_->rayCast(ray, toMetres(pointPixels), toMetres(pointPixels + b2Vec2(0.0f, static_cast<float>(reach))));
  return ray.hit ? ray.nearest * reach : -1.0;
}

// The parameter toPixels hides the helper function of that name within this body.
bool FortWorld::clearLine(b2Vec2 fromPixels, b2Vec2 toPixels) const {
  SurfaceRay ray(kBlockCategory);
  world_->rayCast(ray, toMetres(fromPixels), toMetres(toPixels));
  return !ray.hit;
}

// With a zero time step Box2D updates contacts but skips the solver, so no body moves, largestPush
// is untouched and the query can be repeated.
FortOverlap FortWorld::deepestOverlap() {
  if (stepped_) throw std::logic_error("overlaps are judged before the first step");
  // A step of no time finds and evaluates the contacts without moving anything.
  world_->box2d().Step(0.0f, kBattleWorld.velocityIterations, kBattleWorld.positionIterations);
  auto describe = [this](const b2Body* body) -> std::string {
    const engine::PhysicsHandle handle = engine::PhysicsWorld::handleOf(body);
    if (handle.is(BODY_UNIT)) return "UNIT";
    if (handle.is(BODY_BLOCK)) {
      for (const FortBody& b : blocks_) {
        if (b.body == body) return b.type;
      }
    }
    return "ground";
  };
  FortOverlap deepest;
  for (b2Contact* contact = world_->box2d().GetContactList(); contact; contact = contact->GetNext()) {
    // The list also holds pairs whose bounding boxes merely overlap.
    if (!contact->IsTouching()) continue;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const float skins = skin(contact->GetFixtureA()) + skin(contact->GetFixtureB());
    for (int32 i = 0; i < contact->GetManifold()->pointCount; ++i) {
      // Separation is negative in an overlap and already includes both skins, so adding them back
      // leaves the gap between outlines. For example, -0.03 m with skins of 0.02 m is an overlap
      // of 0.01 m, then scaled to pixels.
      const double depth = -(manifold.separations[i] + skins) * PhysicsScale::PIXELS_PER_METRE;
      // The depth starts at 0, so shapes touching only by their skins are passed over; with no
      // real overlap the result keeps depth 0 and empty names.
      if (depth > deepest.depthPixels) {
        deepest = {depth, describe(contact->GetFixtureA()->GetBody()), describe(contact->GetFixtureB()->GetBody()),
                   toPixels(manifold.points[i])};
      }
    }
  }
  return deepest;
}

// A maximum over all steps since construction, never reset; 0 until a block presses on an enemy.
float FortWorld::largestPushOnEnemy() const { return listener_->largestPush; }

}  // namespace forttest
