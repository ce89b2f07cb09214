#pragma once

namespace quorrin {

// Every static of the game, put back in one place: the game calls it when it is disposed, and every
// test and benchmark calls it between runs, so each boots as a fresh process would.
//
// A new static (a factory, a pool, a hook the battle sets, a flag) gets its line in Statics::reset()
// beside its neighbours, and nowhere else. An `instance` that its object's constructor sets and its
// destructor clears gets no line: it never points at a dead object, and clearing it here would orphan
// a live one.
class Statics {
public:
  static void reset();
};

}  // namespace quorrin
