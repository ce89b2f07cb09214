#pragma once

#include <string>
#include <vector>

namespace forttest {

// One row of "BlocksList".
struct FortMaterial {
  std::string name;
  std::string type;
  double density = 0.0;
  double restitution = 0.0;
  double friction = 0.0;
};

// The block materials file: a `blocks` root of `block` elements keyed by `type`.
class FortMaterials {
 public:
  // Throws std::runtime_error naming the file on unreadable XML, a missing field or a repeated type.
  static FortMaterials load(const std::string& path);

  const std::vector<FortMaterial>& rows() const { return rows_; }
  // Null when the type is not listed.
  const FortMaterial* find(const std::string& type) const;

 private:
  std::vector<FortMaterial> rows_;
};

}  // namespace forttest
