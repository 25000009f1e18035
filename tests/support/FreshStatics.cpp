#include <SDL_hints.h>
#include <gtest/gtest.h>

#include "core/Global.h"
#include "data/DataGateway.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/ImageCache.h"
#include "platform/render/Screen.h"
#include "ui/MainMenuUI.h"

namespace {

// The game keeps a run's state in a few statics (the saved-data gateways, the effect templates,
// the pictures, the clock, the random source, the cheats flag, the sound driver
// chosen after a failed one). One process runs every test, in any order: each test starts from
// what a fresh run has, so none depends on which ran before (a profile left loaded by one test
// clamped the next one's army; effect templates cached from another test's assets were missing
// from the next; a missing picture already warned about stayed silent).
class FreshStatics final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        DataGateway::Reset();
        Global::FlashFxCache.clear();
        engine::ImageCache::clear();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        MainMenuUI::setCheatsEnabled(false);
        engine::Time::reset();
        engine::Screen::setSize(1280, 720);
        // A fixed seed: a test that draws at random draws the same in every order.
        engine::Random::seed(0);
    }
};

}  // namespace

void installFreshStatics() { ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatics); }
