// 1,000 running tweens advanced per frame, as a busy battle screen has them
// (HUD pulses, floating coin texts, window fades).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/anim/Juggler.h"
#include "engine/anim/Tween.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTweens = 1000;

void ThousandRunningTweens(benchmark::State& state) {
  Juggler juggler;
  auto layer = std::make_shared<Sprite>();
  const char* transitions[] = {"linear", "easeInOutBack", "easeOutBounce", "easeInElastic"};
  for (int i = 0; i < kTweens; ++i) {
    auto q = layer->addChild(std::make_shared<Quad>(10, 10));
    auto t = juggler.tween(q, 1.0 + i % 7, {{"x", 500}, {"y", 300}, {"alpha", 0}}, transitions[i % 4]);
    t->setRepeatCount(0).setReverse(true);
  }
  for (auto _ : state) juggler.advanceTime(kFrame);
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(ThousandRunningTweens);

// The same load with churn: every frame 20 short tweens end and 20 new ones start.
void ThousandTweensWithChurn(benchmark::State& state) {
  Juggler juggler;
  std::vector<std::shared_ptr<Quad>> quads;
  for (int i = 0; i < kTweens; ++i) {
    quads.push_back(std::make_shared<Quad>(10, 10));
    juggler.tween(quads.back(), 50.0 / 60.0, {{"scale", 2}})->setDelay((i % 50) / 60.0);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    juggler.advanceTime(kFrame);
    for (int k = 0; k < 20; ++k) {
      auto& q = quads[next++ % quads.size()];
      juggler.tween(q, 50.0 / 60.0, {{"scale", 1}});
    }
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(ThousandTweensWithChurn);

}  // namespace

BENCHMARK_MAIN();
