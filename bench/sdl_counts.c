// Counts what a program asks of SDL and its font library, for the benchmarks: loaded with
// LD_PRELOAD, it passes every call on and, at exit, writes to $SDL_COUNTS_OUT (or stderr) how
// many fonts were opened, textures made, and draw calls issued per frame (a frame ends where
// the next is cleared or its clip dropped). Calls inside the libraries themselves are not
// seen, only the program's own.
// With $SDL_FIRST_PRESENT_OUT set, the moment the first frame is presented (CLOCK_MONOTONIC), the
// CPU time of the whole process and of the presenting thread until then are written there as
// soon as it happens, in nanoseconds on one line.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

// A frame is numbered by the clear that began it. Its draws gather in drawsThisFrame until the
// next clear, or the exit, moves them into perFrame.
static long long fontOpens, texturesMade, frames, drawsThisFrame, drawsTotal, busiestFrame;
static long long *perFrame;
static long long byName[16];  // draw calls by entry point, in the order below
static const char* names[16];
static size_t perFrameCap;

// Stores the finished frame's count at index frames - 1. Before the first clear frames is 0, so
// earlier draws enter no frame's count, though they stay in drawsTotal. The array doubles from
// 4096 entries, frame 4097 taking it to 8192, so storing a count seldom allocates.
static void endFrame(void) {
    if (frames > 0) {
        if ((size_t)frames > perFrameCap) {
            perFrameCap = perFrameCap ? perFrameCap * 2 : 4096;
            perFrame = realloc(perFrame, perFrameCap * sizeof *perFrame);
        }
        perFrame[frames - 1] = drawsThisFrame;
        if (drawsThisFrame > busiestFrame) busiestFrame = drawsThisFrame;
    }
    drawsThisFrame = 0;
}

// Comparing twice avoids narrowing a long long difference to int, which could flip its sign: 5
// against 9 gives 0 - 1 = -1.
static int byCount(const void* a, const void* b) {
    const long long x = *(const long long*)a, y = *(const long long*)b;
    return (x > y) - (x < y);
}

__attribute__((destructor)) static void report(void) {
    // The last frame has no clear after it, so it is closed here, before the counts are sorted.
    endFrame();
    const char* path = getenv("SDL_COUNTS_OUT");
    FILE* out = path ? fopen(path, "w") : stderr;
    if (!out) return;
    long long median = 0;
    if (frames > 0) {
        qsort(perFrame, (size_t)frames, sizeof *perFrame, byCount);
        // For an even count this is the upper of the two middle values: with 4 frames, index 2,
        // the third smallest.
        median = perFrame[frames / 2];
    }
    fprintf(out, "font_opens %lld\ntextures_made %lld\nframes %lld\ndraw_calls %lld\n", fontOpens, texturesMade,
            frames, drawsTotal);
    fprintf(out, "draw_calls_median_frame %lld\ndraw_calls_busiest_frame %lld\n", median, busiestFrame);
    // A slot gets its name when its function is called, so entry points the program did not use
    // are left out.
    for (int i = 0; i < 16; ++i)
        if (names[i]) fprintf(out, "calls %s %lld\n", names[i], byName[i]);
    if (out != stderr) fclose(out);
}

// RTLD_NEXT finds the definition that comes after this library, the one the program would
// otherwise have reached; calling the name directly would re-enter the wrapper. The static keeps
// the pointer for later calls. The name_t typedef must already exist.
#define REAL(name) static __typeof__(name##_t)* real; if (!real) real = (__typeof__(name##_t)*)dlsym(RTLD_NEXT, #name)
// Each slot needs its own number below 16, the size of byName and names. Two functions on one slot
// would merge their counts under whichever was called last.
#define DRAW(slot, ret, name, params, args)          \
    typedef ret name##_t params;                     \
    ret name params {                                \
        REAL(name);                                  \
        ++drawsThisFrame, ++drawsTotal;              \
        ++byName[slot], names[slot] = #name;         \
        return real args;                            \
    }

// A frame starts where the picture is cleared or its clip dropped (a painter that covers the
// whole target with its background clears nothing); several such at one start are one frame.
static void frameStarts(void) {
    if (frames > 0 && drawsThisFrame == 0) return;
    endFrame();
    ++frames;
}

typedef int SDL_RenderClear_t(void*);
int SDL_RenderClear(void* r) {
    REAL(SDL_RenderClear);
    frameStarts();
    return real(r);
}

typedef int SDL_RenderSetClipRect_t(void*, const void*);
int SDL_RenderSetClipRect(void* r, const void* rect) {
    REAL(SDL_RenderSetClipRect);
    if (!rect) frameStarts();
    return real(r, rect);
}

typedef void SDL_RenderPresent_t(void*);
void SDL_RenderPresent(void* r) {
    REAL(SDL_RenderPresent);
    real(r);
    static int presented;
    const char* path = getenv("SDL_FIRST_PRESENT_OUT");
    if (presented++ || !path) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    FILE* out = fopen(path, "w");
    if (!out) return;
    // CPU besides the wall clock: on a loaded machine the wall clock is mostly waiting for a core.
    struct timespec process, thread;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    fprintf(out, "%lld %lld %lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec,
            (long long)process.tv_sec * 1000000000LL + process.tv_nsec,
            (long long)thread.tv_sec * 1000000000LL + thread.tv_nsec);
    fclose(out);
}

typedef void* TTF_OpenFont_t(const char*, int);
void* TTF_OpenFont(const char* file, int size) {
    REAL(TTF_OpenFont);
    // Counted before the outcome is known, so an attempt that fails to open the font is included.
    ++fontOpens;
    return real(file, size);
}
typedef void* TTF_OpenFontDPI_t(const char*, int, unsigned, unsigned);
void* TTF_OpenFontDPI(const char* file, int size, unsigned h, unsigned v) {
    REAL(TTF_OpenFontDPI);
    ++fontOpens;
    return real(file, size, h, v);
}
typedef void* SDL_CreateTexture_t(void*, unsigned, int, int, int);
void* SDL_CreateTexture(void* r, unsigned format, int access, int w, int h) {
    REAL(SDL_CreateTexture);
    ++texturesMade;
    return real(r, format, access, w, h);
}
typedef void* SDL_CreateTextureFromSurface_t(void*, void*);
void* SDL_CreateTextureFromSurface(void* r, void* s) {
    REAL(SDL_CreateTextureFromSurface);
    ++texturesMade;
    return real(r, s);
}

DRAW(0, int, SDL_RenderFillRect, (void* r, const void* rect), (r, rect))
DRAW(1, int, SDL_RenderFillRectF, (void* r, const void* rect), (r, rect))
DRAW(2, int, SDL_RenderFillRects, (void* r, const void* rects, int n), (r, rects, n))
DRAW(3, int, SDL_RenderFillRectsF, (void* r, const void* rects, int n), (r, rects, n))
DRAW(4, int, SDL_RenderDrawLine, (void* r, int a, int b, int c, int d), (r, a, b, c, d))
DRAW(5, int, SDL_RenderDrawLines, (void* r, const void* p, int n), (r, p, n))
DRAW(6, int, SDL_RenderDrawPoints, (void* r, const void* p, int n), (r, p, n))
DRAW(7, int, SDL_RenderCopy, (void* r, void* t, const void* s, const void* d), (r, t, s, d))
DRAW(8, int, SDL_RenderCopyF, (void* r, void* t, const void* s, const void* d), (r, t, s, d))
DRAW(9, int, SDL_RenderCopyEx, (void* r, void* t, const void* s, const void* d, double a, const void* c, int f),
     (r, t, s, d, a, c, f))
DRAW(10, int, SDL_RenderCopyExF, (void* r, void* t, const void* s, const void* d, double a, const void* c, int f),
     (r, t, s, d, a, c, f))
DRAW(11, int, SDL_RenderGeometry, (void* r, void* t, const void* v, int nv, const int* i, int ni), (r, t, v, nv, i, ni))
