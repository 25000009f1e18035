#include "audio/AudioManager.h"

// Filled in by the audio work; see the header.
void AudioManager::TransitionMusicTo(const std::string&, bool) {}
void AudioManager::playUiSound(const std::string&) {}
