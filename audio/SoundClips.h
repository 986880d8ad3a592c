// The clips of the sound bank for one audio device. Rendering the bank takes a good part of a
// second (mostly the music), so each sound is rendered once per run and sample rate and then
// only copied into clips: a game screen made again (a test, a later scene) starts at once.
#pragma once

#include "audio/SoundBank.h"
#include "engine/audio/Clip.h"

namespace ml {
class AudioDevice;
class Log;
}

namespace mindlark {

// The null clip when the device is closed or the sound cannot be made (said in the log, if
// there is one, the first time).
ml::Clip effectClip(ml::AudioDevice& device, ml::SoundId id, ml::Log* log);
ml::Clip musicClip(ml::AudioDevice& device, ml::Log* log);

}  // namespace mindlark
