// The desktop's in-game share sheet: what it shows, its three buttons, that it shields what lies
// under it, and the file address it hands to the desktop.
#include <gtest/gtest.h>

#include <filesystem>

#include "devices/ShareSheetPanel.h"
#include "engine/platform/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/engine/UiTestStage.h"
#include "tests/fakes/DeviceFakes.h"

namespace ml {
namespace {

namespace fs = std::filesystem;

class ShareSheetPanelTest : public ::testing::Test {
protected:
    test::UiStage stage;
    RecordingLog log;
    RecordingUrlOpener urls;
    std::vector<std::string> copied;
    // Declared after the log, the opener and the copied texts because it refers to all three: they
    // are built before it and outlive it. Returning true reports that the copy worked.
    ShareSheetPanel panel{log, &urls, [this](std::string_view text) {
                              copied.emplace_back(text);
                              return true;
                          }};
    test::ScratchFolder folder;

    ShareSheetPanelTest() { panel.attach(stage.scene); }

    std::string picture(const std::string& name, int width, int height) {
        const std::string path = (folder / name).string();
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(savePng(RgbaImage(width, height, {1, 0, 0, 1}), path, error)) << error;
        return path;
    }
    GameObject& part(const std::string& name) {
        GameObject* sheet = panel.sheet();
        GameObject* o = sheet ? sheet->findDescendant(name) : nullptr;
        // Throwing fails the test with the missing name instead of dereferencing null; it also
        // covers the case where no sheet is showing.
        if (!o) throw std::runtime_error("the sheet has no " + name);
        return *o;
    }
    std::string text(const std::string& name) { return part(name).getComponent<Text>()->text; }
    void tap(const std::string& name) { stage.tap(part(name).worldCenter()); }
    int sheetsInScene() {
        int n = 0;
        // A closed sheet may still be listed among the children, so only live ones count.
        for (auto& o : stage.scene.root().children()) n += o->alive() && o->name == "ShareSheet";
        return n;
    }
};

TEST_F(ShareSheetPanelTest, ShowsThePictureTheSubjectAndTheTextAndLogsTheShare) {
    const std::string file = picture("shot.png", 72, 128);
    panel.share({file, "Mindlark", "Mindlark\n\nhttp://x/y\n"});

    ASSERT_NE(panel.sheet(), nullptr);
    EXPECT_EQ(text("ShareSubject"), "Mindlark");
    EXPECT_EQ(text("ShareText"), "Mindlark\n\nhttp://x/y\n");
    Image* shown = part("SharePicture").getComponent<Image>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->picture);
    EXPECT_EQ(shown->picture->width(), 72);
    // A portrait picture keeps its shape in the sheet.
    const Vec2 size = part("SharePicture").rect()->size;
    // 72 by 128 gives a ratio of 0.5625, whatever size the sheet picks.
    EXPECT_NEAR(size.x / size.y, 72.0 / 128.0, 1e-3);
    // The text's line breaks are logged as a backslash and an n, which keeps the whole share on
    // one log line.
    EXPECT_TRUE(log.contains("Share: " + file + " | subject \"Mindlark\" | text \"Mindlark\\n\\nhttp://x/y\\n\""));
}

TEST_F(ShareSheetPanelTest, ButtonsCopyTheTextOpenTheImageAndClose) {
    const std::string file = picture("my shot #1.png", 10, 10);
    panel.share({file, "S", "the text"});

    EXPECT_EQ(text("CopyTextLabel"), "Copy text");
    tap("CopyText");
    EXPECT_EQ(copied, std::vector<std::string>{"the text"});
    EXPECT_TRUE(log.contains("the text is on the clipboard"));
    EXPECT_EQ(text("CopyTextLabel"), "Copied") << "the player sees the copy happen";

    tap("OpenImage");
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0], fileUrl(file));

    tap("CloseShare");
    EXPECT_EQ(panel.sheet(), nullptr);
    EXPECT_EQ(sheetsInScene(), 0);
}

TEST_F(ShareSheetPanelTest, ShieldsTheControlsUnderIt) {
    stage.button("Under", {360, 100}, {720, 200});
    panel.share({picture("a.png", 4, 4), "S", "T"});
    // The same tap is made twice: silence now and a click after closing show that the sheet
    // blocked it, not that the tap missed the button.
    stage.tap({360, 100});
    EXPECT_EQ(stage.log, std::vector<std::string>{});
    tap("CloseShare");
    stage.tap({360, 100});
    EXPECT_EQ(stage.log, std::vector<std::string>{"click:Under"});
}

TEST_F(ShareSheetPanelTest, ANewShareReplacesTheSheetShowing) {
    panel.share({picture("a.png", 4, 4), "First", "T"});
    panel.share({picture("b.png", 4, 4), "Second", "T"});
    stage.frame();
    EXPECT_EQ(sheetsInScene(), 1);
    EXPECT_EQ(text("ShareSubject"), "Second");
}

TEST_F(ShareSheetPanelTest, APictureThatCannotBeReadStillShowsTheSheet) {
    panel.share({(folder / "missing.png").string(), "S", "T"});
    ASSERT_NE(panel.sheet(), nullptr);
    // The part itself must still exist, or the lookup would throw; only its image is absent.
    EXPECT_FALSE(part("SharePicture").getComponent<Image>());
    EXPECT_TRUE(log.contains("the picture cannot be shown"));
}

TEST_F(ShareSheetPanelTest, WithoutASceneItOnlyLogsAndWithoutAClipboardItSaysSo) {
    ShareSheetPanel unattached(log, nullptr);
    unattached.share({"/nowhere.png", "S", "T"});
    EXPECT_EQ(unattached.sheet(), nullptr);
    EXPECT_TRUE(log.contains("Share: /nowhere.png"));

    ShareSheetPanel noClipboard(log, nullptr, [](std::string_view) { return false; });
    noClipboard.attach(stage.scene);
    noClipboard.share({picture("b.png", 4, 4), "S", "T"});
    // The fixture's helpers look in its own panel, which shows nothing here, so this sheet is
    // searched directly.
    stage.tap(noClipboard.sheet()->findDescendant("CopyText")->worldCenter());
    EXPECT_TRUE(log.contains("no clipboard to copy the text to"));
    EXPECT_EQ(noClipboard.sheet()->findDescendant("CopyTextLabel")->getComponent<Text>()->text, "No clipboard");
}

TEST(FileUrl, EscapesEverythingButPlainPathCharacters) {
    // The rows cover spaces and marks, colons, a parent step that is resolved first (/a/../b
    // becomes /b), and a two-byte UTF-8 letter escaped byte by byte.
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/tmp/shot.png", "file:///tmp/shot.png"},
        {"/tmp/my shot #1.png", "file:///tmp/my%20shot%20%231.png"},
        {"/d/12-03-2026_09:05:07_x.png", "file:///d/12-03-2026_09%3A05%3A07_x.png"},
        {"/a/../b/?q=1&r", "file:///b/%3Fq%3D1%26r"},
        {"/t/\xC3\xA9.png", "file:///t/%C3%A9.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileUrl(c.path), c.url) << c.path;
    // A relative path is taken from the working folder.
    EXPECT_EQ(fileUrl("x.png"), fileUrl((fs::current_path() / "x.png").string()));
}

}  // namespace
}  // namespace ml
