// The composition root: makes every service, the scene and where it is drawn, loads the game
// screen, and offers what the window loop, the headless runner and scripts need: step a frame,
// draw it, save it, and the conversions between logical units and target pixels.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Math.h"
#include "engine/render/RgbaImage.h"

namespace ml {
class Haptics;
class Input;
class Log;
class Preferences;
class RecordingLog;
class RenderTarget;
class Scene;
struct Services;
}  // namespace ml

namespace mindlark {

class DesktopClock;

inline constexpr const char* kGameScreen = "scenes/Game";

// Device services that differ by platform; an empty maker makes the desktop's.
struct DeviceMakers {
    std::function<std::unique_ptr<ml::Haptics>(ml::Log&)> haptics;
};

class GameApp {
public:
    // Everything set up and the game screen loaded, or null with `error` saying what failed
    // (a bad data folder, assets or scene; no window): the program then exits with 2.
    // `echoLog` sends log lines to stderr as well as to <data>/mindlark.log. `dataFolderInUse`,
    // when given, is set when the failure is another copy of the game running on the same folder.
    static std::unique_ptr<GameApp> create(const Options& options, std::string& error, bool echoLog = true,
                                           const DeviceMakers& devices = {}, bool* dataFolderInUse = nullptr);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    ml::Scene& scene();
    ml::Services& services();
    ml::Input& input();
    ml::RecordingLog& log();
    ml::Preferences& prefs();
    DesktopClock& localClock();
    ml::RenderTarget& target();

    // One frame of the scene, `seconds` long, after pointing the main camera at the target.
    void step(double seconds);
    // Draws the scene into the target (not presented: a window shows it on present()).
    void render();
    void present();
    // When what shows changes next without input, in scene time: now while anything moves,
    // infinity when nothing is pending (the picture drawn last counts: a caret blinks).
    double nextChange();
    // Draws the current frame and reads it back (empty when the target cannot be read).
    ml::RgbaImage captureFrame();
    // Draws the current frame and saves it as PNG.
    bool saveScreenshot(const std::string& path, std::string& error);

    // Logical units (top-left origin) to target pixels and back, through the main camera.
    ml::Vec2 logicalToPixels(ml::Vec2 logical);
    ml::Vec2 pixelsToLogical(ml::Vec2 pixels);

private:
    struct Parts;
    explicit GameApp(std::unique_ptr<Parts> parts);
    void fitCamera();
    void startAfterFirstFrame();
    std::unique_ptr<Parts> parts_;
};

}  // namespace mindlark
