// The sound manager on the real game screen: which source and haptic pattern every event
// uses under each state of the switches, the three switch buttons and their icons, the music's
// mute state, and the single-instance rule.
#include "tests/game/SpineScreen.h"

using namespace spinetest;
using ml::SoundId;
using mindlark::SoundManager;

namespace {

class SoundFixture : public SpineScreen {
protected:
    // One running count per sound, in the order of kAllSounds. Comparing whole lists catches a
    // wrong sound as well as a missing one.
    std::vector<int> playCounts() {
        std::vector<int> out;
        for (SoundId id : ml::kAllSounds) out.push_back(played(id));
        return out;
    }
    void press(const std::string& button) {
        // Invokes the button's bindings directly, without a touch, so the button need not be
        // within reach on the screen.
        for (auto& binding : object(button).getComponent<ml::Button>()->onClick) binding.invoke();
    }
    // The marker is the icon's first child; when shown, it means the switch is off.
    bool markerShown(const std::string& icon) { return object(icon).child(0)->activeSelf(); }
};

struct EventRow {
    const char* name;
    void (SoundManager::*op)();
    // Empty means the event has none: Snap gives a haptic but no sound, Slide a sound but no
    // haptic. Hint plays the source of SmallWork.
    std::optional<SoundId> source;
    std::optional<std::string> haptic;
};

const EventRow kEvents[] = {
    {"Click", &SoundManager::CallBackForClick, SoundId::Click, "medium impact"},
    {"Snap", &SoundManager::CallBackForSnap, std::nullopt, "medium impact"},
    {"Select", &SoundManager::CallBackForSelect, SoundId::Select, "selection"},
    {"DeSelect", &SoundManager::CallBackForDeSelect, SoundId::DeSelect, "medium impact"},
    {"SmallWork", &SoundManager::CallBackForSmallWork, SoundId::SmallWork, "selection"},
    {"ValueChange", &SoundManager::CallBackForValueChange, SoundId::ValueChange, "medium impact"},
    {"Clear", &SoundManager::CallBackForClear, SoundId::Clear, "medium impact"},
    {"Slide", &SoundManager::CallBackForSlide, SoundId::Slide, std::nullopt},
    {"Completion", &SoundManager::CallBackForCompletion, SoundId::Completion, "success"},
    {"Failure", &SoundManager::CallBackForFailure, SoundId::Failure, "failure"},
    {"Hint", &SoundManager::CallBackForHint, SoundId::SmallWork, "success"},
};

struct SwitchState {
    const char* sound;
    const char* vibration;
    bool plays, vibrates;
};

// Only the exact "ON" is on.
const SwitchState kSwitchStates[] = {
    {"ON", "ON", true, true},   {"OFF", "ON", false, true}, {"ON", "OFF", true, false},
    {"on", "On", false, false}, {"", "ON ", false, false},
};

class SoundEvents : public SoundFixture, public ::testing::WithParamInterface<EventRow> {};

}  // namespace

TEST_P(SoundEvents, PlayTheirSourceAndPatternExactlyWhenTheSwitchesAreOn) {
    // One screen serves all the switch states, so plays and haptics add up from one to the next.
    // The loop therefore takes new counts and clears the haptics before each call.
    start();
    const EventRow& row = GetParam();
    for (const SwitchState& state : kSwitchStates) {
        SCOPED_TRACE(std::string("sound \"") + state.sound + "\", vibration \"" + state.vibration + "\"");
        // Written straight to the store, so a change has to take effect at the next event without
        // a restart or a button press.
        prefs->setString("SoundIs", state.sound);
        prefs->setString("VibrationIs", state.vibration);
        std::vector<int> expected = playCounts();
        // Uses the id as an index, which holds only while kAllSounds lists the ids in the order of
        // their values from 0. The other counts must stay as they were.
        if (row.source && state.plays) ++expected[static_cast<std::size_t>(*row.source)];
        haptics.events.clear();

        (sound().*row.op)();

        EXPECT_EQ(playCounts(), expected);
        std::vector<std::string> patterns;
        if (row.haptic && state.vibrates) patterns.push_back(*row.haptic);
        EXPECT_EQ(haptics.events, patterns);
    }
}

// The row's name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Events, SoundEvents, ::testing::ValuesIn(kEvents),
                         [](const auto& info) { return std::string(info.param.name); });

// One press of one switch. A stored value other than ON or OFF is left alone: "off" stays "off"
// and the icon keeps its marker. In such a row markerAfter is therefore also the state set before
// the press.
struct ToggleCase {
    const char* button;
    const char* key;
    const char* icon;
    const char* before;
    const char* after;
    bool markerAfter;
    bool vibrates;
};

class SoundSwitches : public SoundFixture, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SoundSwitches, ButtonTogglesTheStoredSwitchAndItsIcon) {
    const ToggleCase& c = GetParam();
    prefs->setString(c.key, c.before);
    start();
    // A proper value must move the marker; an odd one must leave it where it is.
    const bool odd = std::string(c.before) != "ON" && std::string(c.before) != "OFF";
    object(c.icon).child(0)->setActive(odd ? c.markerAfter : !c.markerAfter);
    const int clicks = played(SoundId::Click);
    haptics.events.clear();

    press(c.button);

    EXPECT_EQ(prefs->getString(c.key, "absent"), c.after);
    EXPECT_EQ(markerShown(c.icon), c.markerAfter);
    // Only switching vibration from OFF to ON gives a buzz; switching it off, or an odd value such
    // as "0", gives none.
    EXPECT_EQ(haptics.events, c.vibrates ? std::vector<std::string>{"vibrate"} : std::vector<std::string>{});
    EXPECT_EQ(played(SoundId::Click), clicks) << "the switches make no click of their own";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SoundSwitches,
    ::testing::Values(
        ToggleCase{"OnSoundClick", "SoundIs", "SoundIconContainer", "ON", "OFF", true, false},
        ToggleCase{"OnSoundClick", "SoundIs", "SoundIconContainer", "OFF", "ON", false, false},
        ToggleCase{"OnSoundClick", "SoundIs", "SoundIconContainer", "off", "off", true, false},
        ToggleCase{"OnMusicClick", "MusicIs", "MusicIconContainer", "ON", "OFF", true, false},
        ToggleCase{"OnMusicClick", "MusicIs", "MusicIconContainer", "OFF", "ON", false, false},
        ToggleCase{"OnMusicClick", "MusicIs", "MusicIconContainer", "yes", "yes", false, false},
        ToggleCase{"OnVibrationClick", "VibrationIs", "VibrationIconContainer", "ON", "OFF", true, false},
        ToggleCase{"OnVibrationClick", "VibrationIs", "VibrationIconContainer", "OFF", "ON", false, true},
        ToggleCase{"OnVibrationClick", "VibrationIs", "VibrationIconContainer", "0", "0", true, false}),
    [](const auto& info) { return std::string(info.param.button) + "_" + info.param.before; });

TEST_F(SoundFixture, AnEmptyStoreStartsWithEverythingOn) {
    // Nothing was stored beforehand, so the "ON" read below for each switch is the default for a
    // missing key.
    start();
    for (const char* icon : {"SoundIconContainer", "MusicIconContainer", "VibrationIconContainer"})
        EXPECT_FALSE(markerShown(icon)) << icon;
    ASSERT_TRUE(sound().MusicSource());
    EXPECT_FALSE(sound().MusicSource()->muted());
    EXPECT_TRUE(sound().MusicSource()->loops());
    EXPECT_EQ(sound().Sound(), "ON");
    EXPECT_EQ(sound().Music(), "ON");
    EXPECT_EQ(sound().Vibration(), "ON");
}

TEST_F(SoundFixture, StartBringsIconsAndMusicInLineWithTheStoredSwitches) {
    prefs->setString("SoundIs", "OFF");
    prefs->setString("MusicIs", "OFF");
    prefs->setString("VibrationIs", "maybe");
    load();
    // Set between loading and the first step, so it is in place before the manager brings the
    // icons in line. "maybe" is neither ON nor OFF, so the marker must still show afterwards.
    object("VibrationIconContainer").child(0)->setActive(true);
    step();
    EXPECT_TRUE(markerShown("SoundIconContainer"));
    EXPECT_TRUE(markerShown("MusicIconContainer"));
    EXPECT_TRUE(sound().MusicSource()->muted());
    EXPECT_TRUE(markerShown("VibrationIconContainer")) << "an odd value leaves the icon as the scene has it";
    EXPECT_EQ(played(SoundId::Slide), 0) << "the first load's slide respects the stored switch";
}

TEST_F(SoundFixture, MusicIsMutedAndUnmutedInPlaceNeverRestarted) {
    start();
    ml::Voice& music = *sound().MusicSource();
    // The first press mutes, the second unmutes, and with "loud" stored a press changes nothing.
    // An unchanged play count shows that the voice was not started again.
    const int plays = music.playCount();
    press("OnMusicClick");
    EXPECT_TRUE(music.muted());
    press("OnMusicClick");
    EXPECT_FALSE(music.muted());
    prefs->setString("MusicIs", "loud");
    press("OnMusicClick");
    EXPECT_FALSE(music.muted());
    EXPECT_EQ(music.playCount(), plays);
}

TEST_F(SoundFixture, ASecondSoundManagerRemovesItself) {
    load();
    // Added before the first step, so both managers are present when the scene starts running; the
    // screen's own one must remain the instance.
    ml::GameObject& copy = scene->createObject("SecondSoundManager");
    auto& second = copy.addComponent<SoundManager>();
    ml::Ref<ml::GameObject> copyRef(copy);
    step();
    // The second manager may be gone by now, so only its address is compared and nothing is read
    // through it. copyRef turns empty once its object is destroyed, which a raw pointer could not
    // show.
    EXPECT_NE(SoundManager::instance, &second);
    EXPECT_EQ(SoundManager::instance, object("SoundManager").getComponent<SoundManager>());
    EXPECT_FALSE(copyRef);
}
