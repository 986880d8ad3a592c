// The page's program: the game of the desktop window, driven by the browser's animation frames
// instead of a loop of its own, since a page must hand control back to the browser after every
// frame. The page (site/index.html) passes the flags, mirrors the data folder to the browser's
// storage, and bridges a hidden text field for the phone's keyboard (see Module.mindlark*).
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <utility>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/Targets.h"
#include "app/WindowFrame.h"
#include "app/web/WebHaptics.h"
#include "app/web/WebStorage.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/Widgets.h"

namespace mindlark {
namespace {

struct WebSession {
    // Declared first so it goes last: the game's store holds an observer into it until the store closes.
    std::unique_ptr<WebStorage> storage;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<WindowFrame> frame;
    bool keyboard = false;  // the page's text field holds the focus
    bool drawn = false;
};

WebSession* session = nullptr;

void fail(const std::string& message) {
    std::cerr << message << "\n";
    EM_ASM({ Module.mindlarkFailed(UTF8ToString($0)); }, message.c_str());
}

// The phone's keyboard follows the game's focus: up while a field takes typing, down after.
void followFocus(WebSession& s) {
    const bool wanted = ml::focusedInputField(s.app->scene()) != nullptr;
    if (wanted == s.keyboard) return;
    s.keyboard = wanted;
    EM_ASM({ Module.mindlarkKeyboard.show($0); }, wanted);
}

// Called at every animation frame; the game's frame runs only when one is due, so a page at
// rest costs the browser one event poll per frame.
void animationFrame() {
    WebSession& s = *session;
    // A page is never closed from inside: a quit event has nothing to end.
    for (SDL_Event e; SDL_PollEvent(&e);) s.frame->handle(e);
    if (!s.frame->run(WindowFrame::clockNow())) return;
    if (!std::exchange(s.drawn, true)) EM_ASM({ Module.mindlarkFirstFrame(); });
    followFocus(s);
}

}  // namespace
}  // namespace mindlark

using mindlark::session;

extern "C" {

// Text the page's field took (typed, pasted, or composed on a phone's keyboard). It goes in as
// the window's own text events, so the frame that shows it runs at once, as for any input.
EMSCRIPTEN_KEEPALIVE void mindlark_web_text(const char* utf8) {
    std::string_view rest = utf8 ? utf8 : "";
    while (!rest.empty()) {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        // An event holds a few bytes: cut between characters, never inside one.
        std::size_t n = std::min(rest.size(), sizeof e.text.text - 1);
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
        if (n == 0) break;  // not UTF-8: nothing sensible to type
        rest.substr(0, n).copy(e.text.text, n);
        SDL_PushEvent(&e);
        rest.remove_prefix(n);
    }
}

// 1 Return, 2 BackSpace, 3 Escape, as key presses of the window.
EMSCRIPTEN_KEEPALIVE void mindlark_web_key(int key) {
    static constexpr SDL_Keycode kKeys[] = {SDLK_RETURN, SDLK_BACKSPACE, SDLK_ESCAPE};
    if (key < 1 || key > 3) return;
    SDL_Event e{};
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = kKeys[key - 1];
    SDL_PushEvent(&e);
}

// Whether a touch at this point of the canvas (CSS pixels) lands on a text field. Asked while
// the browser still counts the touch as the player's own act, the only time a page may raise
// the phone's keyboard; the game itself focuses the field a frame later.
EMSCRIPTEN_KEEPALIVE int mindlark_web_field_at(float cssX, float cssY) {
    if (!session) return 0;
    mindlark::GameApp& app = *session->app;
    const ml::Vec2 perPoint = app.target().pixelsPerPoint();
    const ml::Vec2 logical = app.pixelsToLogical({cssX * perPoint.x, cssY * perPoint.y});
    ml::GameObject* control = ml::controlFor(ml::touchTargetAt(app.scene(), logical));
    return control && ml::enabledComponent<ml::InputField>(*control) ? 1 : 0;
}

// Where a target a script could name shows, for the page's automated checks: "@Path" an object
// (active or not), "X,Y" a point in the game's units. Answers "X Y ACTIVE" in CSS pixels of the
// canvas, or why there is no such place.
EMSCRIPTEN_KEEPALIVE const char* mindlark_web_locate(const char* target) {
    static std::string answer;
    if (!session) return "not started";
    mindlark::GameApp& app = *session->app;
    const std::string_view text = target ? target : "";
    ml::Vec2 logical;
    bool active = true;
    if (text.starts_with('@')) {
        const mindlark::Found found = mindlark::findObject(app.scene(), text.substr(1));
        if (!found.object) return (answer = found.error).c_str();
        logical = found.object->worldCenter();
        active = found.object->activeInHierarchy();
    } else {
        const auto comma = text.find(',');
        double x = 0, y = 0;
        if (comma == std::string_view::npos || !ml::parseDecimal(text.substr(0, comma), x) ||
            !ml::parseDecimal(text.substr(comma + 1), y))
            return "wanted @Path or X,Y";
        logical = {static_cast<float>(x), static_cast<float>(y)};
    }
    const ml::Vec2 pixel = app.logicalToPixels(logical);
    const ml::Vec2 perPoint = app.target().pixelsPerPoint();
    answer = std::to_string(pixel.x / perPoint.x) + " " + std::to_string(pixel.y / perPoint.y) + " " +
             (active ? "1" : "0");
    return answer.c_str();
}

// The page's answer to a write-back of the data folder.
EMSCRIPTEN_KEEPALIVE void mindlark_web_synced(int ok, const char* error) {
    if (session && session->storage) session->storage->synced(ok != 0, error ? error : "");
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace mindlark;
    SDL_SetMainReady();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine command = parseCommandLine(args);
    if (command.exitCode) {
        fail(command.message);
        return *command.exitCode;
    }
    DeviceMakers devices;
    devices.haptics = [](ml::Log& log) { return std::make_unique<WebHaptics>(log); };
    std::string error;
    auto app = GameApp::create(command.options, error, true, devices);
    if (!app) {
        fail("mindlark: " + error);
        return kExitBadInput;
    }
    session = new WebSession;  // lives as long as the page
    session->frame = std::make_unique<WindowFrame>(*app);
    session->storage = std::make_unique<WebStorage>(app->prefs(), app->log());
    session->app = std::move(app);
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
