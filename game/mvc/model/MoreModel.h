#pragma once

#include "game/mvc/model/Model.h"

namespace quorrin {

// The more screen's model: it loads the more group and then the welcome group, whose title and logo head
// the credits, and purges both when the screen goes (the menu background stays).
class MoreModel : public Model {
public:
  MoreModel();

  void init();
  void dispose() override;
};

}  // namespace quorrin
