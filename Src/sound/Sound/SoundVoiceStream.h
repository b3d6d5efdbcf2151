#pragma once
// What the voice recorder and the playbacks share: the empty FMOD user sound of the settings'
// format that a recording fills or a playback streams from.
#include "sound/Sound/SoundVoiceSettings.h"

namespace FMOD {
class System;
class Sound;
}  // namespace FMOD

namespace soundvoice {

// A user sound of buffer_length seconds in the settings' format (looping for a playback stream),
// with its length in samples; null when FMOD refuses it.
FMOD::Sound* CreateUserSound(FMOD::System* system, const SoundVoiceSettings& settings, bool loop,
                             unsigned int* length);

}  // namespace soundvoice
