#include "audio/SoundBank.h"

#include <stdexcept>
#include <string>

namespace ml {
namespace {

// Volumes are peak levels, set so that the effects sound about equally loud (within some 3 LU):
// a long, low buzz needs far less peak than a 30 ms tick to be heard as loud.

// Short and soft: a falling knock, muffled so it never clicks harshly under a busy thumb.
const ToneParams kClick = {
    .waveform = Waveform::Triangle,
    .startHz = 1100, .endHz = 700,
    .envelope = {.attack = 0.001f, .decay = 0.03f, .sustain = 0.0f, .release = 0.01f},
    .duration = 0.045f, .volume = 0.47f,
    .filter = {.kind = FilterKind::LowPass, .startHz = 2500, .endHz = 2500},
};

// A plucked string: the filter closing behind the attack is what makes it a pluck.
const ToneParams kSnap = {
    .waveform = Waveform::Triangle,
    .startHz = 392, .endHz = 392,
    .envelope = {.attack = 0.002f, .decay = 0.12f, .sustain = 0.0f, .release = 0.03f},
    .duration = 0.18f, .volume = 0.6f,
    .filter = {.kind = FilterKind::LowPass, .startHz = 2400, .endHz = 500, .q = 1.2f},
};

// Light and high, nudging upward: yes, that one.
const ToneParams kSelect = {
    .waveform = Waveform::Sine,
    .startHz = 1760, .endHz = 2200,
    .envelope = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.0f, .release = 0.012f},
    .duration = 0.065f, .volume = 0.34f,
};

// The select blip turned round: lower, longer and falling, so "taken back" reads at once.
const ToneParams kDeSelect = {
    .waveform = Waveform::Sine,
    .startHz = 990, .endHz = 560,
    .envelope = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.15f, .release = 0.04f},
    .duration = 0.13f, .volume = 0.37f,
};

// Two soft notes a fifth apart: a small, friendly "done".
const ToneParams kSmallWork = {
    .waveform = Waveform::Sine,
    .startHz = 880, .endHz = 880,
    .notes = {{.ratio = 1.0f, .at = 0.0f}, {.ratio = 1.5f, .at = 0.06f}},
    .envelope = {.attack = 0.004f, .decay = 0.15f, .sustain = 0.0f, .release = 0.06f},
    .duration = 0.24f, .volume = 0.38f,
};

// The detent of a dial: a tiny tick of band-passed noise, no pitch to tire of when repeated.
const ToneParams kValueChange = {
    .waveform = Waveform::Noise,
    .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.0f, .release = 0.008f},
    .duration = 0.03f, .volume = 0.34f,
    .filter = {.kind = FilterKind::BandPass, .startHz = 3200, .endHz = 3200, .q = 4.0f},
    .seed = 7,
};

// A quick downward swish, as if wiping the entry away.
const ToneParams kClear = {
    .waveform = Waveform::Noise,
    .envelope = {.attack = 0.01f, .decay = 0.1f, .sustain = 0.3f, .release = 0.05f},
    .duration = 0.16f, .volume = 0.52f,
    .filter = {.kind = FilterKind::BandPass, .startHz = 3500, .endHz = 700, .q = 2.5f},
    .seed = 11,
};

// A long, rising whoosh that swells and fades with the panel's movement.
const ToneParams kSlide = {
    .waveform = Waveform::Noise,
    .envelope = {.attack = 0.16f, .decay = 0.1f, .sustain = 0.8f, .release = 0.22f},
    .duration = 0.42f, .volume = 0.46f,
    .filter = {.kind = FilterKind::BandPass, .startHz = 350, .endHz = 1600, .q = 2.0f},
    .seed = 23,
};

// A bright rising major arpeggio, its notes spread across the stereo field and left to ring.
const ToneParams kCompletion = {
    .waveform = Waveform::Triangle,
    .startHz = 523.25f, .endHz = 523.25f,
    .notes = {{.ratio = 1.0f, .at = 0.0f, .pan = -0.45f},
              {.ratio = 1.25f, .at = 0.1f, .pan = -0.15f},
              {.ratio = 1.5f, .at = 0.2f, .pan = 0.15f},
              {.ratio = 2.0f, .at = 0.3f, .pan = 0.45f}},
    .envelope = {.attack = 0.004f, .decay = 0.45f, .sustain = 0.0f, .release = 0.2f},
    .duration = 0.85f, .volume = 0.41f,
    .filter = {.kind = FilterKind::LowPass, .startHz = 4000, .endHz = 4000},
    .channels = 2,
};

// A low, muffled buzz sagging in pitch: wrong, but gently so.
const ToneParams kFailure = {
    .waveform = Waveform::Square,
    .startHz = 140, .endHz = 105,
    .envelope = {.attack = 0.015f, .decay = 0.1f, .sustain = 0.6f, .release = 0.12f},
    .duration = 0.42f, .volume = 0.22f,
    .vibrato = {.rate = 7.0f, .depth = 0.015f},
    .filter = {.kind = FilterKind::LowPass, .startHz = 700, .endHz = 350, .q = 0.9f},
};

}  // namespace

const ToneParams& soundParams(SoundId id) {
    switch (id) {
    case SoundId::Click: return kClick;
    case SoundId::Snap: return kSnap;
    case SoundId::Select: return kSelect;
    case SoundId::DeSelect: return kDeSelect;
    case SoundId::SmallWork: return kSmallWork;
    case SoundId::ValueChange: return kValueChange;
    case SoundId::Clear: return kClear;
    case SoundId::Slide: return kSlide;
    case SoundId::Completion: return kCompletion;
    case SoundId::Failure: return kFailure;
    }
    throw std::invalid_argument("unknown sound id " + std::to_string(static_cast<int>(id)));
}

std::string_view soundName(SoundId id) {
    switch (id) {
    case SoundId::Click: return "Click";
    case SoundId::Snap: return "Snap";
    case SoundId::Select: return "Select";
    case SoundId::DeSelect: return "DeSelect";
    case SoundId::SmallWork: return "SmallWork";
    case SoundId::ValueChange: return "ValueChange";
    case SoundId::Clear: return "Clear";
    case SoundId::Slide: return "Slide";
    case SoundId::Completion: return "Completion";
    case SoundId::Failure: return "Failure";
    }
    throw std::invalid_argument("unknown sound id " + std::to_string(static_cast<int>(id)));
}

// In G, sixteen bars (53 s) so that it comes round rarely: a phrase over I – vi – IV – V, the
// same chords with the line climbing higher, a calmer middle with more rests over
// IV – V – iii – vi, and a turn through IV – ii – V that leads back to the start. Rests at the
// end of most bars keep it from crowding the sound effects.
LoopParams musicParams() {
    return {
        .rootHz = 196.0f,
        .beatsPerMinute = 72.0f,
        .beatsPerChord = 4,
        .stepsPerBeat = 2,
        .chords = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2},
                   {0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2},
                   {-7, -3, 0}, {-5, -1, 2}, {-8, -5, -1}, {-3, 0, 4},
                   {-7, -3, 0}, {-10, -7, -3}, {-5, -1, 2}, {-5, -1, 2, 5}},
        .arpeggio = {0, 2, 3, 5, 3, 2, -1, -1,
                     4, 5, 7, 5, 4, 2, -1, -1,
                     4, 5, 6, 5, 4, 1, -1, -1,
                     3, 6, 8, 6, 3, 1, -1, 3,

                     5, 3, 2, 3, 5, 7, -1, 5,
                     7, 5, 4, 5, 7, 9, -1, -1,
                     9, 7, 5, 4, 5, 6, -1, -1,
                     8, 6, 3, 1, 3, 6, 8, -1,

                     4, -1, 5, -1, 6, 5, 4, -1,
                     3, -1, 6, -1, 8, 6, 3, -1,
                     2, -1, 3, -1, 7, 6, 3, -1,
                     4, -1, 5, -1, 7, 5, 4, 2,

                     5, 4, 5, 6, 9, 6, 5, -1,
                     1, 4, 6, 4, 1, -1, 9, 6,
                     3, 6, 8, 6, 3, 6, 8, -1,
                     8, 6, 3, 1, -1, 1, 2, -1},
        .noteDecay = 0.4f,
        .padLevel = 0.45f,
        .arpeggioLevel = 0.55f,
        .volume = 0.1f,
        .channels = 2,
    };
}

}  // namespace ml
