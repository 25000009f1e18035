// The shipped templates of the characters and their effects, loaded as the game loads them:
// each must build without a logged problem and hold the parts the game's code looks up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/Bullets.h"
#include "characters/Character.h"
#include "characters/CharacterAudioSource.h"
#include "characters/FlashFx.h"
#include "characters/HpBar.h"
#include "level/CoinBag.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/DistanceJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Palette.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "support/TestWorld.h"

namespace {

using engine::LogLevel;

// One character template and the values it is expected to hold. `kind` and `level` also form its
// path, and `sound` is the path of the clip its attack plays.
struct CharacterCase {
    const char* kind;
    int level;
    GameManager::Faction faction;
    GameManager::Direction face;
    bool ranged;
    const char* sound;
};

// {"Archer", 3} gives "Prefabs/CharacterPrefab/Archer/3".
std::string templatePath(const CharacterCase& c) {
    return std::string("Prefabs/CharacterPrefab/") + c.kind + "/" + std::to_string(c.level);
}

// Six levels each of swordmen and archers, facing right for the player, and four of goblins,
// facing left for the enemy: 16 cases. A new level or kind has to be added here to be covered by
// the tests that loop over this list.
std::vector<CharacterCase> allCharacters() {
    std::vector<CharacterCase> out;
    for (int level = 1; level <= 6; ++level) {
        out.push_back({"Swordman", level, GameManager::Faction::PlayerArmy, GameManager::Direction::Right, false,
                       "Audio/sword"});
        out.push_back({"Archer", level, GameManager::Faction::PlayerArmy, GameManager::Direction::Right, true,
                       "Audio/bow"});
    }
    for (int level = 1; level <= 4; ++level)
        out.push_back({"Goblin", level, GameManager::Faction::EnemyArmy, GameManager::Direction::Left, false,
                       "Audio/sword"});
    return out;
}

// Channels are floats, so each is compared with a small tolerance instead of for equality.
bool sameColor(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

// The box around every shape drawn below `root`, leaving out the given subtree.
engine::Bounds drawnBounds(const engine::Entity& root, const engine::Entity* skip = nullptr) {
    // Grows from an empty box, so a subtree that draws nothing gives back a box whose isEmpty() is
    // true. Callers that need a real figure check for that first.
    engine::Bounds box = engine::Bounds::empty();
    for (auto* r : root.getComponentsInChildren<engine::SpriteRenderer>(true)) {
        const engine::Entity* e = &r->entity();
        bool skipped = false;
        // Climbs from the drawn entity to the top of its tree, so a shape at any depth below
        // `skip` is left out. With the default null nothing matches, as the loop ends before p is
        // null.
        for (const engine::Entity* p = e; p; p = p->parent())
            if (p == skip) skipped = true;
        // A fully transparent sprite is not visible and must not widen the box.
        if (skipped || r->color.a == 0.0f) continue;
        const engine::Bounds b = r->worldBounds();
        // The box is aligned to the axes, so two opposite corners are enough to take in the whole
        // shape.
        box.encapsulate(b.min);
        box.encapsulate(b.max);
    }
    return box;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own world and
// nothing spawned by another.
class TemplatesTest : public ::testing::Test {
protected:
    // The spawned templates need a scene to live in. If this load fails, GoogleTest does not run
    // the test's body.
    void SetUp() override { ASSERT_TRUE(tw.loadSceneJson(R"({"entities": []})")); }

    // Instantiates a template at `at` and expects the load to log nothing at warning level or above.
    engine::Entity& spawn(const std::string& path, engine::Vec3 at = {}) {
        // Lives only as long as this call, so it covers loading and instantiating. Tests that care
        // about messages logged later open a capture of their own.
        engine::LogCapture log;
        engine::TemplatePtr tpl = engine::Resources::loadTemplate(path);
        engine::Entity* e = tpl ? tw.world().instantiate(tpl, at, 0.0f) : nullptr;
        EXPECT_NE(e, nullptr) << path;
        EXPECT_EQ(log.count(LogLevel::Error), 0) << path << ": " << firstLine(log);
        EXPECT_EQ(log.count(LogLevel::Warning), 0) << path << ": " << firstLine(log);
        // The function returns a reference, so it cannot use ASSERT to leave early. The failure is
        // already recorded above; an empty named entity keeps the reference valid, and the
        // caller's own checks for components then end the test.
        if (!e) return tw.world().createEntity("missing " + path);
        return *e;
    }

    // Streamed into the failure messages. The check for an empty log is needed because front() on
    // an empty container is undefined.
    static std::string firstLine(const engine::LogCapture& log) {
        return log.lines().empty() ? std::string() : log.lines().front().text;
    }

    testing_support::TestWorld tw;
};

// Each ASSERT guards a pointer that is used right after it, so a missing part ends the whole test
// at that character; SCOPED_TRACE then names the template in the message. Plain values use EXPECT,
// so one run reports all the wrong ones up to there.
TEST_F(TemplatesTest, EveryCharacterHoldsWhatTheGameLooksUp) {
    for (const CharacterCase& c : allCharacters()) {
        SCOPED_TRACE(templatePath(c));
        engine::Entity& e = spawn(templatePath(c));
        EXPECT_EQ(e.tag(), "Character");
        EXPECT_EQ(e.layer(), engine::LayerMask::NameToLayer("Character"));

        auto* ch = e.getComponent<Character>();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->selfFaction, c.faction);
        EXPECT_EQ(ch->faceDirection, c.face);
        EXPECT_EQ(ch->isRanger, c.ranged);
        EXPECT_EQ(ch->level, c.level);
        // The names are turned into std::string because == on two char pointers would compare
        // addresses, not text. Whatever is neither Swordman nor Archer counts as a goblin, so a
        // new kind needs its own branch here.
        const ArmyType kind = std::string(c.kind) == "Swordman" ? ArmyType::Swordman
                              : std::string(c.kind) == "Archer" ? ArmyType::Archer
                                                                : ArmyType::GoblinEnemy;
        EXPECT_EQ(ch->type, kind) << "the template says its army kind, for characters started without InitData";
        EXPECT_GT(ch->attackRange, 0.0f);
        EXPECT_GT(ch->attackingDelay, 0.0f);
        EXPECT_GT(ch->moveSpeedOnPath, 0);
        EXPECT_GT(ch->moveSpeedOnBattle, 0);
        if (c.ranged) {
            // Loading the same path again must give a pointer equal to the one the archer holds; a
            // template with equal contents but another identity would not pass.
            EXPECT_EQ(ch->bulletPrefab, engine::Resources::loadTemplate("Prefabs/Bullet"));
            EXPECT_GT(ch->bulletSpeed, 1.0f);
            EXPECT_GT(ch->attackRange, 2.0f) << "an archer shoots from afar";
        }

        auto* body = e.getComponent<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->bodyType(), engine::RigidbodyType2D::Kinematic);
        auto* collider = e.getComponent<engine::Collider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger());

        engine::Entity* feet = e.findChild("FootPosition");
        ASSERT_NE(feet, nullptr);
        // The feet sit at the entity's own height, so placing a character at a point puts its feet
        // there.
        EXPECT_FLOAT_EQ(feet->localPosition().y, 0.0f);

        auto* bar = e.getComponentInChildren<HpBar>(true);
        ASSERT_NE(bar, nullptr);
        engine::Entity* barChild = bar->entity().findChild("bar");
        ASSERT_NE(barChild, nullptr);
        EXPECT_NE(barChild->getComponentInChildren<engine::SpriteRenderer>(true), nullptr);

        engine::Entity* audio = e.findChild("CharacterAudioSource");
        ASSERT_NE(audio, nullptr);
        auto* player = audio->getComponent<CharacterAudioSource>();
        auto* source = audio->getComponent<engine::AudioSource>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(source, nullptr);
        // The component must refer to the AudioSource beside it on the same entity, whose clip and
        // mixer group are checked next.
        EXPECT_EQ(player->attackAudio.get(), source);
        ASSERT_NE(source->clip, nullptr);
        EXPECT_EQ(source->clip->path(), c.sound);
        EXPECT_EQ(source->outputAudioMixerGroup, "Sfx");

        auto* anim = e.getComponentInChildren<engine::SkeletonAnimation>(true);
        ASSERT_NE(anim, nullptr);
        EXPECT_NE(&anim->entity(), &e) << "only the figure is mirrored, not the bar or the collider";
        // Animations are found by name, so a renamed one would otherwise show up only when the
        // game asks for it.
        for (const char* name : {"Idle", "Walk", "Attack", "Win"}) EXPECT_TRUE(anim->hasAnimation(name)) << name;
        e.destroy();
    }
    tw.frame();
}

TEST_F(TemplatesTest, FiguresStandOnTheirFeetAboutOneAndAHalfUnitsTallFacingTheirDirection) {
    for (const CharacterCase& c : allCharacters()) {
        SCOPED_TRACE(templatePath(c));
        // Spawned away from the origin on purpose: the figure has to follow the spawn point, so
        // feet are expected at y = 2 and the sides are measured from x = 10.
        engine::Entity& e = spawn(templatePath(c), {10.0f, 2.0f, 0.0f});
        auto* anim = e.getComponentInChildren<engine::SkeletonAnimation>(true);
        ASSERT_NE(anim, nullptr);
        // Measured from the animated figure down, which keeps the health bar out of the height.
        const engine::Bounds figure = drawnBounds(anim->entity());
        ASSERT_FALSE(figure.isEmpty());
        EXPECT_NEAR(figure.min.y, 2.0f, 0.06f) << "feet at the origin";
        const float height = figure.max.y - figure.min.y;
        EXPECT_GT(height, 1.25f);
        EXPECT_LT(height, 2.0f);
        // The weapon is carried in front: more of the figure lies on the side it faces.
        const float ahead = c.face == GameManager::Direction::Right ? figure.max.x - 10.0f : 10.0f - figure.min.x;
        // The mirror of `ahead`. A figure spanning x = 9.6 to 10.8 and facing right has 0.8 ahead
        // and 0.4 behind; the same box facing left would swap the two and fail.
        const float behind = c.face == GameManager::Direction::Right ? 10.0f - figure.min.x : figure.max.x - 10.0f;
        EXPECT_GT(ahead, behind);
        // The bar floats above the head.
        auto* bar = e.getComponentInChildren<HpBar>(true);
        // The lowest drawn point of the bar may reach at most 0.05 below the top of the figure.
        EXPECT_GT(drawnBounds(bar->entity()).min.y, figure.max.y - 0.05f);
        e.destroy();
    }
    tw.frame();
}

TEST_F(TemplatesTest, GoblinsGrowWithTheirLevel) {
    // Starting from zero, level 1 only has to have some height; each later level must be strictly
    // taller than the one before.
    float previous = 0.0f;
    for (int level = 1; level <= 4; ++level) {
        engine::Entity& e = spawn("Prefabs/CharacterPrefab/Goblin/" + std::to_string(level));
        const engine::Bounds b = drawnBounds(e.getComponentInChildren<engine::SkeletonAnimation>(true)->entity());
        EXPECT_GT(b.max.y - b.min.y, previous) << level;
        previous = b.max.y - b.min.y;
        e.destroy();
    }
}

TEST_F(TemplatesTest, TheHealthBarTakesTheSideColourAndShrinksTowardItsLeftEnd) {
    struct Case {
        const char* path;
        engine::Color colour;
    };
    for (const Case& c : {Case{"Prefabs/CharacterPrefab/Swordman/1", engine::Palette::grass},
                          Case{"Prefabs/CharacterPrefab/Goblin/1", engine::Palette::hazard}}) {
        SCOPED_TRACE(c.path);
        engine::Entity& e = spawn(c.path);
        tw.frame();  // the bar colours itself on its first frame
        auto* bar = e.getComponentInChildren<HpBar>(true);
        auto* fill = bar->entity().findChild("bar")->getComponentInChildren<engine::SpriteRenderer>(true);
        EXPECT_TRUE(sameColor(fill->color, c.colour));
        // Taken before the update, as the reference for both the fixed left edge and the full
        // width.
        const engine::Bounds full = fill->worldBounds();
        // 750 of 1000 is 0.75: a fill 1.2 units wide must shrink to 0.9 with its left edge in
        // place. No frame runs before the bar is measured again, so the change has to happen
        // within the call.
        bar->UpdateHealthBar(750, 1000);
        const engine::Bounds hurt = fill->worldBounds();
        EXPECT_NEAR(hurt.min.x, full.min.x, 1e-4f);
        EXPECT_NEAR(hurt.max.x - hurt.min.x, 0.75f * (full.max.x - full.min.x), 1e-4f);
        e.destroy();
    }
}

// The game leaves an attack when a cycle of "Attack" ends (loopComplete), whatever play count it
// asked for: once a fighter is in range it fades "Attack" in with the animation's own count.
TEST_F(TemplatesTest, AttackReportsTheEndOfEachCycle) {
    for (const char* path : {"Prefabs/CharacterPrefab/Swordman/3", "Prefabs/CharacterPrefab/Archer/3",
                             "Prefabs/CharacterPrefab/Goblin/3"}) {
        SCOPED_TRACE(path);
        engine::Entity& e = spawn(path);
        auto* anim = e.getComponentInChildren<engine::SkeletonAnimation>(true);
        int cycles = 0;
        // The callback holds `cycles` by reference, so it is unsubscribed below before that
        // variable goes out of scope at the end of the loop body.
        const engine::Subscription sub = anim->loopComplete.subscribe([&](const std::string& name) {
            // The signal carries the animation's name, and the end of any other cycle must not be
            // counted as an attack.
            if (name == "Attack") ++cycles;
        });
        ASSERT_TRUE(anim->play("Attack"));
        // One second has to contain a whole cycle, so an attack animation stretched beyond that
        // fails here.
        tw.runSeconds(1.0);
        EXPECT_GE(cycles, 1);
        anim->loopComplete.unsubscribe(sub);
        e.destroy();
    }
}

TEST_F(TemplatesTest, FlashEffectsPlayOnceAndRemoveThemselves) {
    for (const char* path : {"Fx/DeadFx", "Fx/LaserHitFX", "Prefabs/VFX/ExplosionVfx"}) {
        SCOPED_TRACE(path);
        engine::Entity& e = spawn(path, {3.0f, 1.0f, 0.0f});
        ASSERT_NE(e.getComponent<FlashFx>(), nullptr);
        // The plain reference `e` is no longer usable once the effect has removed itself. The Ref
        // reads as null from then on, so the last check asks only the Ref.
        engine::Ref<engine::Entity> ref(&e);
        // Checked first after a few frames, so an effect that vanishes at once does not pass for
        // one that has played.
        tw.frames(3);
        ASSERT_NE(ref.get(), nullptr) << "still flashing";
        EXPECT_FALSE(drawnBounds(e).isEmpty());
        tw.runSeconds(1.0);
        EXPECT_EQ(ref.get(), nullptr) << "removed after one cycle of Active";
    }
}

TEST_F(TemplatesTest, TheArrowIsATriggerWhoseFirstChildPointsAlongItsFlight) {
    engine::Entity& e = spawn("Prefabs/Bullet");
    auto* bullets = e.getComponent<Bullets>();
    ASSERT_NE(bullets, nullptr);
    EXPECT_TRUE(bullets->destroyOnHitCharacter);
    auto* collider = e.getComponent<engine::Collider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger());
    ASSERT_GT(e.childCount(), 0u);
    // The child's position in the list matters: the first child is the part that turns with the
    // flight, so another child placed before it in the template would break this.
    engine::Entity& visual = *e.child(0);
    engine::Bounds b = drawnBounds(visual);
    // Length against thickness: a drawing 0.9 wide and 0.2 high passes, as 0.9 > 0.6.
    EXPECT_GT(b.max.x - b.min.x, 3.0f * (b.max.y - b.min.y)) << "drawn along +x, the direction of no turn";
    // The trigger sits where the arrow is drawn.
    EXPECT_NEAR(collider->offset().y, visual.localPosition().y, 1e-4f);
    // Straight down is a quarter turn from +x, so the long side of the box must change from x to
    // y. The box is measured without a frame in between, so the turn has to happen inside
    // AddVelocity.
    bullets->AddVelocity({0.0f, -4.0f});
    b = drawnBounds(visual);
    EXPECT_GT(b.max.y - b.min.y, 3.0f * (b.max.x - b.min.x)) << "turned to point down";
}

TEST_F(TemplatesTest, TheCoinBagHangsFromItsCarrier) {
    engine::Entity& e = spawn("Prefabs/CharacterPrefab/Swordman/1", {0.0f, 0.0f, 0.0f});
    Character* soldier = e.getComponent<Character>();
    soldier->InitData(ArmyType::Swordman, 1);
    // The capture inside spawn() has ended by now; this one covers TakeMoney, the call after which
    // the soldier must hold a bag.
    engine::LogCapture log;
    soldier->TakeMoney(40);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << firstLine(log);
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << firstLine(log);
    CoinBag* bag = soldier->coinBag.get();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->entity().parent(), &e);
    auto* bagBody = bag->entity().getComponent<engine::Rigidbody2D>();
    ASSERT_NE(bagBody, nullptr);
    // The bag is dynamic, so it swings and falls under the physics, while the joint below ties it
    // to the soldier's body, which is kinematic and is not dragged along by the weight.
    EXPECT_EQ(bagBody->bodyType(), engine::RigidbodyType2D::Dynamic);
    auto* joint = bag->entity().getComponent<engine::DistanceJoint2D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), e.getComponent<engine::Rigidbody2D>());
    // Gives the swing time to die down before the resting place is measured.
    tw.runSeconds(2.0);
    // Asked again because the bag could have been removed during those two seconds, and `bag` is a
    // plain pointer.
    ASSERT_NE(soldier->coinBag.get(), nullptr);
    // It settles under the hip, beside the soldier rather than on the ground or far away.
    const engine::Vec3 p = bag->entity().position();
    // The soldier stands at the origin, so the bag's world position is also its offset from the
    // soldier's feet.
    EXPECT_GT(p.y, 0.05f);
    EXPECT_LT(p.y, 0.7f);
    EXPECT_LT(std::fabs(p.x), 0.5f);
}

TEST_F(TemplatesTest, AvatarsAreUiPiecesThatFillTheirContainer) {
    // The number is the count of levels of each kind, the same as in allCharacters(), so each
    // character has an avatar.
    const std::vector<std::pair<std::string, int>> kinds = {{"Swordman", 6}, {"Archer", 6}, {"Goblin", 4}};
    for (const auto& [kind, levels] : kinds) {
        for (int level = 1; level <= levels; ++level) {
            const std::string path = "Prefabs/CharacterPrefab/" + kind + "/UI/" + std::to_string(level);
            SCOPED_TRACE(path);
            engine::Entity& e = spawn(path);
            auto* rect = e.getComponent<engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            // Anchors from (0, 0) to (1, 1) span the whole parent, so the avatar follows the size
            // of whatever holds it.
            EXPECT_EQ(rect->anchorMin, (engine::Vec2{0.0f, 0.0f}));
            EXPECT_EQ(rect->anchorMax, (engine::Vec2{1.0f, 1.0f}));
            const auto images = e.getComponentsInChildren<engine::UIImage>(true);
            // Without this an avatar with no image at all would pass, since the loop below would
            // check nothing.
            ASSERT_FALSE(images.empty());
            // Has to hold for each image: a single one left as a target could catch the tap meant
            // for the card.
            for (auto* image : images) EXPECT_FALSE(image->raycastTarget) << "the card under it takes the taps";
            e.destroy();
        }
    }
}

// Unlike the templates above, this scene is loaded by its file path, and only errors count against
// it; warnings are let through.
TEST_F(TemplatesTest, TheLineupSceneLoads) {
    engine::LogCapture log;
    ASSERT_TRUE(tw.world().scenes().loadScene(std::string(HOOKBRIDGE_FIXTURES_DIR) + "/art/scenes/Lineup.json"));
    tw.frames(2);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << firstLine(log);
    // The same number as allCharacters() returns: 6 + 6 + 4. A level added there without a place
    // in the scene does not show up here, so the two have to be kept in step by hand.
    EXPECT_EQ(tw.world().findObjectsOfType<Character>().size(), 16u);
}

}  // namespace
