// The gallery and menu panels on the real game screen: badges and numbers from the stored
// progress, replaying a chosen puzzle, the slides, and the order of their sounds.
#include <optional>

#include "engine/render/Rect.h"
#include "tests/game/GalleryScreen.h"

using namespace gallerytest;
using ml::SoundId;
using spinetest::kFrame;

namespace {

// Gives these tests their own suite name; googletest builds a new screen for each of them.
class GalleryPanel : public GalleryScreen {};

TEST_F(GalleryPanel, OnAFirstRunOnlyTheFirstPuzzleCanBeChosen) {
    start();
    openGallery();
    // Stops the test on a wrong count, because the loop below takes a child for every entry
    // number.
    ASSERT_EQ(list().childCount(), static_cast<std::size_t>(kEntries));
    for (int i = 1; i <= kEntries; ++i) {
        SCOPED_TRACE(entryName(i));
        ml::GameObject& e = *list().child(i - 1);
        EXPECT_EQ(e.name, entryName(i));
        EXPECT_EQ(number(e), std::to_string(i));
        EXPECT_EQ(badge(e), i == 1 ? underway() : locked());
        EXPECT_EQ(pressable(e), i == 1);
    }
    const int before = gm().PuzzleNumber();
    // The press helper gives up on a button that is not interactable before it touches the
    // selection or runs a binding, so the current puzzle must stay the same.
    EXPECT_FALSE(press("GalleryEntry2"));
    EXPECT_EQ(gm().PuzzleNumber(), before);
}

TEST_F(GalleryPanel, BadgesFollowTheStoredFlagsEachTimeTheGalleryOpens) {
    enum class Badge { Locked, Underway, Completed };
    const struct {
        std::optional<int> unlocked, completed;
        Badge badge;
    } cases[] = {
        {std::nullopt, std::nullopt, Badge::Locked},
        {0, 1, Badge::Locked},
        {1, std::nullopt, Badge::Underway},
        {1, 0, Badge::Underway},
        {1, 1, Badge::Completed},
        {2, std::nullopt, Badge::Underway},  // any value but 0 unlocks
        {2, 1, Badge::Completed},
        {1, 2, Badge::Underway},  // only 1 completes
        {-1, 1, Badge::Completed},
    };
    // An empty value writes no key at all, which makes the case cover a flag that was never stored
    // and not one stored as 0.
    auto write = [this](const std::string& key, std::optional<int> value) {
        if (value) prefs->setInt(key, *value);
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // Puzzle 1 is left alone because it is unlocked from the first run. Case 0 goes to puzzle
        // 2 and case 8 to puzzle 10, which leaves puzzle 12 untouched for the second half.
        const int puzzle = static_cast<int>(k) + 2;
        write("PuzzleNumber" + std::to_string(puzzle) + "IsUnlocked", cases[k].unlocked);
        write("PuzzleNumber" + std::to_string(puzzle) + "IsCompleted", cases[k].completed);
    }
    start();
    openGallery();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        ml::GameObject& e = entry(static_cast<int>(k) + 2);
        const ml::Texture* expected = cases[k].badge == Badge::Locked     ? locked()
                                      : cases[k].badge == Badge::Underway ? underway()
                                                                          : completed();
        EXPECT_EQ(badge(e), expected);
        EXPECT_EQ(pressable(e), cases[k].badge != Badge::Locked);
    }

    // Progress made while the gallery is away shows the next time it opens.
    press("OnGalleryPanelClose");
    wait(0.3);
    prefs->setInt("PuzzleNumber12IsUnlocked", 1);
    prefs->setInt("PuzzleNumber4IsCompleted", 1);
    // Writing a flag does not redraw anything: the entry keeps its old badge until the gallery is
    // opened again.
    EXPECT_EQ(badge(entry(12)), locked());
    openGallery();
    EXPECT_EQ(badge(entry(12)), underway());
    EXPECT_TRUE(pressable(entry(12)));
    // Puzzle 4 was case 2, unlocked with no completion flag, so the 1 stored above is what turns
    // its badge from underway to completed.
    EXPECT_EQ(badge(entry(4)), completed());
}

TEST_F(GalleryPanel, EntriesAreRenumberedFromOneInListOrderAndChosenByTheirNumber) {
    prefs->setInt("PuzzleNumber3IsUnlocked", 1);
    start();
    settle();
    // Spoils every label first, so right numbers afterwards can only come from the opening of the
    // gallery.
    for (int i = 1; i <= kEntries; ++i) entry(i).child(0)->getComponent<ml::Text>()->text = i % 2 ? "x" : "99";
    // The last entry moves to the front of the list: it is the first puzzle now.
    ml::GameObject& moved = entry(kEntries);
    // Every other entry moves down by one place, so the object names no longer agree with the
    // positions.
    moved.setAsFirstSibling();
    openGallery();
    for (int k = 0; k < kEntries; ++k) EXPECT_EQ(number(*list().child(k)), std::to_string(k + 1));
    EXPECT_EQ(badge(moved), underway());
    EXPECT_EQ(badge(entry(2)), underway()) << "entry 2 stands third now, where puzzle 3 is unlocked";

    ASSERT_TRUE(press(moved));
    // The entry is still named after number 58, so the choice follows the number it shows and not
    // its name.
    EXPECT_EQ(gm().PuzzleNumber(), 1);
}

TEST_F(GalleryPanel, ChoosingAPuzzleMovesTheCurrentOneAndLoadsItAfterASecond) {
    for (int i = 1; i <= 3; ++i) prefs->setInt("PuzzleNumber" + std::to_string(i) + "IsUnlocked", 1);
    prefs->setInt("PuzzleNumber2IsCompleted", 1);
    prefs->setInt("PuzzleNumber", 3);
    start();
    settle();
    openGallery();
    const int loadsBefore = loadingEvents();

    ASSERT_TRUE(press("GalleryEntry2"));
    // Taken right after the press, so the one-second wait is measured from the choice and not from
    // the end of the slide.
    const double chosenAt = scene->time();
    // The new number is stored at once, long before the puzzle itself is swapped.
    EXPECT_EQ(prefs->getInt("PuzzleNumber", 0), 2);
    wait(0.3);
    EXPECT_EQ(x("GalleryPanel"), -720) << "the gallery slides away";
    // Stops one frame short of the full second, the last moment at which the old puzzle must still
    // be on screen, at full size.
    waitUntil(chosenAt + 1 - kFrame);
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level3"});
    EXPECT_EQ(gm().loadedPuzzle->transform.localScale.x, 1) << "nothing moves during the wait";
    settle();
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level2"});
    // Exactly one more load is reported, so the choice does not load the puzzle twice.
    EXPECT_EQ(loadingEvents(), loadsBefore + 1);
    EXPECT_EQ(ads.named("LoadingPuzzle").back().number, 2);
    // Progress is left as it was: puzzle 2 stays completed, 3 stays unlocked.
    EXPECT_EQ(prefs->getInt("PuzzleNumber2IsCompleted", 0), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber3IsUnlocked", 0), 1);
    EXPECT_EQ(prefs->getInt("PuzzleNumber4IsUnlocked", 0), 0);
}

TEST_F(GalleryPanel, ChoosingThePuzzleOnScreenReloadsItAfterTheWait) {
    start();
    settle();
    // Kept to tell one loaded object from another; it is compared, never followed, once the reload
    // may have destroyed the object.
    const ml::GameObject* before = gm().loadedPuzzle.get();
    openGallery();
    ASSERT_TRUE(press("GalleryEntry1"));
    // Still short of the one-second wait, so the old object must be in place even though the
    // chosen number is the current one.
    wait(0.9);
    EXPECT_EQ(gm().loadedPuzzle.get(), before);
    settle();
    EXPECT_NE(gm().loadedPuzzle.get(), before);
    EXPECT_EQ(puzzlesShown(), std::vector<std::string>{"Level1"});
}

TEST_F(GalleryPanel, APressOnSomethingThatShowsNoNumberStartsNothing) {
    start();
    settle();
    // Calls the handler directly with a chosen selection, first a button that shows no number and
    // then nothing at all, to reach cases that pressing an entry does not.
    ml::setCurrentSelection(*scene, &object("OnGallery"));
    gm().OnLevel();
    ml::setCurrentSelection(*scene, nullptr);
    gm().OnLevel();
    EXPECT_EQ(gm().PuzzleNumber(), 1);
    EXPECT_FALSE(gm().isLoading());
    EXPECT_TRUE(log.contains("Gallery: the pressed control shows no puzzle number"));
}

TEST_F(GalleryPanel, PanelsRestOffTheLeftEdgeAndSlideInAndOutInAThirdOfASecond) {
    const struct {
        const char *panel, *open, *close;
    } panels[] = {{"GalleryPanel", "OnGallery", "OnGalleryPanelClose"}, {"MenuPanel", "OnMenu", "OnMenuPanelClose"}};
    start();
    for (const auto& p : panels) {
        SCOPED_TRACE(p.panel);
        EXPECT_EQ(x(p.panel), -720);
        press(p.open);
        // One frame is enough to leave the resting place but not to arrive, which shows a slide
        // and not a jump.
        step();
        EXPECT_GT(x(p.panel), -720);
        EXPECT_LT(x(p.panel), 0);
        // Together with the single step above this makes 0.3 s, when the panel must stand exactly
        // at 0.
        wait(0.3 - kFrame);
        EXPECT_EQ(x(p.panel), 0);
        press(p.close);
        wait(0.3);
        EXPECT_EQ(x(p.panel), -720);
        // A closed panel is merely off screen; it is not switched off.
        EXPECT_TRUE(object(p.panel).activeSelf());
    }
}

TEST_F(GalleryPanel, APanelTurnedBackMidSlideEndsWhereTheLaterSlideGoes) {
    const struct {
        const char *first, *second;
        float rest;
    } cases[] = {{"OnGallery", "OnGalleryPanelClose", -720}, {"OnMenu", "OnMenuPanelClose", -720}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string panel = std::string(c.first) == "OnGallery" ? "GalleryPanel" : "MenuPanel";
        press(c.first);
        // The first slide has 0.2 s left when the second starts, so for a while both are running
        // on the same panel.
        wait(0.1);
        press(c.second);
        // Both slides run out their 0.3 s; the earlier one ending never throws the panel back.
        float last = x(panel);
        for (int frame = 0; frame < 36; ++frame) {
            step();
            // Closing moves the panel left, so x may stay or fall from frame to frame. A rise
            // would mean that the opening slide had won a frame.
            EXPECT_LE(x(panel), last) << "frame " << frame;
            last = x(panel);
        }
        EXPECT_EQ(x(panel), c.rest);
    }
    // Closed and opened again while closing: it ends open.
    press("OnGallery");
    wait(0.3);
    press("OnGalleryPanelClose");
    wait(0.1);
    press("OnGallery");
    wait(0.3);
    EXPECT_EQ(x("GalleryPanel"), 0);
}

TEST_F(GalleryPanel, EveryButtonPlaysTheClickAndThenTheSlide) {
    // Without this the second entry would be locked and its press would return false.
    prefs->setInt("PuzzleNumber2IsUnlocked", 1);
    start();
    settle();
    // The order matters: choosing an entry slides the gallery away, so it is opened again before
    // its close button is pressed.
    for (const char* button : {"OnGallery", "GalleryEntry2", "OnGallery", "OnGalleryPanelClose", "OnMenu",
                               "OnMenuPanelClose"}) {
        SCOPED_TRACE(button);
        const int clicks = played(SoundId::Click), slides = played(SoundId::Slide);
        // If no haptic plays during the press, this stays at -1 and the comparison with the
        // earlier count fails.
        int slidesAtClick = -1;
        // Runs inside the press, at the moment of the haptic, and notes how many slide sounds have
        // been played by then. An equal count means the slide had not sounded yet.
        spy.onPlay = [&] { slidesAtClick = played(SoundId::Slide); };
        ASSERT_TRUE(press(button));
        // The callback holds a reference to a local of this loop pass, so it is removed before
        // that local goes away.
        spy.onPlay = nullptr;
        EXPECT_EQ(played(SoundId::Click), clicks + 1);
        EXPECT_EQ(slidesAtClick, slides) << "the slide sounded before the click";
        EXPECT_EQ(played(SoundId::Slide), slides + 1);
        wait(0.3);
    }
}

TEST_F(GalleryPanel, EntriesAreLargeEnoughToTapAndEachCanBeScrolledIntoView) {
    start();
    openGallery();
    ml::GameObject& viewport = object("GalleryScroll");
    const auto box = [](ml::GameObject& o) {
        const ml::Vec2 c = o.worldCenter(), s = o.rect()->size;
        return ml::Rect::centered(c, s);
    };
    const auto within = [](ml::Rect inner, ml::Rect outer) {
        // Edges that just touch count as inside.
        return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
               inner.bottom() <= outer.bottom();
    };
    const ml::Rect view = box(viewport);
    std::vector<ml::Rect> boxes;
    for (int i = 1; i <= kEntries; ++i) {
        const ml::Rect b = box(entry(i));
        EXPECT_GE(b.w, 88);
        EXPECT_GE(b.h, 88);
        // Checks the sides only, since entries further down the list lie below the view until it
        // is scrolled.
        EXPECT_TRUE(b.x >= view.x && b.right() <= view.right()) << entryName(i) << " sticks out sideways";
        // Compares with the entries already seen, so each pair is checked once. The strict
        // comparisons let neighbours share an edge.
        for (const ml::Rect& other : boxes)
            EXPECT_FALSE(b.x < other.right() && other.x < b.right() && b.y < other.bottom() && other.y < b.bottom())
                << entryName(i) << " overlaps another entry";
        boxes.push_back(b);
    }
    EXPECT_TRUE(within(box(entry(1)), view)) << "the list starts at the top";

    auto* scroll = viewport.getComponent<ml::ScrollView>();
    // Far more than the length of the list, so the view has to stop at its end for the last entry
    // to be in sight.
    scroll->scrollBy(-1e6f);
    EXPECT_TRUE(within(box(entry(kEntries)), view)) << "the last entry can be scrolled to";
    EXPECT_LE(box(entry(kEntries)).bottom(), 1180) << "and stands clear of the banner";
}

}  // namespace
