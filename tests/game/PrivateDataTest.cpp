// After a played session the data folder, the parents made for it, and every file the game left
// in it (preferences and their journal, the log, analytics, a shared screen capture) are the
// user's alone, whatever the umask.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/Driver.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "tests/game/AppTestFixture.h"

namespace mindlark::test {
namespace {

// umask(0) masks no permission bits, so a created file gets exactly the mode its creator asks for
// and a careless mode shows. The umask belongs to the whole process, so the destructor puts the
// old one back for later tests.
class LooseUmask {
public:
    LooseUmask() : saved_(::umask(0)) {}
    ~LooseUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

mode_t modeOf(const std::filesystem::path& path) {
    // Zeroed, so a failed lstat yields mode 0, which matches neither expected mode.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky.
    return info.st_mode & 07777;
}

void tapNamed(GameApp& app, Driver& driver, const char* name) {
    ml::GameObject* object = app.scene().root().findDescendant(name);
    // A failed ASSERT here returns from this helper alone; the test goes on with its next step.
    ASSERT_TRUE(object) << name;
    driver.tap(object->worldCenter());
}

TEST(PrivateData, EveryFileOfAPlayedSessionIsTheUsersAlone) {
    const LooseUmask umask;
    ScratchFolder scratch;
    const std::filesystem::path data = scratch.path() / "made" / "for" / "data";
    {
        // The app lives in this inner block, so it is destroyed before the folder is listed and
        // its modes are read.
        Options options;
        options.headless = true;
        options.dataDir = data.string();
        std::string error;
        auto app = GameApp::create(options, error, false);
        ASSERT_TRUE(app) << error;
        Driver driver(*app);
        driver.wait(1.5);
        tapNamed(*app, driver, "OnReload");
        driver.wait(1.5);
        tapNamed(*app, driver, "OnMenu");
        driver.wait(0.6);
        tapNamed(*app, driver, "OnSoundClick");
        tapNamed(*app, driver, "OnShare");
        driver.wait(1);
    }
    std::vector<std::string> seen;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        seen.push_back(entry.path().filename().string());
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path().filename();
    }
    for (const auto& folder : {data, data.parent_path(), data.parent_path().parent_path()})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    // The loop above passes on an empty folder, so the expected files are also looked for by name.
    for (const char* expected : {"prefs.sqlite3", "mindlark.log", "analytics.jsonl", "screenshot.png"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected << " was not written";
}

}  // namespace
}  // namespace mindlark::test
