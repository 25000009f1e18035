#include <gtest/gtest.h>

#include <SDL_events.h>

#include <fstream>

#include "editor/EditorSession.h"
#include "editor/LevelEditorScreen.h"
#include "editor/PieceCatalog.h"
#include "level/GameManager.h"
#include "platform/engine/App.h"
#include "platform/engine/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Polyline.h"
#include "platform/ui/UIText.h"
#include "puzzle/RopeBridge.h"
#include "support/TestWorld.h"

// The editor's screen as a player meets it, on a new level: used with a finger alone, as on a
// phone (the touch events go in as the window would hand them over, fractions of the 1280x720
// output, through the game's input system), and the level drawn as it will play.
namespace {

using engine::Vec2;

class EditorScreenTest : public ::testing::Test {
protected:
    EditorScreenTest() {
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
        EditorSession::start();
        LevelEditorScreen::openEditor();
        tw.runSeconds(1.2);
    }
    ~EditorScreenTest() override {
        if (EditorSession::active()) EditorSession::end();
    }

    void finger(Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        tw.world().handleEvent(e);
        tw.frames(1);
    }
    // Both fingers from where they are to new places, in small moves as a hand makes them.
    void spread(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1, int steps = 10) {
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            finger(SDL_FINGERMOTION, 1, a0 + (a1 - a0) * t);
            finger(SDL_FINGERMOTION, 2, b0 + (b1 - b0) * t);
        }
    }
    static Vec2 pixel(Vec2 fraction) { return {fraction.x * 1280.0f, fraction.y * 720.0f}; }
    Vec2 worldAt(Vec2 fraction) { return engine::Camera::main()->screenToWorld(pixel(fraction)); }
    Vec2 fractionOf(Vec2 world) {
        const Vec2 p = engine::Camera::main()->worldToScreen(world);
        return {p.x / 1280.0f, p.y / 720.0f};
    }
    EditorSession& session() { return EditorSession::current(); }
    LevelEditorScreen& screen() { return *tw.world().findObjectsOfType<LevelEditorScreen>().front(); }

    testing_support::TestWorld tw;
};

// Two fingers spread apart zoom in by how much farther apart they are, and the level's point
// between them stays between them; closing them zooms out again. Nothing of the level changes.
TEST_F(EditorScreenTest, TwoFingersPinchTheViewAroundTheirMiddle) {
    const Vec2 a0{0.55f, 0.40f}, b0{0.65f, 0.40f};
    const Vec2 middle{0.60f, 0.40f};
    const Vec2 underMiddle = worldAt(middle);
    ASSERT_FLOAT_EQ(session().zoom, 1.0f);
    finger(SDL_FINGERDOWN, 1, a0);
    finger(SDL_FINGERDOWN, 2, b0);
    spread(a0, b0, {0.50f, 0.40f}, {0.70f, 0.40f});
    EXPECT_NEAR(session().zoom, 2.0f, 0.01f) << "the fingers went twice as far apart";
    EXPECT_NEAR((worldAt(middle) - underMiddle).magnitude(), 0.0f, 0.02f) << "the point between them stayed";
    spread({0.50f, 0.40f}, {0.70f, 0.40f}, {0.58f, 0.40f}, {0.62f, 0.40f});
    EXPECT_NEAR(session().zoom, 0.4f, 0.01f) << "five times closer, held at the widest view";
    finger(SDL_FINGERUP, 2, {0.62f, 0.40f});
    finger(SDL_FINGERMOTION, 1, {0.30f, 0.40f});  // the finger left behind drags nothing
    const Vec2 pan = session().pan;
    finger(SDL_FINGERMOTION, 1, {0.20f, 0.30f});
    EXPECT_EQ(session().pan, pan);
    finger(SDL_FINGERUP, 1, {0.20f, 0.30f});
    EXPECT_FALSE(session().doc.history().canUndo()) << "a pinch is no edit";
}

// One finger on empty space pans the view with it; a drag that becomes a pinch when a second
// finger comes leaves the piece it had begun to move where it was.
TEST_F(EditorScreenTest, OneFingerPansAndAPinchUndoesTheDragItInterrupts) {
    const Vec2 sky{0.5f, 0.3f};
    const Vec2 grabbed = worldAt(sky);
    finger(SDL_FINGERDOWN, 1, sky);
    ASSERT_EQ(session().selected, -1) << "the test needs empty space there";
    for (int i = 1; i <= 8; ++i) finger(SDL_FINGERMOTION, 1, sky + Vec2{0.1f, 0.05f} * (float(i) / 8.0f));
    EXPECT_NEAR((worldAt(sky + Vec2{0.1f, 0.05f}) - grabbed).magnitude(), 0.0f, 0.02f)
        << "the level's point under the finger moved with it";
    finger(SDL_FINGERUP, 1, sky + Vec2{0.1f, 0.05f});

    screen().AddPiece("boulder");
    const int boulder = session().selected;
    ASSERT_GE(boulder, 0);
    const Vec2 at = session().doc.piecePosition(session().phase, boulder);
    const Vec2 on = fractionOf(session().doc.phaseOrigin(session().phase) + at);
    const bool couldUndo = session().doc.history().canUndo();
    const auto version = session().doc.history().version();
    finger(SDL_FINGERDOWN, 1, on);
    for (int i = 1; i <= 5; ++i) finger(SDL_FINGERMOTION, 1, on + Vec2{0.02f * i, 0.0f});
    ASSERT_NE(session().doc.piecePosition(session().phase, boulder).x, at.x) << "the drag moved the boulder";
    finger(SDL_FINGERDOWN, 2, on + Vec2{0.2f, 0.1f});
    EXPECT_EQ(session().doc.piecePosition(session().phase, boulder), at) << "the pinch put it back";
    spread(on + Vec2{0.1f, 0.0f}, on + Vec2{0.2f, 0.1f}, on + Vec2{0.05f, 0.0f}, on + Vec2{0.25f, 0.1f});
    finger(SDL_FINGERUP, 1, on);
    finger(SDL_FINGERUP, 2, on);
    EXPECT_EQ(session().doc.piecePosition(session().phase, boulder), at);
    EXPECT_EQ(session().doc.history().version(), version) << "nothing was recorded";
    EXPECT_EQ(session().doc.history().canUndo(), couldUndo);
}

// The hints name the pointer the player has: "Tap" after a touch, "Click" after a mouse press.
TEST_F(EditorScreenTest, TheHintsSayTapToAFingerAndClickToAMouse) {
    const auto hint = [&]() -> std::string {
        for (engine::UIText* t : tw.world().findObjectsOfType<engine::UIText>())
            if (t->text.find("a piece to select it") != std::string::npos) return t->text;
        return {};
    };
    finger(SDL_FINGERDOWN, 1, {0.5f, 0.3f});
    finger(SDL_FINGERUP, 1, {0.5f, 0.3f});
    tw.frames(1);
    EXPECT_EQ(hint().rfind("Tap a piece", 0), 0u) << hint();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 200;
    tw.world().handleEvent(e);
    tw.frames(1);
    e.type = SDL_MOUSEBUTTONUP;
    tw.world().handleEvent(e);
    tw.frames(2);
    EXPECT_EQ(hint().rfind("Click a piece", 0), 0u) << hint();
}

// The rope of the level on screen is drawn as the player sees it when the level starts: laid from
// the anchor to the hook and wrapped round the rock between them, point for point what the played
// level's rope shows.
TEST_F(EditorScreenTest, TheRopeIsDrawnAsItLiesWhenPlayStarts) {
    nlohmann::json scene;
    std::string error;
    ASSERT_TRUE(engine::Resources::readJsonFile(engine::App::defaultAssetsDir() + "/scenes/Level 5.json", scene, error))
        << error;
    EditorSession& s = session();
    ASSERT_TRUE(s.doc.open(scene, error)) << error;
    // The hook's start beyond the plank, up to the right: the straight way to it crosses the plank.
    int rope = -1;
    for (int c : s.doc.pieces(0))
        if (const PieceKind* kind = s.doc.kindOf(0, c); kind && kind->id == "rope") rope = c;
    ASSERT_GE(rope, 0);
    const PieceKind& kind = *s.doc.kindOf(0, rope);
    ASSERT_TRUE(s.doc.setField(0, rope, kind.fields.front(), {8.6, 2.0}));
    LevelEditorScreen::openEditor();
    tw.runSeconds(1.0);
    const auto ropeLine = [&]() -> std::vector<Vec2> {
        for (RopeBridge* r : tw.world().findObjectsOfType<RopeBridge>())
            if (r->entity().path().find("Phase 1") != std::string::npos && r->polylineRenderer)
                return r->polylineRenderer->getPoints();
        return {};
    };
    const std::vector<Vec2> drawn = ropeLine();
    ASSERT_EQ(drawn.size(), 3u) << "the anchor, a bend round the plank, the hook";

    const std::string file = tw.data().file("rope.json");
    std::ofstream(file) << s.doc.scene().dump();
    EditorSession::end();
    GameManager::Instance().LoadScene(file);
    tw.runSeconds(3.0);
    const std::vector<Vec2> played = ropeLine();
    ASSERT_EQ(played.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_NEAR((played[i] - drawn[i]).magnitude(), 0.0f, 0.01f) << "point " << i;
}

}  // namespace
