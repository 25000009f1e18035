/*
 * Keeps the sounds in a name table filled at creation, so assigning attackAudio later does not
 * change what plays; an unknown name is only logged.
 */
#include "characters/CharacterAudioSource.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"

void CharacterAudioSource::onCreate() { audioSource["attack"] = attackAudio; }

void CharacterAudioSource::Play(const std::string& audioName) {
    auto it = audioSource.find(audioName);
    engine::AudioSource* source = it == audioSource.end() ? nullptr : it->second.get();
    if (!source) {
        engine::Log::error(audioName + " not found!!");
        return;
    }
    source->stop();
    source->play();
}
