// Must not compile: the game reaches SDL only through the engine.
#include <SDL2/SDL.h>
