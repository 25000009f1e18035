#pragma once

#include <cstddef>
#include <cstdint>

// What the fuzz targets feed their input to, shared with the regression test that replays every
// input the fuzzer ever crashed on (tests/fuzz/FuzzRegressionTest.cpp). Each function takes one
// file's bytes; a crash, a hang or a sanitizer report is the only way to fail.
namespace fuzzing {

// Once per process: quiet log, the game's component types, the assets, a data folder of its own
// (unless a test has set one). Safe to call again.
void setUp();

// The bytes as a scene file and as a template, built with the game's types against the game's
// assets and layer table.
void sceneFile(const std::uint8_t* data, std::size_t size);
// The bytes as every saved file at once (profile, army records, games-service record), loaded as
// the game starts, then saved again.
void saveFiles(const std::uint8_t* data, std::size_t size);
// The bytes as an input script of timed pointer, click and key events.
void inputScript(const std::uint8_t* data, std::size_t size);
// The bytes as the games-service record: read when signing in, reported to (events,
// achievements, a score), written by the service's writer, and read again by a new service.
void gamesServiceRecord(const std::uint8_t* data, std::size_t size);
// The bytes as a sound cache file: read through the bounded reader and checked against a clip's
// recipe hash and sample count, both as a real clip would and as the file's own header claims.
void soundCacheFile(const std::uint8_t* data, std::size_t size);
// The bytes as a shared level: as a level code (the editor's paste) and as a level file (its
// import), and what reads is taken into My levels.
void sharedLevel(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
