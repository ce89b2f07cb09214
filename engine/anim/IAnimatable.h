#pragma once

namespace engine {

// Anything a juggler advances once per frame.
class IAnimatable {
public:
  virtual ~IAnimatable() = default;
  virtual void advanceTime(double seconds) = 0;
  // A juggler drops an animatable that reports itself complete after an advance.
  virtual bool isComplete() const { return false; }
};

}  // namespace engine
