/*
 * Passes the arguments after the program name to runProgram, and shuts SDL down before returning
 * its exit code.
 */
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
    SDL_SetMainReady();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = mindlark::runProgram(args, std::cout, std::cerr);
    SDL_Quit();
    return code;
}
