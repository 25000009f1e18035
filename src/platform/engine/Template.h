#pragma once

#include <memory>
#include <string>

namespace engine {

// A stored entity tree that can be instantiated (TemplateData.h defines it). Components hold
// templates by TemplatePtr; only the loader and the few units that build one from JSON need its
// contents, and with them the JSON library.
struct Template;

using TemplatePtr = std::shared_ptr<const Template>;

// Its resource path (or scene-local name), for messages of units that do not read its tree.
const std::string& templatePath(const Template& source);

}  // namespace engine
