// The music held back while a window's first frame is made: effects come at once, and the music
// comes whenever it is asked for, whether or not it was let go first (a hang is the fault here).
// Each case runs in a process of its own under ctest, so the held bank is the one it makes.
#include <gtest/gtest.h>

#include "audio/SoundClips.h"
#include "engine/audio/AudioDevice.h"
#include "engine/platform/Log.h"

namespace mindlark::test {
namespace {

enum class Before { Nothing, Release };

class HeldMusic : public ::testing::TestWithParam<Before> {};

TEST_P(HeldMusic, EffectsComeAtOnceAndTheMusicWhenAskedFor) {
    ml::RecordingLog log;
    ml::AudioDevice device(log, ml::AudioOutput::GameClock);
    ASSERT_TRUE(device.isOpen());
    prepareSounds(device, true);
    for (ml::SoundId id : ml::kAllSounds) EXPECT_FALSE(effectClip(device, id, &log).samples().empty()) << ml::soundName(id);
    if (GetParam() == Before::Release) releaseMusic(device);
    EXPECT_FALSE(musicClip(device, &log).samples().empty());
    EXPECT_TRUE(musicReady(device));
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Asked, HeldMusic, ::testing::Values(Before::Nothing, Before::Release),
                         [](const auto& info) { return info.param == Before::Nothing ? "StillHeld" : "Released"; });

}  // namespace
}  // namespace mindlark::test
