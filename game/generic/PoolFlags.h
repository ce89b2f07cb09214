#pragma once

namespace quorrin {

// The two flags every pooled battle view carries: `pool` asks the frame loop to hand the view back
// to its pool after the physics step, `inPool` is true while it is out of play. Its model's `init`
// clears both; consuming a block or a shot sets both.
struct PoolFlags {
  bool pool = false;
  bool inPool = true;
};

}  // namespace quorrin
