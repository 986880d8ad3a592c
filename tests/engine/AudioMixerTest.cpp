// The mixer's sum, checked without an output: what the output's thread would be handed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/MixerSession.h"

using ml::audio_detail::MixerSession;
using ml::audio_detail::Samples;

namespace {

Samples samples(std::vector<std::int16_t> s) { return std::make_shared<const std::vector<std::int16_t>>(std::move(s)); }

std::vector<std::int16_t> mixed(MixerSession& mixer, std::size_t count) {
    std::vector<std::int16_t> out(count, 7);  // garbage the mix must overwrite
    mixer.mix(out);
    return out;
}

}  // namespace

TEST(AudioMixer, SumsThePlayingChannelsAndClipsTheSum) {
    MixerSession mixer;
    const int a = mixer.acquireChannel(), b = mixer.acquireChannel();
    EXPECT_NE(a, b);
    mixer.play(a, samples({1000, -1000, 30000, -30000}), false);
    mixer.play(b, samples({1, 2, 30000, -30000}), false);
    EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{1001, -998, 32767, -32768}));
}

TEST(AudioMixer, AOneShotEndsAndALoopWrapsAround) {
    MixerSession mixer;
    const int once = mixer.acquireChannel(), loop = mixer.acquireChannel();
    mixer.play(once, samples({10, 20}), false);
    mixer.play(loop, samples({1, 2, 3}), true);
    EXPECT_EQ(mixed(mixer, 5), (std::vector<std::int16_t>{11, 22, 3, 1, 2}));
    EXPECT_FALSE(mixer.playing(once));
    EXPECT_TRUE(mixer.playing(loop));
    EXPECT_EQ(mixed(mixer, 4), (std::vector<std::int16_t>{3, 1, 2, 3}));
}

TEST(AudioMixer, MutedChannelsGoOnUnheardAndPlayingAgainStartsOver) {
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    mixer.play(c, samples({1, 2, 3, 4, 5, 6}), false);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{1, 2}));
    mixer.setMuted(c, true);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{0, 0}));
    mixer.setMuted(c, false);
    EXPECT_EQ(mixed(mixer, 1), (std::vector<std::int16_t>{5}));

    mixer.play(c, samples({8, 9}), false);
    EXPECT_EQ(mixed(mixer, 3), (std::vector<std::int16_t>{8, 9, 0}));
}

TEST(AudioMixer, AReleasedChannelFallsSilentAndIsHandedOutAgainUnmuted) {
    MixerSession mixer;
    const int c = mixer.acquireChannel();
    mixer.setMuted(c, true);
    mixer.play(c, samples({5, 5}), true);
    mixer.releaseChannel(c);
    EXPECT_FALSE(mixer.playing(c));
    EXPECT_EQ(mixer.acquireChannel(), c);
    mixer.play(c, samples({4}), false);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{4, 0}));
}

TEST(AudioMixer, AdvancingMovesChannelsOnAsMixingWould) {
    MixerSession mixer;
    mixer.openSilent(44100, 1);
    const int once = mixer.acquireChannel(), loop = mixer.acquireChannel();
    mixer.play(once, samples({1, 2, 3, 4}), false);
    mixer.play(loop, samples({10, 20, 30}), true);
    mixer.advance(2);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<std::int16_t>{33, 14}));
    mixer.advance(1);
    EXPECT_FALSE(mixer.playing(once));
    EXPECT_EQ(mixed(mixer, 1), (std::vector<std::int16_t>{30}));
}
