/*
 * Turns each injected input into a closure on a queue, and runs the queue against the engine when
 * pollEvents() is called. The closures call the engine's own entry points, in the order of
 * injection, so a script sees nothing happen until the next poll. They capture their arguments by
 * value, so a phase string may go away right after the inject call.
 */
#include "engine/app/HeadlessPlatform.h"

#include "engine/app/Engine.h"
#include "engine/input/TouchProcessor.h"
#include "engine/render/HeadlessBackend.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int width, int height) : width_(width), height_(height) {}

std::unique_ptr<RenderBackend> HeadlessPlatform::createBackend() {
  return std::make_unique<HeadlessBackend>(width_, height_);
}

void HeadlessPlatform::pollEvents(Engine& engine) {
  // Input injected by a handler during delivery waits for the next frame.
  std::vector<std::function<void(Engine&)>> events;
  // The swap leaves pending_ empty before the first closure runs. A handler that injects then
  // appends to pending_, not to the vector being walked, whose iterators a push_back could
  // invalidate.
  events.swap(pending_);
  for (auto& deliver : events) deliver(engine);
}

void HeadlessPlatform::injectTouch(int id, const std::string& phase, double x, double y) {
  pending_.push_back([=](Engine& e) { e.touches().enqueue(id, phase, x, y); });
}

void HeadlessPlatform::injectMouseMove(double x, double y) {
  pending_.push_back([=](Engine& e) { e.touches().enqueueMouseMove(x, y); });
}

void HeadlessPlatform::injectMouseDown(double x, double y) {
  pending_.push_back([=](Engine& e) { e.touches().enqueueMouseButton(x, y, true); });
}

void HeadlessPlatform::injectMouseUp(double x, double y) {
  pending_.push_back([=](Engine& e) { e.touches().enqueueMouseButton(x, y, false); });
}

void HeadlessPlatform::injectWheel(double x, double y, double delta) {
  pending_.push_back([=](Engine& e) { e.touches().enqueueWheel(x, y, delta); });
}

void HeadlessPlatform::injectKey(int keyCode, bool down) {
  pending_.push_back([=](Engine& e) { e.dispatchKey(keyCode, down); });
}

void HeadlessPlatform::injectActivate() {
  pending_.push_back([](Engine& e) { e.handleActivate(); });
}

void HeadlessPlatform::injectDeactivate() {
  pending_.push_back([](Engine& e) { e.handleDeactivate(); });
}

void HeadlessPlatform::injectDeviceReset() {
  pending_.push_back([](Engine& e) { e.handleDeviceReset(); });
}

// The delivery loop does not stop at this entry: input queued after it in the same batch is still
// delivered.
void HeadlessPlatform::injectQuit() {
  pending_.push_back([](Engine& e) { e.runtime().requestExit(); });
}

}  // namespace engine
