#include "CharacterStage.h"

#include <filesystem>

#include "BuildContext.h"

namespace assetc {

void CharacterStage::run(BuildContext& ctx) {
  if (std::filesystem::exists(ctx.sources() / "characters"))
    ctx.diagnostics().warning("assets/characters: the characters stage does not compile this folder yet");
}

}  // namespace assetc
