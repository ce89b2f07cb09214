#pragma once

#include <string>

namespace quorrin {

// One game-services event as the native side reports it.
struct EventDetails {
  std::string _id;
  std::string _value;
};

}  // namespace quorrin
