/*
 * Hands Game and MainView the functions that make the menu's objects. Nothing is built at
 * registration: Game calls the state builder when it switches to the menu, and the sub-screen
 * makers are stored under Game's view numbers. The lambdas capture nothing, so they stay valid for
 * as long as they are stored.
 */
#include "game/mvc/MenuState.h"

#include <memory>

#include "game/main/Game.h"
#include "game/mvc/controller/MainController.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/AbilitiesView.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/ComingSoonView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MoreView.h"
#include "game/mvc/view/UnitsView.h"

namespace quorrin {

void registerMenuState() {
  Game::buildMainState = [] {
    // The same model goes to the controller and the view, so a key handled by one changes what the
    // other shows.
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
  MainView::setSubViewMaker(Game::ABILITIES_VIEW, [] { return std::make_shared<AbilitiesView>(); });
  MainView::setSubViewMaker(Game::UNITS_VIEW, [] { return std::make_shared<UnitsView>(); });
  MainView::setSubViewMaker(Game::BUY_VIEW, [] { return std::make_shared<BuyView>(); });
  MainView::setSubViewMaker(Game::MORE_VIEW, [] { return std::make_shared<MoreView>(); });
}

}  // namespace quorrin
