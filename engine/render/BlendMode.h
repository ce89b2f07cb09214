#pragma once

#include <string>

namespace engine {

// "auto" inherits the parent's mode; "none" copies the source over the target.
enum class BlendMode { Auto, Normal, Add, Multiply, Screen, Erase, None };

BlendMode blendModeFromName(const std::string& name);  // unknown names give Normal
const char* blendModeName(BlendMode mode);

}  // namespace engine
