#pragma once

#include <string>
#include <vector>

namespace forttest {

// One object of a fort file in the file's own units: x and y in design metres (y down, from the
// fort's origin on the ground), width and height in design pixels, rotation in radians.
struct FortObject {
  std::string type;
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  double rotation = 0.0;
};

// A fort layout read the way the battle reads it: the `object` children of the root element in
// document order, values as child elements, a missing size or rotation counting as 0.
class FortLayout {
 public:
  // Throws std::runtime_error naming the file on unreadable XML or a malformed object.
  static FortLayout load(const std::string& path);
  static FortLayout parse(const std::string& text, const std::string& name);

  const std::vector<FortObject>& objects() const { return objects_; }
  std::vector<FortObject> blocks() const;
  // Enemy positions in wave order: position 0 is the last "UNIT" of the file.
  std::vector<FortObject> enemyPositions() const;

 private:
  std::vector<FortObject> objects_;
};

}  // namespace forttest
