#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/LoadContext.h"
#include "platform/engine/Template.h"

namespace engine {

// A stored entity tree that can be instantiated: the parsed JSON of one template file.
struct Template {
    std::string path;  // resource path ("Prefabs/CharacterPrefab/Archer/2") or scene-local name
    std::string file;  // the file it came from, for messages
    nlohmann::json root;
    mutable ReadOnce readOnce;  // what its instances read once and share
};

}  // namespace engine
