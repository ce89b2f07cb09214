#pragma once

#include <cstddef>

namespace engine {

class RenderBackend;
class RootTexture;

// Every live root texture, so that a lost graphics device can be recovered: the
// platform calls restoreAll() on the device-reset events and every texture is
// uploaded again from its kept source pixels. Root textures add and remove
// themselves; one thread uses it, like the rest of the engine.
class TextureRegistry {
public:
  static void add(RootTexture* texture);
  static void remove(RootTexture* texture);

  // Re-uploads every live root texture to `backend`, replacing its old handles there.
  // Returns the number of textures restored.
  static std::size_t restoreAll(RenderBackend& backend);
  // Called by a dying back end: textures forget their handles on it.
  static void forgetBackend(const RenderBackend& backend);

  static std::size_t liveCount();
};

}  // namespace engine
