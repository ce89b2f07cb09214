#pragma once

#include <string>

namespace assetc {

class BuildContext;

// One part of the Assets tree, built from one kind of source. The compiler runs every
// stage of its list (see main.cpp) in one pool; stages write disjoint outputs.
class Stage {
public:
  virtual ~Stage() = default;
  virtual std::string name() const = 0;
  virtual void run(BuildContext& ctx) = 0;
};

}  // namespace assetc
