// The floor that the game's start-up is measured against: SDL video on an off-screen driver,
// a 720 x 1280 software renderer, the game's four fonts, and one frame with a line of text.
// With --window: a 720 x 1280 window and the renderer SDL picks for it instead.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace {

struct FontFile {
    const char* path;
    int size;
};

// The game's faces; the emoji font has a single bitmap strike, at 109 px.
constexpr FontFile kFonts[] = {
    {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", 48},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 32},
    {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 109},
};
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Returns 1 so that a caller can report the problem and pass on a failing exit status in one
// statement.
int fail(const char* what, const char* why) {
    std::fprintf(stderr, "startup_baseline: %s: %s\n", what, why);
    return 1;
}

bool initVideo() {
    // A driver named in the environment is an explicit choice, so it is tried alone, with no
    // fallback.
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) return SDL_Init(SDL_INIT_VIDEO) == 0;
    for (const char* driver : {"offscreen", "dummy"}) {
        // SDL_Init reads the hint, so it is set before each attempt; dummy gets its turn when
        // offscreen fails to start.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    return false;
}

int renderFrame(SDL_Renderer* renderer, TTF_Font* font) {
    SDL_SetRenderDrawColor(renderer, 250, 246, 238, 255);
    SDL_RenderClear(renderer);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Think twice, tap once", {40, 40, 60, 255});
    if (text == nullptr) return fail("rendering text", TTF_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
    // Reads the text's size while the surface still exists, to centre it. A 400 x 60 surface gives
    // x = (720 - 400) / 2 = 160 and y = (1280 - 60) / 2 = 610.
    const SDL_Rect where{(kWidth - text->w) / 2, (kHeight - text->h) / 2, text->w, text->h};
    SDL_FreeSurface(text);
    if (texture == nullptr) return fail("creating a texture", SDL_GetError());
    SDL_RenderCopy(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool inWindow = argc > 1 && SDL_strcmp(argv[1], "--window") == 0;
    // With a window, SDL picks the video driver itself; the off-screen drivers of initVideo would
    // leave nothing to see.
    if (!(inWindow ? SDL_Init(SDL_INIT_VIDEO) == 0 : initVideo())) return fail("starting SDL video", SDL_GetError());
    if (TTF_Init() != 0) return fail("starting SDL_ttf", TTF_GetError());

    SDL_Window* window = nullptr;
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (inWindow) {
        window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
        if (window == nullptr) return fail("creating the window", SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, 0);
    } else {
        screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (screen == nullptr) return fail("creating the screen surface", SDL_GetError());
        renderer = SDL_CreateSoftwareRenderer(screen);
    }
    if (renderer == nullptr) return fail("creating the renderer", SDL_GetError());

    // All the fonts are opened although the frame uses just the first, so the cost of loading them
    // is part of the baseline.
    TTF_Font* fonts[std::size(kFonts)] = {};
    for (std::size_t i = 0; i < std::size(kFonts); ++i) {
        fonts[i] = TTF_OpenFont(kFonts[i].path, kFonts[i].size);
        if (fonts[i] == nullptr) return fail(kFonts[i].path, TTF_GetError());
    }

    // The status is kept rather than returned at once, so the teardown below also runs when the
    // frame failed.
    const int status = renderFrame(renderer, fonts[0]);

    // Fonts are closed while SDL_ttf is still running, and the renderer goes before the surface or
    // window it draws into.
    for (TTF_Font* font : fonts) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    if (screen) SDL_FreeSurface(screen);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return status;
}
