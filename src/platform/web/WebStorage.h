#pragma once

namespace engine::web {

// The saved game lives in the browser's storage: the page mounts IndexedDB (IDBFS) at the data
// folder and reads it in before the game starts (web/pre.js). Files written there are in memory
// until synced; this hands the folder to IndexedDB after a save, so a reload finds it. Syncs
// asked for while one runs are folded into one more after it.
void persistDataFolder();

}  // namespace engine::web
