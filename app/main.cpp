/*
 * Runs the game on the engine's own platform, passing no PlatformMaker.
 */
#include "app/QuorrinMain.h"

int main(int argc, char** argv) { return quorrin::runQuorrin(argc, argv); }
