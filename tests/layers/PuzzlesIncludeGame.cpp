// Must not compile: the game screen is above the puzzles.
#include "game/GameManager.h"
