#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "engine/audio/Synth.h"
#include "tests/engine/AudioTestSignals.h"

using namespace ml;
using namespace ml::testsignals;

namespace {

constexpr int kRate = 22050;  // plenty for the loop's soft, low spectrum, and twice as quick

LoopParams twoBars() {
    return {.beatsPerMinute = 120,
            .beatsPerChord = 4,
            .stepsPerBeat = 2,
            .chords = {{0, 4, 7}, {5, 9, 12}},
            .arpeggio = {0, 2, 4, -1},
            .channels = 2};
}

void expectSeamless(const std::vector<std::int16_t>& pcm, int channels) {
    for (int c = 0; c < channels; ++c)
        EXPECT_TRUE(joinsSmoothly(channel(pcm, channels, c))) << "channel " << c;
}

}  // namespace

TEST(AudioLoop, LastsItsBarsExactlyAndStaysUnderItsVolume) {
    LoopParams p = twoBars();  // 2 bars of 4 beats at 120 bpm: 4 s
    std::vector<std::int16_t> pcm = synthesizeLoop(p, kRate);
    EXPECT_EQ(pcm.size(), static_cast<std::size_t>(4 * kRate * 2));
    EXPECT_NEAR(peak(pcm), 0.25 * 0.89 * kFullScale, 2.0);

    p.channels = 1;
    p.chords.push_back({2, 5, 9});  // 6 s
    pcm = synthesizeLoop(p, kRate);
    EXPECT_EQ(pcm.size(), static_cast<std::size_t>(6 * kRate));
    EXPECT_EQ(pcm, synthesizeLoop(p, kRate));
}

TEST(AudioLoop, JoinsItsStartWithoutAClick) {
    expectSeamless(synthesizeLoop(twoBars(), kRate), 2);
}

// Stronger than a smooth seam: playing the loop twice is exactly the music written out twice.
TEST(AudioLoop, RepeatingItIsTheSameAsRenderingTheMusicTwice) {
    LoopParams once = twoBars();
    once.beatsPerMinute = 90;  // every bar, step and fade then falls on a whole sample
    LoopParams twice = once;
    twice.chords.insert(twice.chords.end(), once.chords.begin(), once.chords.end());

    const std::vector<std::int16_t> loop = synthesizeLoop(once, kRate);
    std::vector<std::int16_t> repeated = loop;
    repeated.insert(repeated.end(), loop.begin(), loop.end());
    const std::vector<std::int16_t> written = synthesizeLoop(twice, kRate);
    ASSERT_EQ(written.size(), repeated.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_NEAR(written[i], repeated[i], 1) << "sample " << i;
}

// A single long-ringing note on the very last step: most of it lies past the end, so it can
// only be heard where the repeat begins. Without wrapping the loop would start in silence and
// the note would be cut off at the seam.
TEST(AudioLoop, TailsRingingPastTheEndCarryOnAtTheStart) {
    LoopParams p = twoBars();
    p.padLevel = 0;
    p.arpeggio = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
    p.noteDecay = 0.5f;
    const std::vector<std::int16_t> pcm = synthesizeLoop(p, kRate);
    const std::vector<double> x = mono(pcm, 2);
    EXPECT_GT(rms(part(x, 0.0, 0.05)), 0.02);   // the ringing tail, 0.25 s after the note
    EXPECT_EQ(rms(part(x, 0.72, 0.93)), 0.0);   // once it has rung out, before it strikes again
    expectSeamless(pcm, 2);
}

// Rendering on a thread of its own: a run that is over gives up rather than finishing.
TEST(AudioLoop, AStoppedRenderGivesUpWithAnEmptyLoop) {
    std::atomic<bool> stop = true;
    EXPECT_TRUE(synthesizeLoop(twoBars(), kRate, &stop).empty());
    stop = false;
    EXPECT_EQ(synthesizeLoop(twoBars(), kRate, &stop), synthesizeLoop(twoBars(), kRate));
}

// A page renders the loop between frames: a piece per chord's pad and per bar of plucks, and
// nothing to play until the last piece is in.
TEST(AudioLoop, PieceByPieceHandsBackAfterEachChordAndBar) {
    LoopSynth loop(twoBars(), kRate);
    int pieces = 1;
    while (loop.renderNext()) {
        EXPECT_TRUE(loop.take().empty()) << "after piece " << pieces;
        ++pieces;
    }
    EXPECT_EQ(pieces, 4);
    EXPECT_TRUE(loop.finished());
    EXPECT_EQ(loop.take(), synthesizeLoop(twoBars(), kRate));
    EXPECT_FALSE(loop.renderNext());

    LoopSynth stopped(twoBars(), kRate);
    std::atomic<bool> stop = false;
    ASSERT_TRUE(stopped.renderNext(&stop));
    stop = true;
    EXPECT_FALSE(stopped.renderNext(&stop));
    EXPECT_FALSE(stopped.finished());
    EXPECT_TRUE(stopped.take().empty());
}

TEST(AudioLoop, BadParametersAreRejectedWithTheirName) {
    struct Case {
        const char* expected;
        void (*spoil)(LoopParams&);
    } cases[] = {
        {"arpeggio length", [](LoopParams& p) { p.arpeggio = {0, 1, 2}; }},
        {"arpeggio length", [](LoopParams& p) { p.arpeggio.clear(); }},
        {"degrees", [](LoopParams& p) { p.arpeggio = {0, 16, 0, 0}; }},
        {"at least one chord", [](LoopParams& p) { p.chords.clear(); }},
        {"chord", [](LoopParams& p) { p.chords[1].clear(); }},
        {"two octaves", [](LoopParams& p) { p.chords[0] = {0, 30}; }},
        {"tempo", [](LoopParams& p) { p.beatsPerMinute = 0; }},
        {"at most 60 seconds", [](LoopParams& p) { p.beatsPerMinute = 20; p.beatsPerChord = 40; }},
        {"root", [](LoopParams& p) { p.rootHz = 5000; }},
        {"note decay", [](LoopParams& p) { p.noteDecay = 0; }},
        {"layer levels", [](LoopParams& p) { p.padLevel = 0; p.arpeggioLevel = 0; }},
        {"volume", [](LoopParams& p) { p.volume = 2; }},
        {"channels", [](LoopParams& p) { p.channels = 0; }},
    };
    for (const Case& c : cases) {
        LoopParams p = twoBars();
        c.spoil(p);
        try {
            synthesizeLoop(p, kRate);
            ADD_FAILURE() << "accepted a bad " << c.expected;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
