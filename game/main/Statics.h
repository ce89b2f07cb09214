#pragma once

namespace quorrin {

// Every static of the game, put back in one place: the game calls it when it is disposed, and every
// test and benchmark calls it between runs, so each boots as a fresh process would.
//
// A new static (a model's or view's `instance`, a factory, a hook the battle sets) gets its line in
// Statics::reset() beside its neighbours, and nowhere else. Instances that clear themselves in their
// destructor still get a line: a test that leaks one must not hand it to the next.
class Statics {
public:
  static void reset();
};

}  // namespace quorrin
