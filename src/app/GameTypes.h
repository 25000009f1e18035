#pragma once

// Makes every component type and enumeration of the game (and of the engine) known to scene
// loading and message dispatch. Idempotent; the app and the test world call it first.
void registerGameTypes();
