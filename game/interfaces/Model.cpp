/*
 * Turns a model's request for a redraw into one plain event dispatch.
 */
#include "game/interfaces/Model.h"

namespace quorrin {

void Model::updateView() { dispatchEventWith(UPDATE); }

}  // namespace quorrin
