// Sharing a picture: written into the app's data folder, then handed with a subject and a text
// to the device's share sheet once the file is there. The game shares its icon or, without
// one, a capture of the screen, with the game's title and a link to its store page.
//
// Also, for controls of the scene: Screenshot shares a capture saved under a time-stamped name,
// and Clear_SavedScreenShots deletes every PNG file of the data folder.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace ml {
class Texture;
struct LocalDateTime;
struct RgbaImage;
}  // namespace ml

namespace mindlark {

// "dd-MM-yyyy_HH:mm:ss", two digits for each field but the four of the year.
std::string screenshotTimestamp(const ml::LocalDateTime& when);

class ShareUpdated : public ml::Component {
public:
    static constexpr double kFileCheckEvery = 0.05;
    // A capture not on disk by then never will be (a full disk, a frame that could not be read).
    static constexpr double kGiveUpAfter = 5;

    // ---- Settings (scene data) ----
    std::string ScreenshotName = "screenshot.png";
    // The host of the store's web site; the shared link is http://<storeHost>/store/apps/details?id=…
    std::string storeHost;

    // The link to the game's store page, rebuilt at every share.
    std::string url;

    // Shares `texture`, or a capture of the screen when it is null.
    void ShareScreenshotWithText(const ml::Texture* texture);
    void Screenshot();
    void Clear_SavedScreenShots();

    // The steps behind them. Each waiting routine tests for its file at once and then every
    // kFileCheckEvery seconds, for kGiveUpAfter seconds at most; a file that could not be
    // written is not waited for at all.
    ml::Routine delayedShare(std::string screenShotPath);
    ml::Routine GetScreenshot();
    void Save_Screenshot(const ml::RgbaImage& picture);
    ml::Routine DelayedShare_Image(std::string screenShotPath);
    void OpenShare_Image(const std::string& screenShotPath);

private:
    // True while `path` is still worth waiting for after `waited` seconds; says so once it is not.
    bool keepWaiting(const std::string& path, double waited);

    std::string dataPath(const std::string& fileName) const;
    void share(const std::string& file, std::string subject, std::string text);
};

}  // namespace mindlark
