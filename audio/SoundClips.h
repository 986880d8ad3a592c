// The clips of the sound bank for one audio device. Each sound is rendered once per run and
// sample rate and then only copied into clips: a game screen made again (a test, a later scene)
// starts at once.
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

// The music takes most of the rendering, so it is rendered on a thread of its own and the game
// need not wait for it: prepareMusic starts that (once per run and sample rate), musicReady
// says whether musicClip would return at once, and musicClip waits for the music if need be.
// A run that ends before the music is done stops its thread and does not wait for it.
void prepareMusic(const ml::AudioDevice& device);
bool musicReady(const ml::AudioDevice& device);
ml::Clip musicClip(ml::AudioDevice& device, ml::Log* log);

}  // namespace mindlark
