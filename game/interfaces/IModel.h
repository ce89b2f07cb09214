#pragma once

namespace quorrin {

// A screen's model. Its view calls dispose() when it leaves the stage; as a rule the model then purges
// the asset group it loaded.
class IModel {
public:
  virtual ~IModel() = default;
  virtual void dispose() = 0;
};

}  // namespace quorrin
