#pragma once

#include <string>

#include "core/Singleton.h"

// The game's single persistent sound component: music by name with fades, the interface sounds,
// the music and sound switches.
//
// Declared with its final signatures; the behaviour arrives with the audio work. Until then the
// calls do nothing.
class AudioManager final : public Singleton<AudioManager> {
    ENGINE_COMPONENT(AudioManager, Singleton<AudioManager>)
public:
    void TransitionMusicTo(const std::string& name, bool loop);
    void playUiSound(const std::string& name);
};
