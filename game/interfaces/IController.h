#pragma once

namespace quorrin {

// A controller forwards input to its model. None of them holds anything, so dispose() is empty in each.
class IController {
public:
  virtual ~IController() = default;
  virtual void dispose() = 0;
};

}  // namespace quorrin
