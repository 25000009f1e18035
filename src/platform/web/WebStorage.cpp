/*
 * Hands saving to the page's hook, or does nothing without one.
 */
#include "platform/web/WebStorage.h"

#include <emscripten.h>

namespace engine::web {

void persistDataFolder() {
    EM_ASM({
        if (Module.hookbridgePersist) Module.hookbridgePersist();
    });
}

}  // namespace engine::web
