// Sounds are made, not shipped: a clip is a small table of parameters rendered to 16-bit PCM.
// Rendering is deterministic (noise is seeded), so a clip sounds the same on every run and a
// test can measure exactly what the player hears.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ml {

enum class Waveform { Sine, Triangle, Square, Noise };

// One struck note of a chime: a multiple of the tone's (gliding) pitch, entering `at` seconds in
// and sounding until the clip ends (its envelope decides how long it is heard).
struct Note {
    float ratio = 1.0f;
    float at = 0.0f;
    float pan = 0.0f;  // -1 left … 1 right; used by stereo tones
};

// Applied to every note from its entry. The release is the fade into the clip's end.
struct Envelope {
    float attack = 0.005f;  // seconds from silence to full level
    float decay = 0.05f;    // seconds to fall (to within 1 %) from full level to the sustain level
    float sustain = 0.7f;   // level held after the decay, 0 … 1
    float release = 0.05f;  // seconds of fade before the clip's end
};

struct Vibrato {
    float rate = 0.0f;   // Hz
    float depth = 0.0f;  // fraction of the pitch, e.g. 0.02 for ±2 %
};

enum class FilterKind { None, LowPass, BandPass };

// A resonant filter whose cutoff glides from startHz to endHz over the clip: a band-passed noise
// sweep is a whoosh, a low-passed square is a soft buzz.
struct Filter {
    FilterKind kind = FilterKind::None;
    float startHz = 1000.0f;
    float endHz = 1000.0f;
    float q = 0.707f;
};

struct ToneParams {
    Waveform waveform = Waveform::Sine;
    float startHz = 440.0f;   // pitch glides exponentially from startHz to endHz; noise ignores it
    float endHz = 440.0f;
    std::vector<Note> notes;  // at most 4; none means one centred note from the start
    Envelope envelope;
    float duration = 0.2f;    // seconds
    float volume = 0.5f;      // peak level as a fraction of full scale, 0 < volume ≤ 1
    Vibrato vibrato;
    Filter filter;
    int channels = 1;         // 1 mono, 2 interleaved stereo
    std::uint32_t seed = 1;   // for noise
};

// Throws std::invalid_argument naming the first bad parameter. Once `*stop` turns true it gives
// up between two notes and returns an empty clip, as synthesizeLoop does.
std::vector<std::int16_t> synthesize(const ToneParams& params, int sampleRate,
                                     const std::atomic<bool>* stop = nullptr);

// A gentle music loop: soft pad chords under a plucked pentatonic arpeggio. Its last sample
// runs into its first as smoothly as any two neighbours do, so it repeats without a seam.
struct LoopParams {
    float rootHz = 196.0f;  // the key's tonic; pads sound around it, the arpeggio an octave up
    float beatsPerMinute = 76.0f;
    int beatsPerChord = 4;
    int stepsPerBeat = 2;
    std::vector<std::vector<int>> chords;  // one pad chord per bar, semitones above the root
    // Degrees of the major pentatonic scale (0 = tonic, 5 = the octave above), one per step,
    // -1 for a rest. The pattern repeats; its length must divide the loop's number of steps.
    std::vector<int> arpeggio;
    float noteDecay = 0.35f;  // seconds for an arpeggio note to fall to about a third
    float padLevel = 0.4f;    // balance of the two layers before the mix is scaled to `volume`
    float arpeggioLevel = 0.6f;
    float volume = 0.25f;     // peak level as a fraction of full scale
    int channels = 2;
};

// Throws std::invalid_argument naming the first bad parameter. Rendering takes a while, so it
// may run on a thread of its own: once `*stop` turns true it gives up between two notes and
// returns an empty loop.
std::vector<std::int16_t> synthesizeLoop(const LoopParams& params, int sampleRate,
                                         const std::atomic<bool>* stop = nullptr);

// The same loop, a piece at a time (one chord's pad, then one bar's plucks), for a program that
// must hand control back between pieces, as a page does to its browser. Bit for bit the same.
class LoopSynth {
public:
    // Throws std::invalid_argument naming the first bad parameter.
    LoopSynth(const LoopParams& params, int sampleRate);
    ~LoopSynth();
    LoopSynth(const LoopSynth&) = delete;
    LoopSynth& operator=(const LoopSynth&) = delete;

    // Renders the next piece; false once none is left. Gives up between two notes once `*stop`
    // turns true, and stays unfinished.
    bool renderNext(const std::atomic<bool>* stop = nullptr);
    bool finished() const;
    // The loop once finished (once: what it was made in goes into it), else empty.
    std::vector<std::int16_t> take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ml
