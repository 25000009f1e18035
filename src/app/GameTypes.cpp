#include "app/GameTypes.h"

#include "engine/Reflect.h"

void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}
