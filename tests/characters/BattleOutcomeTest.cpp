// A large battle from the real templates, played headless to the end, compared with the outcome
// recorded from the engine (first as it shipped; again once a blow's punch stopped stretching the
// struck character's collider, which moved the frame some arrows land in): who died in which
// frame, who survived with how much health and where everyone stood. Any change of the engine
// that shifts what a fight does (the order components are stepped in, a transform rounded
// differently, a neighbour query that breaks a tie another way) changes one of these numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/GameManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "support/TestWorld.h"

namespace {

struct Fighter {
    engine::Ref<Character> character;
    int deathFrame = -1;
};

// Two blocks of characters, mirrored about x = 0, so that many enemies stand at exactly the same
// distance from a character (ties go to the one earlier in the registry).
class Battle {
public:
    Battle() {
        GameManager::Instance();
        tw.frame();  // the game manager loads the saved data on its first frame
        for (int i = 0; i < kPerSide; ++i) {
            const float x = 3.0f + static_cast<float>(i / kRows) * 0.7f;
            const float y = -2.0f + static_cast<float>(i % kRows) * 0.8f;
            const bool archer = i % 3 == 2;
            spawn(archer ? "Prefabs/CharacterPrefab/Archer/1" : "Prefabs/CharacterPrefab/Swordman/1",
                  archer ? ArmyType::Archer : ArmyType::Swordman, 1, {-x, y});
            const int goblinLevel = 1 + i % 4;
            spawn("Prefabs/CharacterPrefab/Goblin/" + std::to_string(goblinLevel), ArmyType::GoblinEnemy, 1, {x, y});
        }
        for (Fighter& f : fighters)
            if (Character* c = f.character.get()) c->StartChasing(true);
    }

    // Frames of one physics step each, until one side is gone or the time is up.
    void play(int maxFrames) {
        for (frame = 0; frame < maxFrames; ++frame) {
            if (GameManager::Instance().playerArmyOnScene.empty() || GameManager::Instance().enemyArmyOnScene.empty())
                break;
            tw.frame(engine::Time::fixedDeltaTime());
            for (Fighter& f : fighters)
                if (f.deathFrame < 0 && !f.character) f.deathFrame = frame;
        }
    }

    // One line per character: death frame, or health and position of a survivor.
    std::vector<std::string> outcome() const {
        std::vector<std::string> out;
        char line[160];
        for (const Fighter& f : fighters) {
            if (const Character* c = f.character.get()) {
                const engine::Vec3 p = c->entity().position();
                std::snprintf(line, sizeof line, "alive hp=%d at %.4f %.4f", c->_currentHp, p.x, p.y);
            } else {
                std::snprintf(line, sizeof line, "died in frame %d", f.deathFrame);
            }
            out.emplace_back(line);
        }
        out.push_back("ended in frame " + std::to_string(frame));
        return out;
    }

    static constexpr int kPerSide = 24;
    static constexpr int kRows = 6;
    testing_support::TestWorld tw;
    std::vector<Fighter> fighters;
    int frame = 0;

private:
    void spawn(const std::string& path, ArmyType type, int level, engine::Vec2 at) {
        engine::Entity* e = tw.world().instantiate(engine::Resources::loadTemplate(path), engine::Vec3(at, 0.0f), 0.0f);
        ASSERT_NE(e, nullptr) << path;
        Character* c = e->getComponent<Character>();
        ASSERT_NE(c, nullptr) << path;
        c->InitData(type, level);
        fighters.push_back({engine::Ref<Character>(c)});
    }
};

TEST(BattleOutcomeTest, AMirroredBattleOfFortyEightEndsAsRecorded) {
    Battle battle;
    battle.play(3000);
    const std::vector<std::string> recorded = {
        "died in frame 164",
        "died in frame 180",
        "died in frame 129",
        "died in frame 129",
        "alive hp=1000 at -2.4633 -0.4870",
        "died in frame 154",
        "died in frame 164",
        "died in frame 176",
        "died in frame 129",
        "died in frame 129",
        "alive hp=1000 at -2.5110 1.8871",
        "died in frame 154",
        "died in frame 334",
        "died in frame 332",
        "died in frame 226",
        "died in frame 329",
        "alive hp=1000 at -2.8781 -0.4744",
        "died in frame 257",
        "died in frame 334",
        "died in frame 294",
        "died in frame 226",
        "died in frame 308",
        "alive hp=1000 at -2.9260 1.8977",
        "died in frame 256",
        "died in frame 517",
        "died in frame 542",
        "died in frame 408",
        "died in frame 531",
        "alive hp=1000 at -3.2984 -0.4897",
        "died in frame 472",
        "died in frame 530",
        "died in frame 511",
        "died in frame 531",
        "died in frame 498",
        "alive hp=1000 at -3.3420 1.9025",
        "died in frame 396",
        "alive hp=120 at -0.7001 -2.0028",
        "died in frame 807",
        "alive hp=450 at -0.5060 -1.4579",
        "died in frame 685",
        "alive hp=1000 at -3.7148 -0.4869",
        "died in frame 756",
        "alive hp=340 at -0.0642 -1.0604",
        "died in frame 765",
        "alive hp=890 at -0.0124 -0.6299",
        "died in frame 714",
        "alive hp=1000 at -3.7588 1.9044",
        "died in frame 594",
        "ended in frame 808",
    };
    const std::vector<std::string> now = battle.outcome();
    EXPECT_EQ(now, recorded) << "the lines of this run follow";
    if (now != recorded)
        for (const std::string& line : now) std::printf("        \"%s\",\n", line.c_str());
}

}  // namespace
