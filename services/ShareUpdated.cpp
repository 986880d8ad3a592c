/*
 * Two paths end in the same share call. ShareScreenshotWithText writes a texture, or asks for a
 * capture, under a fixed name and delayedShare waits for that file; Screenshot reads the next
 * frame back, Save_Screenshot writes it under a time-stamped name and DelayedShare_Image does the
 * waiting. The waits are routines started on the scene, so the game runs on while they look for
 * the file. They take the path by value because they outlive the call that starts them.
 */
#include "services/ShareUpdated.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/platform/Share.h"
#include "engine/render/Png.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "services/StorePage.h"

namespace mindlark {

namespace {

constexpr const char* kTitle = "Mindlark";
constexpr const char* kImageSubject = "Subject goes here";
constexpr const char* kImageText = "Hello world!";

bool fileExists(const std::string& path) {
    std::error_code ec;
    // This overload reports trouble through ec instead of throwing, and then returns false, so a
    // failed look counts as "not there yet".
    return std::filesystem::exists(path, ec);
}

}  // namespace

std::string screenshotTimestamp(const ml::LocalDateTime& when) {
    // A day of 5 is written as 05. The usual result has 19 characters, so 32 bytes leave room for
    // it and the ending zero.
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d_%02d:%02d:%02d", when.day, when.month, when.year, when.hour,
                  when.minute, when.second);
    return text;
}

std::string ShareUpdated::dataPath(const std::string& fileName) const {
    return scene().services().dataFolder + "/" + fileName;
}

void ShareUpdated::ShareScreenshotWithText(const ml::Texture* texture) {
    const ml::Services& services = scene().services();
    // Set before the routine starts, since delayedShare reads the member only when it builds the
    // text at the end.
    url = storePageAddress("http", storeHost, services.appIdentifier);
    const std::string screenShotPath = dataPath(ScreenshotName);
    // A file left from an earlier share must not be taken for the new one.
    std::error_code ec;
    std::filesystem::remove(screenShotPath, ec);
    // Removing a file that does not exist is no error, so a first share logs nothing here.
    if (ec) services.logLine("Share: cannot delete the old " + screenShotPath + ": " + ec.message());

    if (!texture) {
        if (services.screen) services.screen->captureToFile(screenShotPath);
        else services.logLine("Share: there is no screen to capture");
    } else {
        std::string error;
        // A failed write ends the share at once; going on would have a routine look for a file
        // that is not coming.
        if (!ml::savePrivatePng(texture->image(), screenShotPath, error)) {
            services.logLine("Share: cannot write " + screenShotPath + ": " + error + "; nothing is shared");
            return;
        }
    }
    scene().startRoutine(*this, delayedShare(screenShotPath));
}

bool ShareUpdated::keepWaiting(const std::string& path, double waited) {
    if (waited < kGiveUpAfter) return true;
    scene().services().logLine("Share: " + path + " was not written; nothing is shared");
    return false;
}

ml::Routine ShareUpdated::delayedShare(std::string screenShotPath) {
    // The count adds up the pauses asked for, not measured time: steps of 0.05 s against a limit
    // of 5 s make about a hundred looks.
    for (double waited = 0; !fileExists(screenShotPath); waited += kFileCheckEvery) {
        if (!keepWaiting(screenShotPath, waited)) co_return;
        co_await ml::seconds(kFileCheckEvery);
    }
    share(screenShotPath, kTitle, std::string(kTitle) + "\n\n" + url + "\n");
}

void ShareUpdated::Screenshot() { scene().startRoutine(*this, GetScreenshot()); }

ml::Routine ShareUpdated::GetScreenshot() {
    ml::Screen* screen = scene().services().screen;
    if (!screen) {
        scene().services().logLine("Share: there is no screen to capture");
        co_return;
    }
    // Filled once the frame is drawn; shared, since the screen may outlive this routine.
    auto frame = std::make_shared<std::optional<ml::RgbaImage>>();
    screen->readNextFrame([frame](const ml::RgbaImage& pixels) { *frame = pixels; });
    while (!*frame) co_await ml::endOfFrame();
    // One star goes through the shared pointer and one through the optional, which the loop above
    // has made sure is filled.
    Save_Screenshot(**frame);
}

void ShareUpdated::Save_Screenshot(const ml::RgbaImage& picture) {
    const ml::Services& services = scene().services();
    const ml::LocalDateTime when = services.localClock ? services.localClock->dateTime() : ml::LocalDateTime{};
    // The time goes in front, so that the ending of ScreenshotName stays last;
    // Clear_SavedScreenShots finds its files by the ending ".png".
    const std::string screenShotPath = dataPath(screenshotTimestamp(when) + "_" + ScreenshotName);
    std::string error;
    if (!ml::savePrivatePng(picture, screenShotPath, error)) {
        services.logLine("Share: cannot write " + screenShotPath + ": " + error + "; nothing is shared");
        return;
    }
    scene().startRoutine(*this, DelayedShare_Image(screenShotPath));
}

ml::Routine ShareUpdated::DelayedShare_Image(std::string screenShotPath) {
    for (double waited = 0; !fileExists(screenShotPath); waited += kFileCheckEvery) {
        if (!keepWaiting(screenShotPath, waited)) co_return;
        co_await ml::seconds(kFileCheckEvery);
    }
    OpenShare_Image(screenShotPath);
}

void ShareUpdated::OpenShare_Image(const std::string& screenShotPath) { share(screenShotPath, kImageSubject, kImageText); }

void ShareUpdated::share(const std::string& file, std::string subject, std::string text) {
    if (ml::ShareSheet* sheet = scene().services().share) sheet->share({file, std::move(subject), std::move(text)});
    else scene().services().logLine("Share: this device has no share sheet");
}

void ShareUpdated::Clear_SavedScreenShots() {
    const ml::Services& services = scene().services();
    std::error_code ec;
    // The paths are gathered first and deleted afterwards, so that the folder does not change
    // under the iterator.
    std::vector<std::filesystem::path> pictures;
    // Only the folder itself: what lies in its subfolders is not the game's to delete.
    for (std::filesystem::directory_iterator it(services.dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code, so that an entry whose kind cannot be read is passed over without
        // ending the loop through ec.
        std::error_code kind;
        if (it->is_regular_file(kind) && it->path().filename().string().ends_with(".png")) pictures.push_back(it->path());
    }
    // A listing that breaks off is logged, and the pictures found up to then are still deleted
    // below.
    if (ec) services.logLine("Share: cannot list " + services.dataFolder + ": " + ec.message());
    for (const auto& picture : pictures)
        if (!std::filesystem::remove(picture, ec) && ec)
            services.logLine("Share: cannot delete " + picture.string() + ": " + ec.message());
}

}  // namespace mindlark
