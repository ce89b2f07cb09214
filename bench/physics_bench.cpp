// The battle's physics frame on the largest fort: Box2D's bare step against the bridge's step,
// settled (every body asleep, as between shots) and awake (sleep off, every contact solved), and
// the bridge's step followed by the walk that copies positions to the views. Allocations through
// operator new are counted per frame.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

#include "CountingAllocator.h"

namespace {

const std::filesystem::path kForts = std::filesystem::path(QUORRIN_SOURCE_DIR) / "assets" / "forts";
// Fort files and unit shapes are laid out on a smaller grid; this factor, about 1.78, enlarges
// them. A unit's half-width of 9 becomes 16 pixels.
constexpr double kHD = 1280.0 / 720.0;
enum Kind : std::uint16_t { kGround = 1, kBlock, kUnit };

// Positive y gravity pulls bodies towards larger y. BM_BareStep passes these same iteration counts
// to Box2D itself, so it must keep using them for the comparison with the bridge to stay fair.
const PhysicsSettings kBattle{.gravity = {0.0f, 40.0f}, .velocityIterations = 20, .positionIterations = 10};

pugi::xml_document load(const std::string& name) {
  pugi::xml_document doc;
  // The result is false for malformed XML as well as for a missing file, so a broken fort stops
  // the run instead of being measured as an empty one.
  if (!doc.load_file((kForts / name).c_str()))
    throw std::runtime_error("cannot read " + (kForts / name).string());
  return doc;
}

// By Box2D's default rule two fixtures collide only if each one's category is in the other's mask.
// A unit (2, 236) meets a block (4, 110) because 110 & 4 aside, 110 & 2 and 236 & 4 are both
// non-zero; two units pass through each other, since 236 & 2 is 0.
b2FixtureDef filtered(std::uint16_t category, std::uint16_t mask) {
  b2FixtureDef def;
  def.filter.categoryBits = category;
  def.filter.maskBits = mask;
  return def;
}

// The largest fort as the battle builds it: ground edges, blocks with their materials, enemies
// as a torso and two circles. Stepped ten seconds so that it has settled.
std::unique_ptr<PhysicsWorld> settledFort(bool allowSleeping) {
  PhysicsSettings settings = kBattle;
  settings.allowSleeping = allowSleeping;
  auto world = std::make_unique<PhysicsWorld>(settings);

  std::map<std::string, b2FixtureDef> materials;
  const pugi::xml_document list = load("BlocksList.xml");
  for (pugi::xml_node block : list.child("blocks").children("block")) {
    b2FixtureDef def = filtered(4, 110);
    def.density = block.child("density").text().as_float();
    def.friction = block.child("friction").text().as_float();
    def.restitution = block.child("restitution").text().as_float();
    materials[block.child_value("type")] = def;
  }

  b2Body& ground = *world->body(world->createBody(b2BodyDef(), kGround));
  // The last edge starts at 790, so 28 edges join end to end from -20 to 820.
  for (double x = -20; x < 820; x += 30)
    PhysicsFixtures::addEdge(ground, {x, 0}, {x + 30, 0}, filtered(32, 31));

  const pugi::xml_document fort = load("GrassLand Fort20.xml");
  for (pugi::xml_node object : fort.first_child().children("object")) {
    const std::string type = object.child_value("type");
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(static_cast<float>(object.child("x").text().as_double() * kHD),
                     static_cast<float>(object.child("y").text().as_double() * kHD));
    def.angle = object.child("rotation").text().as_float();
    if (type == "UNIT") {
      // Units slide and fall but never tip over.
      def.fixedRotation = true;
      b2Body& unit = *world->body(world->createBody(def, kUnit));
      b2FixtureDef part = filtered(2, 236);
      part.friction = 5.0f;
      part.density = 1.0f;
      b2PolygonShape torso;
      torso.SetAsBox(PhysicsScale::toMetres(9 * kHD), PhysicsScale::toMetres(30 * kHD),
                     PhysicsScale::toMetres(1 * kHD, 5 * kHD), 0.0f);
      part.shape = &torso;
      unit.CreateFixture(&part);
      // The torso alone gives the unit its mass; the two circles add only contact area.
      part.density = 0.0f;
      PhysicsFixtures::addCircle(unit, {0, 45 * kHD}, 11 * kHD, part);
      PhysicsFixtures::addCircle(unit, {0, -35 * kHD}, 11 * kHD, part);
      continue;
    }
    b2Body& block = *world->body(world->createBody(def, kBlock));
    // A block type missing from BlocksList.xml throws here.
    const b2FixtureDef& material = materials.at(type);
    if (type.ends_with("TRIANGLE")) {
      // The ramp has a fixed outline in a 60 by 39 box and ignores the object's width and height.
      // The loop centres it on the body and divides by 32 to get metres: (60, 34) becomes (0.9375,
      // 0.453).
      const b2Vec2 ramp[] = {{0, 0}, {8, 1}, {60, 34}, {60, 39}, {0, 39}};
      b2Vec2 metres[5];
      for (int i = 0; i < 5; ++i) metres[i].Set((ramp[i].x - 30.0f) / 32.0f, (ramp[i].y - 19.5f) / 32.0f);
      PhysicsFixtures::addPolygon(block, std::span<const b2Vec2>(metres), material);
    } else {
      // Sizes are cut to whole pixels after scaling: 40 gives 71.1, then 71.
      PhysicsFixtures::addBox(block, static_cast<int>(object.child("width").text().as_double() * kHD),
                              static_cast<int>(object.child("height").text().as_double() * kHD), material);
    }
  }
  for (int frame = 0; frame < 600; ++frame) world->step();
  return world;
}

// The static ground is left out, so a fully settled fort counts 0.
int awakeBodies(PhysicsWorld& world) {
  int awake = 0;
  world.forEachBody([&](const PhysicsBodyState& b) { awake += b.type != b2_staticBody && b.awake; });
  return awake;
}

// Call this after the timed loop: it divides by the iterations run and shows the sleep state the
// loop ended in.
void report(benchmark::State& state, PhysicsWorld& world, long allocations) {
  state.counters["bodies"] = world.box2d().GetBodyCount();
  state.counters["awake"] = awakeBodies(world);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_BareStep(benchmark::State& state) {
  auto world = settledFort(state.range(0) != 0);
  b2World& box2d = world->box2d();
  // Read after the fort is built, so that set-up allocations stay out of the count.
  const long before = static_cast<long>(benchalloc::count);
  for (auto _ : state) {
    box2d.Step(PhysicsWorld::TIME_STEP, kBattle.velocityIterations, kBattle.positionIterations);
    box2d.ClearForces();
  }
  report(state, *world, static_cast<long>(benchalloc::count) - before);
}

// Same fort and argument as BM_BareStep, so the difference in time is the bridge's own work.
void BM_BridgeStep(benchmark::State& state) {
  auto world = settledFort(state.range(0) != 0);
  const long before = static_cast<long>(benchalloc::count);
  for (auto _ : state) world->step();
  report(state, *world, static_cast<long>(benchalloc::count) - before);
}

// The step and the walk that copies every moving body to its view.
void BM_BridgeStepAndWalk(benchmark::State& state) {
  auto world = settledFort(state.range(0) != 0);
  // Three doubles for every body, the ground included, so the walk cannot run past the end.
  // Allocated before the count is read, and reused each frame.
  std::vector<double> views(static_cast<std::size_t>(world->box2d().GetBodyCount()) * 3);
  const long before = static_cast<long>(benchalloc::count);
  for (auto _ : state) {
    world->step();
    std::size_t i = 0;
    world->forEachBody([&](const PhysicsBodyState& b) {
      // Skipped bodies do not advance i, so the copied values stay packed from the front.
      if (b.type == b2_staticBody || !b.enabled || b.handle.isNull()) return;
      views[i++] = PhysicsScale::toPixels(b.position.x);
      views[i++] = PhysicsScale::toPixels(b.position.y);
      views[i++] = b.angle;
    });
    // Nothing reads the views, so without this the compiler could drop the copying.
    benchmark::DoNotOptimize(views.data());
  }
  report(state, *world, static_cast<long>(benchalloc::count) - before);
}

// 1: settled, bodies asleep; 0: sleep off, every contact solved each frame.
BENCHMARK(BM_BareStep)->ArgName("sleeping")->Arg(1)->Arg(0);
BENCHMARK(BM_BridgeStep)->ArgName("sleeping")->Arg(1)->Arg(0);
BENCHMARK(BM_BridgeStepAndWalk)->ArgName("sleeping")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
