// The game's sounds, one per audio source of the sound manager, each named after the event it
// answers. They are made at start from these parameters: short, soft, and different enough in
// pitch, length and colour to tell apart with eyes closed.
#pragma once

#include <array>
#include <string_view>

#include "engine/audio/Synth.h"

namespace ml {

enum class SoundId {
    Click,        // a button pressed
    Snap,         // an object picked up (the source exists; no event plays it)
    Select,       // an option chosen
    DeSelect,     // a choice taken back
    SmallWork,    // a small step of work done
    ValueChange,  // a dial or digit changed
    Clear,        // an entry cleared
    Slide,        // a panel or puzzle sliding
    Completion,   // a puzzle solved
    Failure,      // a wrong answer
};

inline constexpr std::array kAllSounds = {
    SoundId::Click,     SoundId::Snap,        SoundId::Select, SoundId::DeSelect,
    SoundId::SmallWork, SoundId::ValueChange, SoundId::Clear,  SoundId::Slide,
    SoundId::Completion, SoundId::Failure,
};

// Both throw std::invalid_argument for an id outside the enum.
const ToneParams& soundParams(SoundId id);
std::string_view soundName(SoundId id);

// The background music: a slow, quiet loop.
LoopParams musicParams();

}  // namespace ml
