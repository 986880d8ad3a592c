#include "app/GameApp.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/SceneDrawing.h"
#include "audio/SoundClips.h"
#include "base/PrefKeys.h"
#include "devices/AdsLocal.h"
#include "devices/DesktopDevices.h"
#include "devices/DesktopLog.h"
#include "devices/FileAnalytics.h"
#include "devices/ShareSheetPanel.h"
#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/PicturesAhead.h"
#include "engine/assets/Registry.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Services.h"
#include "engine/render/EmojiStrike.h"
#include "engine/render/Fonts.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/FolderLock.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiInput.h"
#include "game/Registration.h"

namespace mindlark {

// Declared in the order they are made; the scene goes first on the way out, while every service
// its components may still call in onDestroy is alive.
struct GameApp::Parts {
    // SDL subsystems this program starts itself (the window, audio and fonts start their own).
    struct Subsystems {
        Uint32 flags = 0;
        ~Subsystems() {
            if (flags) SDL_QuitSubSystem(flags);
        }
    } sdl;
    std::optional<ml::FolderLock> dataLock;
    ml::DesktopLog log;
    std::unique_ptr<ml::Preferences> prefs;
    ml::Registry registry;
    std::unique_ptr<ml::Assets> assets;
    std::unique_ptr<ml::PicturesAhead> picturesAhead;
    ml::Input input;
    std::unique_ptr<ml::AudioDevice> audio;
    DesktopClock clock;
    std::unique_ptr<ml::Haptics> haptics;
    std::unique_ptr<DesktopUrlOpener> urls;
    std::unique_ptr<ml::Screen> screen;
    std::unique_ptr<ml::ShareSheetPanel> share;
    std::unique_ptr<ml::LocalAdService> ads;
    std::unique_ptr<ml::FileAnalytics> analytics;
    ml::Services services;
    std::unique_ptr<ml::RenderTarget> target;
    std::unique_ptr<SceneDrawing> drawing;
    // Opened, and the game screen's emoji decoded, before the first draw, which takes them.
    std::unique_ptr<ml::Fonts> fonts;
    DecodedEmoji emoji;
    std::unique_ptr<ml::Scene> scene;
    long long framesStepped = 0;
    bool inWindow = false;

    explicit Parts(bool echoLog) : log(echoLog) {}
};

namespace {

constexpr const char* kWindowTitle = "Mindlark";
constexpr const char* kAppIdentifier = "com.mindlark.game";
constexpr const char* kDataFolderName = "mindlark";

// A portrait window as tall as most of the desktop allows, never larger than the logical screen.
PixelExtent fittedWindowSize() {
    PixelExtent size{static_cast<int>(ml::kLogicalScreen.x), static_cast<int>(ml::kLogicalScreen.y)};
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || usable.w <= 0) return size;
    const float scale = std::min({1.0f, usable.h * 0.92f / ml::kLogicalScreen.y, usable.w * 0.92f / ml::kLogicalScreen.x});
    return {std::max(1, static_cast<int>(ml::kLogicalScreen.x * scale)),
            std::max(1, static_cast<int>(ml::kLogicalScreen.y * scale))};
}

// The browser build without threads has none to offer, though it makes no error of it: a
// thread asked for there never runs.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// `work` on a thread of its own, to be waited for at get(); where no thread is to be had, at
// get() on the caller's.
template <class Work>
auto beside(Work work) {
    if (kThreads) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
        }
    }
    return std::async(std::launch::deferred, std::move(work));
}

// The faces the game screen draws in, opened (files found, read and set up) and ready.
std::unique_ptr<ml::Fonts> openFonts(ml::Log& log) {
    auto fonts = std::make_unique<ml::Fonts>(log);
    for (const ml::FontFace face : {ml::FontFace::Main, ml::FontFace::Symbols, ml::FontFace::Emoji}) fonts->file(face);
    return fonts;
}

// The emoji that the images of `node` and below show, each once.
void emojiShown(const ml::TemplateNode& node, std::vector<std::string>& names) {
    for (const auto& component : node.components) {
        if (!component.type || component.type->name != "Image") continue;
        for (const auto& [field, value] : component.fields)
            if (field && field->name == "emoji" && value.is_string() && !value.get_ref<const std::string&>().empty() &&
                std::find(names.begin(), names.end(), value.get_ref<const std::string&>()) == names.end())
                names.push_back(value.get<std::string>());
    }
    for (const ml::TemplateNode& child : node.children) emojiShown(child, names);
}

// What is opened beside the window.
struct Opened {
    std::unique_ptr<ml::Preferences> store;
    std::unique_ptr<ml::Fonts> fonts;
    DecodedEmoji emoji;
};

std::unique_ptr<ml::RenderTarget> makeTarget(const Options& options, std::string& error) {
    if (options.headless) {
        const PixelExtent size = options.size.value_or(
            PixelExtent{static_cast<int>(ml::kLogicalScreen.x), static_cast<int>(ml::kLogicalScreen.y)});
        return ml::RenderTarget::offscreen(size.width, size.height, error);
    }
    // Video is held open across the window's creation so the desktop can be measured first.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    ml::WindowOptions window;
    window.title = kWindowTitle;
    const PixelExtent size = options.size.value_or(fittedWindowSize());
    window.width = size.width;
    window.height = size.height;
    // Frames are drawn only when something changed; those that are, go out whole.
    window.vsync = true;
    auto target = ml::RenderTarget::window(window, error);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return target;
}

}  // namespace

std::unique_ptr<GameApp> GameApp::create(const Options& options, std::string& error, bool echoLog,
                                         const DeviceMakers& devices, bool* dataFolderInUse) {
    auto p = std::make_unique<Parts>(echoLog);

    const std::filesystem::path data = ml::resolveDataFolder(options.dataDir, kDataFolderName);
    if (!ml::ensurePrivateFolder(data, error)) return nullptr;
    // Before anything in the folder is touched: the copy already there owns all of it.
    std::string unlocked;
    switch (ml::FolderLock::take(data, p->dataLock, error)) {
        case ml::FolderLock::Outcome::Taken: break;
        case ml::FolderLock::Outcome::Unlockable:
            unlocked = std::exchange(error, {});
            break;
        case ml::FolderLock::Outcome::InUse:
            error = "another copy of the game is already running with the data folder " + data.string() +
                    "; close it first, or give this one another --data-dir";
            if (dataFolderInUse) *dataFolderInUse = true;
            return nullptr;
        case ml::FolderLock::Outcome::Failed: return nullptr;
    }
    // Only while the folder is ours alone: another copy's file being written is no leftover.
    if (unlocked.empty()) ml::removeLeftoverTemporaryFiles(data);
    if (std::string logError; !p->log.openFile((data / "mindlark.log").string(), logError))
        p->log.line("log: " + logError + "; lines go to the terminal only");
    if (!unlocked.empty()) p->log.line("data folder: " + unlocked);
    // First, so the sound bank renders on its own thread while the rest is made; in a window the
    // music waits until the first frame is out (see step): made beside the window, it slowed it.
    p->audio = std::make_unique<ml::AudioDevice>(
        p->log, options.headless ? ml::AudioOutput::GameClock : ml::AudioOutput::Speakers);
    prepareSounds(*p->audio, !options.headless);

    std::error_code ec;
    if (!std::filesystem::is_directory(options.assetsDir, ec)) {
        error = "the assets folder " + options.assetsDir + " does not exist";
        return nullptr;
    }
    ml::registerEngineTypes(p->registry);
    registerGameTypes(p->registry);
    p->assets = std::make_unique<ml::Assets>(options.assetsDir, p->registry, &p->log);

    // In a window the saved store is opened, the game screen read and the fonts opened on
    // another core while the window is set up (mostly the display's library at work); nothing
    // here touches them until they are taken. Declared after what it uses, so a failure below
    // waits for it.
    auto open = [&options, &data, log = &p->log, assets = p->assets.get(), window = !options.headless] {
        auto store = ml::Preferences::open(data, *log);
        // Each value on disk is reported, so a crash test can check that none is ever lost; and
        // each on its way there, as it may reach the disk a frame before its report.
        store->setWriteObserver([log](std::string_view key, std::string_view value) {
            log->note("written " + std::string(key) + "=" + std::string(value));
        });
        store->setHandOverObserver([log](std::string_view key, std::string_view value) {
            log->note("writing " + std::string(key) + "=" + std::string(value));
        });
        if (options.startPuzzle) {
            // Unlocked first, so that no crash leaves a locked puzzle current.
            store->setInt(prefs::unlockedKey(*options.startPuzzle), 1);
            store->setInt(prefs::kPuzzleNumber, *options.startPuzzle);
        }
        Opened opened{std::move(store), nullptr, {}};
        if (!window) return opened;
        // Kept by the assets for the load below, which says what is wrong with it if anything is.
        std::string unused;
        const auto screen = assets->load(kGameScreen, unused);
        opened.fonts = openFonts(*log);
        // Each in a fraction of a millisecond, the ones waiting off the screen too: worth it
        // only on a core of its own.
        std::vector<std::string> names;
        if (screen && kThreads) emojiShown(screen->root, names);
        for (std::string& name : names) opened.emoji.emplace_back(name, ml::decodeEmoji(*opened.fonts, name));
        return opened;
    };
    auto opened = options.headless ? std::async(std::launch::deferred, open) : beside(open);
    if (options.headless) opened.wait();  // at once, for a log in the same order every run
    p->picturesAhead = std::make_unique<ml::PicturesAhead>(*p->assets);

    // Controllers only rumble for a player at a window (looked for after the first frame, see
    // step); headless runs never open one.
    p->inWindow = !options.headless;
    if (devices.haptics) p->haptics = devices.haptics(p->log);
    else p->haptics = std::make_unique<DesktopHaptics>(p->log, !options.headless);
    p->urls = std::make_unique<DesktopUrlOpener>(p->log, aPersonPlays(options));

    ml::Services& s = p->services;
    s.log = &p->log;
    s.assets = p->assets.get();
    s.picturesAhead = p->picturesAhead.get();
    s.input = &p->input;
    s.audio = p->audio.get();
    s.localClock = &p->clock;
    s.haptics = p->haptics.get();
    s.urls = p->urls.get();
    p->screen = std::make_unique<ml::Screen>(&p->log);
    s.screen = p->screen.get();
    p->share = std::make_unique<ml::ShareSheetPanel>(p->log, p->urls.get());
    s.share = p->share.get();
    ml::LocalAdSettings adSettings;
    adSettings.fill = options.adsAvailable;
    p->ads = std::make_unique<ml::LocalAdService>(adSettings, &p->log);
    s.ads = p->ads.get();
    p->analytics = std::make_unique<ml::FileAnalytics>((data / "analytics.jsonl").string(), &p->log);
    s.analytics = p->analytics.get();
    s.dataFolder = data.string();
    s.appIdentifier = kAppIdentifier;

    p->target = makeTarget(options, error);
    if (!p->target) return nullptr;
    Opened ready = opened.get();
    p->prefs = std::move(ready.store);
    s.prefs = p->prefs.get();
    p->fonts = std::move(ready.fonts);
    p->emoji = std::move(ready.emoji);

    p->scene = std::make_unique<ml::Scene>(s);
    ml::Scene& scene = *p->scene;
    scene.setInputHook([&scene] { ml::runInputPhase(scene); });
    // What a frame sets goes to the disk together, and what reached it is reported, as it ends.
    scene.setEndHook([prefs = p->prefs.get()] { prefs->endFrame(); });
    p->share->attach(scene);
    p->ads->attach(scene);
    p->analytics->setClock([&scene] { return scene.time(); });

    std::unique_ptr<GameApp> app(new GameApp(std::move(p)));
    auto screen = app->parts_->assets->load(kGameScreen, error);
    if (!screen || !app->parts_->assets->instantiate(*screen, scene.root(), error)) return nullptr;
    app->fitCamera();
    return app;
}

GameApp::GameApp(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

GameApp::~GameApp() {
    // Components may still reach services and the renderer while they go.
    parts_->scene.reset();
}

ml::Scene& GameApp::scene() { return *parts_->scene; }
ml::Services& GameApp::services() { return parts_->services; }
ml::Input& GameApp::input() { return parts_->input; }
ml::RecordingLog& GameApp::log() { return parts_->log; }
ml::Preferences& GameApp::prefs() { return *parts_->prefs; }
DesktopClock& GameApp::localClock() { return parts_->clock; }
ml::RenderTarget& GameApp::target() { return *parts_->target; }

// Before every frame, so a resized window and components that start this frame see the mapping.
void GameApp::fitCamera() {
    if (ml::Camera* camera = ml::mainCamera(*parts_->scene)) {
        const ml::PixelSize px = parts_->target->pixelSize();
        camera->viewToPixels = ml::Letterbox::fit(px.width, px.height).logicalToPixels();
    }
}

void GameApp::step(double seconds) {
    // The frame before was the first, and it is out (a shown one is presented by now): what it
    // did not need may start.
    if (parts_->framesStepped++ == 1) startAfterFirstFrame();
    fitCamera();
    parts_->scene->step(seconds);
    parts_->audio->advance(seconds);
    // Captures asked for in this frame read it once it is drawn; headless, that is the only draw.
    if (parts_->screen->wantsFrame()) {
        render();
        parts_->screen->frameDrawn([this] { return parts_->target->readPixels(); });
    }
}

void GameApp::startAfterFirstFrame() {
    releaseMusic(*parts_->audio);
    if (parts_->inWindow && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) parts_->sdl.flags = SDL_INIT_GAMECONTROLLER;
}

void GameApp::render() {
    // Made at the first draw: a headless run that takes no picture needs neither fonts nor painter.
    if (!parts_->drawing)
        parts_->drawing = std::make_unique<SceneDrawing>(*parts_->target, parts_->log, std::move(parts_->fonts),
                                                         std::move(parts_->emoji));
    parts_->drawing->draw(*parts_->scene);
}

void GameApp::present() { parts_->target->present(); }

double GameApp::nextChange() {
    const double scene = parts_->scene->nextChange();
    return parts_->drawing ? std::min(scene, parts_->drawing->nextChange()) : scene;
}

ml::RgbaImage GameApp::captureFrame() {
    render();
    return parts_->target->readPixels();
}

bool GameApp::saveScreenshot(const std::string& path, std::string& error) {
    const ml::RgbaImage image = captureFrame();
    if (image.empty()) {
        error = "cannot read the frame back for " + path;
        return false;
    }
    return ml::savePng(image, path, error);
}

ml::Vec2 GameApp::logicalToPixels(ml::Vec2 logical) {
    fitCamera();
    if (ml::Camera* camera = ml::mainCamera(*parts_->scene)) return camera->viewToPixels.apply(logical);
    const ml::PixelSize px = parts_->target->pixelSize();
    return ml::Letterbox::fit(px.width, px.height).logicalToPixels().apply(logical);
}

ml::Vec2 GameApp::pixelsToLogical(ml::Vec2 pixels) {
    fitCamera();
    if (ml::Camera* camera = ml::mainCamera(*parts_->scene)) return camera->viewToPixels.inverse().apply(pixels);
    const ml::PixelSize px = parts_->target->pixelSize();
    return ml::Letterbox::fit(px.width, px.height).pixelsToLogical().apply(pixels);
}

}  // namespace mindlark
