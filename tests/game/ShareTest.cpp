// Sharing and the external links on the headless program with the game's own screen: the icon
// shared at once, a screen capture shared once it is written, the stale file, the time-stamped
// screenshot, the clean-up of saved pictures, and the store and privacy addresses.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "audio/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Services.h"
#include "engine/platform/Share.h"
#include "engine/render/Png.h"
#include "engine/render/RenderTarget.h"
#include "engine/storage/Preferences.h"
#include "services/ExternalManager.h"
#include "services/ShareUpdated.h"
#include "tests/fakes/DeviceFakes.h"
#include "tests/game/AppTestFixture.h"

namespace {

namespace fs = std::filesystem;
using mindlark::ExternalManager;
using mindlark::ShareUpdated;

// The title, an empty line, the store link and a closing newline. Share requests are compared
// whole, so a lost line break fails the tests as surely as a wrong link.
constexpr const char* kShareText = "Mindlark\n\nhttp://store.mindlark.app/store/apps/details?id=com.mindlark.game\n";

// Runs the game in a scratch folder and puts recorders in place of the share sheet, the link
// opener, analytics and the clock. Tests act through taps or by calling the two components
// directly, step frames through the driver, then read the recorders, the log and the files in the
// data folder.
class ShareScreen : public ::testing::Test {
protected:
    mindlark::test::ScratchFolder scratch;
    std::unique_ptr<mindlark::GameApp> app;
    std::unique_ptr<mindlark::Driver> driver;
    ml::RecordingShareSheet shares;
    ml::RecordingUrlOpener urls;
    ml::RecordingAnalytics analytics;
    ml::FixedClock clock;

    ShareScreen() {
        app = mindlark::test::startGame(scratch);
        // Thrown because ASSERT macros cannot be used in a constructor, and the next line would
        // dereference null.
        if (!app) throw std::runtime_error("the game did not start");
        // A reference to the app's own services, so the swaps below take effect in the running
        // game. They come after the start, so nothing sent during the start itself is recorded.
        ml::Services& s = app->services();
        s.share = &shares;
        s.urls = &urls;
        s.analytics = &analytics;
        s.localClock = &clock;
        driver = std::make_unique<mindlark::Driver>(*app);
        driver->wait(0.5);
    }
    // The app goes first because its services point at the recorders, which are declared after it
    // and would otherwise be destroyed before it.
    ~ShareScreen() override { app.reset(); }

    ml::Scene& scene() { return app->scene(); }
    // Throws when the name is missing, so callers need no null check. Tests that expect an object
    // to be absent call findDescendant themselves.
    ml::GameObject& object(const std::string& name) {
        ml::GameObject* o = scene().root().findDescendant(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Both components sit on the same object, so destroying "ExternalManager" ends the sharing as
    // well.
    ExternalManager& external() { return *object("ExternalManager").getComponent<ExternalManager>(); }
    ShareUpdated& sharing() { return *object("ExternalManager").getComponent<ShareUpdated>(); }
    std::string data(const std::string& name) { return app->services().dataFolder + "/" + name; }
    void frame() { driver->step(); }
    bool exists(const std::string& path) { return fs::exists(path); }
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // A missing folder is not created and gives no error, so make it beforehand.
    void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Counts only events sent without a parameter; one with the same name and a parameter is left
    // out.
    int events(const std::string& name) {
        int n = 0;
        for (auto& e : analytics.events) n += e.name == name && !e.parameter;
        return n;
    }
    // The frame as the program draws it now.
    ml::RgbaImage screenNow() {
        app->render();
        return app->target().readPixels();
    }
    // An unreadable file is reported as a failure and gives an empty image, so the caller's
    // comparisons still run.
    ml::RgbaImage png(const std::string& path) {
        std::string error;
        auto image = ml::loadImage(path, error);
        if (!image) ADD_FAILURE() << error;
        return image ? *image : ml::RgbaImage();
    }
};

TEST_F(ShareScreen, TheMenuSharesTheGameIconAtOnceWithTheTitleAndTheStoreLink) {
    driver->tap(object("OnMenu").worldCenter());
    driver->wait(0.4);
    write(data("screenshot.png"), "stale");
    driver->tap(object("OnShare").worldCenter());

    // Written and shared within the frame of the click.
    ASSERT_EQ(shares.shared.size(), 1u);
    EXPECT_EQ(shares.shared[0], (ml::ShareRequest{data("screenshot.png"), "Mindlark", kShareText}));
    EXPECT_EQ(sharing().url, "http://store.mindlark.app/store/apps/details?id=com.mindlark.game");
    const ml::RgbaImage shared = png(data("screenshot.png"));
    // Compares decoded pixels, not file bytes, which also proves that the stale text was replaced.
    EXPECT_EQ(shared.rgba, external().icon.texture->image().rgba);
    EXPECT_EQ(events("SharingLink"), 1);
    // The mask keeps the nine permission bits; what must remain is read and write for the owner
    // and nothing for group or others.
    EXPECT_EQ(fs::status(data("screenshot.png")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ShareScreen, WithoutTheIconTheScreenIsCapturedAndSharedOnTheFirstTestAfterTheFileAppears) {
    // With no icon to write, OnShare has to take the capture path.
    external().icon = {};
    write(data("screenshot.png"), "stale");
    const double askedAt = scene().time();
    external().OnShare();
    // If the old file stayed, the wait would find it at once and share the wrong picture.
    EXPECT_FALSE(exists(data("screenshot.png"))) << "the old file goes first";
    EXPECT_TRUE(shares.shared.empty());

    frame();
    ASSERT_TRUE(exists(data("screenshot.png"))) << "captured once the frame was drawn";
    const ml::RgbaImage captured = png(data("screenshot.png"));
    const ml::RgbaImage screen = screenNow();
    EXPECT_EQ(captured.width, screen.width);
    EXPECT_EQ(captured.height, screen.height);
    EXPECT_TRUE(captured.rgba == screen.rgba) << "the file holds the frame on screen";
    EXPECT_TRUE(shares.shared.empty()) << "the next test for the file is 0.05 s after the first";

    while (shares.shared.empty() && scene().time() < askedAt + 1) frame();
    ASSERT_EQ(shares.shared.size(), 1u);
    // Time moves in whole steps, so the check can land up to a step after its due time; the extra
    // half step leaves room for rounding.
    EXPECT_NEAR(scene().time() - askedAt, ShareUpdated::kFileCheckEvery, 1.5 * ml::kFixedStep);
    EXPECT_EQ(shares.shared[0], (ml::ShareRequest{data("screenshot.png"), "Mindlark", kShareText}));
}

TEST_F(ShareScreen, ACaptureThatNeverComesSharesNothingAndTheWaitEnds) {
    external().icon = {};
    // With no screen the capture cannot be made, so the file waited for never appears.
    app->services().screen = nullptr;
    write(data("screenshot.png"), "stale");
    external().OnShare();
    driver->wait(1);
    EXPECT_FALSE(exists(data("screenshot.png")));
    EXPECT_TRUE(shares.shared.empty());
    EXPECT_TRUE(app->log().contains("Share: there is no screen to capture"));

    // The wait ends by itself: nothing is left polling, and a file that turns up later is not shared.
    driver->wait(ShareUpdated::kGiveUpAfter);
    // The second already waited plus kGiveUpAfter puts the scene past the limit, counted from the
    // request.
    EXPECT_TRUE(app->log().contains("Share: " + data("screenshot.png") + " was not written; nothing is shared"));
    write(data("screenshot.png"), "appears too late");
    // 0.2 s spans several checks at 0.05 s apart, so a wait still running would find the file and
    // share it.
    driver->wait(0.2);
    EXPECT_TRUE(shares.shared.empty());
}

TEST_F(ShareScreen, AWaitForACaptureEndsWithTheComponent) {
    external().icon = {};
    app->services().screen = nullptr;
    external().OnShare();
    driver->wait(1);
    scene().destroy(object("ExternalManager"));
    write(data("screenshot.png"), "appears too late");
    driver->wait(0.2);
    EXPECT_TRUE(shares.shared.empty());
}

TEST_F(ShareScreen, WithoutTheAdManagerSharingGoesOnAndTheRatePromptIsNotOffered) {
    scene().destroy(object("AdsManager"));
    external().OnShare();
    EXPECT_EQ(shares.shared.size(), 1u);
    // The picture is still shared, but the analytics event is not sent without the ad manager.
    EXPECT_EQ(events("SharingLink"), 0);
    external().OnRateUsPanel();
    frame();
    EXPECT_EQ(scene().root().findDescendant("RateUs"), nullptr);
}

TEST_F(ShareScreen, TheRatePromptOpensUntilItWasAccepted) {
    external().OnRateUsPanel();
    frame();
    ml::GameObject* prompt = scene().root().findDescendant("RateUs");
    ASSERT_NE(prompt, nullptr);
    // The first prompt is removed so that the search below can only find a newly opened one.
    scene().destroy(*prompt);

    app->prefs().setString("RateUsPressed", "true");
    external().OnRateUsPanel();
    frame();
    EXPECT_EQ(scene().root().findDescendant("RateUs"), nullptr);
}

TEST_F(ShareScreen, TheStoreAndPrivacyLinksOpenTheirAddressesQuietly) {
    mindlark::SoundManager& sound = *mindlark::SoundManager::instance;
    // Taken as a baseline, since clicks may have played before the test began.
    const int clicks = sound.source(ml::SoundId::Click)->playCount();
    const std::size_t eventsBefore = analytics.events.size();

    external().OnRateUs();
    external().OnPrivacyPolicy();
    EXPECT_EQ(urls.opened, (std::vector<std::string>{"market://details?id=com.mindlark.game", "https://mindlark.app/privacy"}));
    EXPECT_EQ(analytics.events.size(), eventsBefore);
    // Getting the fallback back shows the key was never written: opening the store page does not
    // itself count as accepting the prompt.
    EXPECT_EQ(app->prefs().getString("RateUsPressed", "unset"), "unset");
    EXPECT_EQ(sound.source(ml::SoundId::Click)->playCount(), clicks);

    external().privacyPolicyUrl.clear();
    external().OnPrivacyPolicy();
    // Still the two from before, so an empty address opens nothing and is only logged.
    EXPECT_EQ(urls.opened.size(), 2u);
    EXPECT_TRUE(app->log().contains("No address is set for the privacy policy"));
}

TEST_F(ShareScreen, AScreenshotIsSavedUnderTheTimeAndSharedAndStays) {
    // The expected name takes the day, month, year and second 07 from the date, but 09:05 from the
    // time, not the zeros in the date.
    clock.date = {2026, 12, 3, 0, 0, 7};
    clock.time = {9, 5};
    sharing().Screenshot();
    const std::string saved = data("03-12-2026_09:05:07_screenshot.png");
    EXPECT_FALSE(exists(saved)) << "not before the frame is drawn";
    while (shares.shared.empty() && scene().time() < 5) frame();
    ASSERT_EQ(shares.shared.size(), 1u);
    EXPECT_EQ(shares.shared[0], (ml::ShareRequest{saved, "Subject goes here", "Hello world!"}));
    const ml::RgbaImage picture = png(saved);
    EXPECT_EQ(picture.width, app->target().pixelSize().width);
    EXPECT_EQ(picture.height, app->target().pixelSize().height);

    // A later share of the game's own file leaves it alone.
    external().OnShare();
    driver->wait(0.2);
    EXPECT_TRUE(exists(saved));
}

// Input runs year first and the text day first: {2026, 12, 3, 9, 5, 7} gives 03-12-2026_09:05:07.
// The midnight case checks that zeros are padded to 00.
TEST(ScreenshotTimestamp, IsDayMonthYearAndTheTimeWithTwoDigitsEach) {
    const struct {
        ml::LocalDateTime when;
        const char* text;
    } cases[] = {
        {{2026, 12, 3, 9, 5, 7}, "03-12-2026_09:05:07"},
        {{1999, 1, 31, 23, 59, 59}, "31-01-1999_23:59:59"},
        {{2030, 6, 15, 0, 0, 0}, "15-06-2030_00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(mindlark::screenshotTimestamp(c.when), c.text);
}

TEST_F(ShareScreen, ClearingDeletesOnlyThePngFilesOfTheDataFolderItself) {
    external().OnShare();
    fs::create_directories(data("sub"));
    // A folder whose name ends in .png must survive, so the name alone is not enough to delete an
    // entry.
    fs::create_directories(data("folder.png"));
    // ".png" counts as a picture although std::filesystem sees no extension in it:
    // path::extension() is empty for a name that is only a dot and letters.
    const std::vector<std::string> pictures = {"a.png", "03-12-2026_09:05:07_screenshot.png", ".png"};
    // Near misses: no dot, a further suffix, capital letters, and a real .png one folder down,
    // which a recursive sweep would delete.
    const std::vector<std::string> others = {"notes.txt", "png", "x.png.bak", "A.PNG", "sub/c.png"};
    for (auto& name : pictures) write(data(name), "p");
    for (auto& name : others) write(data(name), "o");

    sharing().Clear_SavedScreenShots();
    EXPECT_FALSE(exists(data("screenshot.png")));
    for (auto& name : pictures) EXPECT_FALSE(exists(data(name))) << name;
    for (auto& name : others) EXPECT_TRUE(exists(data(name))) << name;
    EXPECT_TRUE(fs::is_directory(data("folder.png")));
    // The preferences lie in the same folder, so too wide a sweep would cost the player's
    // progress.
    EXPECT_TRUE(exists(data("prefs.sqlite3")));

    // With nothing left to delete, nothing else goes either.
    sharing().Clear_SavedScreenShots();
    for (auto& name : others) EXPECT_TRUE(exists(data(name))) << name;
}

}  // namespace
