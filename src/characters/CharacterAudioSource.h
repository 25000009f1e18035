#pragma once

#include <map>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"

// A character's own sounds by name; "attack" is the one there is.
class CharacterAudioSource final : public engine::Component {
    ENGINE_COMPONENT(CharacterAudioSource, engine::Component)
public:
    engine::Ref<engine::AudioSource> attackAudio;
    std::map<std::string, engine::Ref<engine::AudioSource>> audioSource;

    static void reflect(engine::Reflect<CharacterAudioSource>& r) {
        r.field("attackAudio", &CharacterAudioSource::attackAudio);
    }

    // Restarts the named sound from its beginning, cutting off the one still playing.
    void Play(const std::string& audioName);

protected:
    void onCreate() override;
};
