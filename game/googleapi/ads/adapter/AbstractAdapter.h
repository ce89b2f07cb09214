#pragma once

#include <string>
#include <vector>

#include "engine/native/NativeValue.h"

namespace quorrin {

// An ad network and what the native side needs to serve it. The native side gets it as a
// descriptor: the property names, their type tags in the same order, and the adapter's
// values from which it reads each named property as its tag says.
class AbstractAdapter {
public:
  explicit AbstractAdapter(std::string network, std::string adUnitId = {});
  virtual ~AbstractAdapter() = default;

  std::string network;
  std::string adUnitId;

protected:
  struct Properties {
    std::vector<std::string> names;
    std::vector<std::string> tags;
    engine::NativeValue values = engine::NativeValue::record();
    void add(const std::string& name, const std::string& tag, engine::NativeValue value);
  };
  // Each kind adds its own properties after its base's.
  virtual void describe(Properties& out) const;

private:
  friend class Advertising;
  engine::NativeValue descriptor() const;
};

}  // namespace quorrin
