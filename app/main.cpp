#include <cstdio>

int main() {
  std::puts("Quorrin: the game is not assembled yet.");
  return 0;
}
