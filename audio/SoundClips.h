// The clips of the sound bank for one audio device. Rendering every sound takes far longer than
// a frame, so it runs on a thread of its own, once per run and sample rate: the effects first,
// as the player's first tap needs one, then the music. The first frame waits for none of it, a
// clip asked for early waits only for its own sound, and a game screen made again (a test, a
// later scene) finds everything rendered. A run that ends first stops the thread between sounds.
// Where no thread can start, an effect renders when asked for and the music a piece at a time.
#pragma once

#include "audio/SoundBank.h"
#include "engine/audio/Clip.h"

namespace ml {
class AudioDevice;
class Log;
}

namespace mindlark {

// Starts the rendering for the device's sample rate unless it has started already. With
// `musicHeld` the music waits for releaseMusic(), or for being asked for: made beside a window's
// first frame, its megabytes hold that frame back.
void prepareSounds(const ml::AudioDevice& device, bool musicHeld = false);
void releaseMusic(const ml::AudioDevice& device);

// The null clip when the device is closed or the sound cannot be made (said in the log, if
// there is one, the first time). Both wait for their sound if it is not rendered yet.
ml::Clip effectClip(ml::AudioDevice& device, ml::SoundId id, ml::Log* log);
ml::Clip musicClip(ml::AudioDevice& device, ml::Log* log);

// Whether musicClip would return at once. Without a thread it renders the music's next piece.
bool musicReady(const ml::AudioDevice& device);

}  // namespace mindlark
