#pragma once

// The game's command line and main loop. Returns the process exit code: 0 after a normal run,
// 1 when the game cannot start, 2 for a bad command line (after printing the usage).
int runGame(int argc, char** argv);
