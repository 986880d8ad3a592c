#include "engine/audio/AlsaMessages.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace ml::audio_detail {
namespace {

std::mutex heldMutex;
std::vector<std::string> held;

// ALSA's error handler and the call that sets it (snd_lib_error_handler_t and
// snd_lib_error_set_handler); a null handler brings back ALSA's own printing.
using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(Handler);

void setHandler(void* set, Handler handler) {
    if (set) reinterpret_cast<SetHandler>(set)(handler);
}

void holdBack(const char* file, int line, const char* function, int /*err*/, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    char whole[768];
    std::snprintf(whole, sizeof whole, "ALSA lib %s:%d:(%s) %s", file, line, function, text);
    std::lock_guard lock(heldMutex);
    held.emplace_back(whole);
}

}  // namespace

AlsaMessages::AlsaMessages() {
    // The same library SDL loads for its ALSA driver, so the handler set here is the one it hears.
    library_ = SDL_LoadObject("libasound.so.2");
    if (!library_) {
        SDL_ClearError();
        return;
    }
    setHandler_ = SDL_LoadFunction(library_, "snd_lib_error_set_handler");
    if (!setHandler_) {
        SDL_ClearError();
        return;
    }
    {
        std::lock_guard lock(heldMutex);
        held.clear();
    }
    setHandler(setHandler_, &holdBack);
}

AlsaMessages::~AlsaMessages() {
    setHandler(setHandler_, nullptr);
    if (library_) SDL_UnloadObject(library_);
}

std::vector<std::string> AlsaMessages::heldBack() const {
    std::lock_guard lock(heldMutex);
    return held;
}

}  // namespace ml::audio_detail
