#include "game/mvc/MenuState.h"

#include <memory>

#include "game/main/Game.h"
#include "game/mvc/controller/MainController.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/ComingSoonView.h"
#include "game/mvc/view/EmptySubView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MainView.h"

namespace quorrin {

void registerMenuState() {
  Game::buildMainState = [] {
    auto model = std::make_shared<MainModel>();
    auto controller = std::make_shared<MainController>(model);
    auto view = std::make_shared<MainView>(controller, model);
    return StateTriple{model, controller, view};
  };
  Game::makeComingSoonView = [](const std::string& title, const std::string& message) {
    return std::make_shared<ComingSoonView>(title, message);
  };
  MainView::setSubViewMaker(Game::AREA_VIEW, [] { return std::make_shared<AreaView>(); });
  MainView::setSubViewMaker(Game::HERO_VIEW, [] { return std::make_shared<HeroView>(); });
  // The abilities, units, shop and more screens come later; until then each shows an empty frame.
  for (int view : {Game::ABILITIES_VIEW, Game::UNITS_VIEW, Game::BUY_VIEW, Game::MORE_VIEW})
    MainView::setSubViewMaker(view, [view] { return std::make_shared<EmptySubView>(view); });
}

}  // namespace quorrin
