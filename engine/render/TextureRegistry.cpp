/*
 * Keeps a list of raw, non-owning pointers to root textures and passes restore and forget requests
 * on to each of them.
 */
#include "engine/render/TextureRegistry.h"

#include <algorithm>
#include <vector>

#include "engine/render/RootTexture.h"

namespace engine {

namespace {
// Never destroyed: textures held by other statics may die after this file's statics.
std::vector<RootTexture*>& live() {
  static auto* textures = new std::vector<RootTexture*>();
  return *textures;
}
}  // namespace

void TextureRegistry::add(RootTexture* texture) { live().push_back(texture); }

void TextureRegistry::remove(RootTexture* texture) {
  auto& list = live();
  auto it = std::find(list.begin(), list.end(), texture);
  // Removing a texture that isn't listed does nothing. Otherwise the last entry fills the gap,
  // which avoids shifting the rest but changes the order.
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

std::size_t TextureRegistry::restoreAll(RenderBackend& backend) {
  // restore must not add or remove textures, since changing the vector would invalidate this loop.
  for (RootTexture* t : live()) t->restore(backend);
  return live().size();
}

void TextureRegistry::forgetBackend(const RenderBackend& backend) {
  for (RootTexture* t : live()) t->forgetBackend(backend);
}

std::size_t TextureRegistry::liveCount() { return live().size(); }

}  // namespace engine
