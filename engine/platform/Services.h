// What the scene's components may reach outside themselves. The program (or a test) fills this
// in; every pointer may be null where a service does not exist, and callers check.
#pragma once

#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"

namespace ml {

class Preferences;
class Assets;
class AdService;
class Analytics;
class Input;
class Camera;
class AudioDevice;
class Screen;
class ShareSheet;
class PicturesAhead;

struct Services {
    Log* log = nullptr;
    Preferences* prefs = nullptr;
    Assets* assets = nullptr;
    Input* input = nullptr;
    AudioDevice* audio = nullptr;
    LocalClock* localClock = nullptr;
    Haptics* haptics = nullptr;
    UrlOpener* urls = nullptr;
    Screen* screen = nullptr;
    ShareSheet* share = nullptr;
    AdService* ads = nullptr;
    Analytics* analytics = nullptr;
    // Pictures made ahead for what is about to be shown; only where something draws.
    PicturesAhead* picturesAhead = nullptr;
    FrameRate frameRate;
    std::string appIdentifier;  // the program's name in the store, such as "org.example.game"
    std::string dataFolder;

    void logLine(std::string_view text) const {
        if (log) log->line(text);
    }
    void logNote(std::string_view text) const {
        if (log) log->note(text);
    }
};

}  // namespace ml
