/*
 * Keeps a process-wide pointer to the current back end without owning it; a back end being
 * destroyed clears the pointer if it is the current one.
 */
#include "engine/render/RenderBackend.h"

#include "engine/render/TextureRegistry.h"

namespace engine {

namespace {
RenderBackend* currentBackend = nullptr;
}

RenderBackend::~RenderBackend() {
  if (currentBackend == this) currentBackend = nullptr;
  TextureRegistry::forgetBackend(*this);
}

RenderBackend* RenderBackend::current() { return currentBackend; }

void RenderBackend::setCurrent(RenderBackend* backend) { currentBackend = backend; }

}  // namespace engine
