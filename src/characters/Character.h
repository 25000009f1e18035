#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/ArmyType.h"
#include "level/GameManager.h"
#include "platform/engine/Color.h"
#include "platform/engine/Entity.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Template.h"

class CharacterAudioSource;
class CheckpointManager;
class CoinBag;
class FlashFx;
class HpBar;
class PhaseManager;
class RopeBridge;
class Timer;
namespace engine {
class Rigidbody2D;
class SkeletonAnimation;
}  // namespace engine

// A soldier of the player's army or a goblin: stats from the army catalogue, health, the links to
// the rope, checkpoint and coin bag it uses, and a small state machine stepped with the physics.
// Movement (rope path, walk to a point, keeping apart from allies) and combat (chasing, attacks,
// damage, death, carrying gold) are all here; soldiers and goblins share the code and only the
// faction decides who fights whom.
class Character final : public engine::Component {
    ENGINE_COMPONENT(Character, engine::Component)
public:

    enum class State { idle = 0, moveToPoint = 1, followingPath = 2, chasing = 3, dead = 4, celebrate = 5 };

    using CharacterList = std::vector<engine::Ref<Character>>;

    // Search radius of GetNearestEnemy: enemies this far or farther are never picked.
    static constexpr float searchRadius = 999.0f;

    engine::Ref<engine::Rigidbody2D> rigid;
    GameManager::Faction selfFaction = GameManager::Faction::PlayerArmy;
    engine::Color playerArmyHpbarColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color enemyArmyHpbarColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<PhaseManager> currentPhaseManager;
    int hp = 1;
    bool isDead = false;
    int _currentHp = 0;
    bool reachCheckpoint = false;
    bool holdingMoney = false;
    ArmyType type = ArmyType::Swordman;
    int level = 1;
    int def = 0;
    int atk = 1;
    int moveSpeedOnPath = 10;
    int moveSpeedOnBattle = 10;
    engine::Ref<HpBar> hpBar;
    float attackingDelay = 1.0f;
    bool isRanger = false;
    engine::TemplatePtr bulletPrefab;
    float bulletSpeed = 1.0f;
    std::map<std::string, std::string> statesName;
    engine::Ref<engine::SkeletonAnimation> armature;
    engine::Vec3 moveToTargetPoint{};
    engine::Ref<CoinBag> coinBag;
    std::vector<engine::Vec3> path;
    int targetIndex = -1;
    bool moving = false;
    engine::Ref<RopeBridge> ropeUsed;
    engine::Ref<CheckpointManager> pathCheckpoint;
    // From here on, what a chasing character reads every step, kept together.
    float attackRange = 1.0f;
    engine::Ref<Timer> attackDelayTimer;
    float velocity = 0.0f;
    State currentState = State::idle;
    bool canMove = false;
    engine::Ref<Character> lockedTarget;
    float minDistance = 0.01f;
    bool firstTime = true;
    float minDistanceFromAllies = 0.4f;
    engine::Ref<Character> overlapingAllie;
    GameManager::Direction faceDirection = GameManager::Direction::Left;
    // The game manager's registry lists (shared, not copies), set at first-time initialisation.
    // They are only read while registryOwner still exists; a destroyed member reads empty and is
    // skipped everywhere.
    CharacterList* enemyList = nullptr;
    CharacterList* alliesList = nullptr;
    engine::Ref<GameManager> registryOwner;
    engine::TemplatePtr hurtVfxPrefabTpl;
    engine::Vec3 originScale{};
    engine::Ref<CharacterAudioSource> characterAudio;

    Character();

    static void reflect(engine::Reflect<Character>& r);

    // The registry list of the opposite faction, read afresh.
    CharacterList& EnemyOnScene() const;

    // Set-up and stats.
    void InitData(ArmyType aType, int aLevel);
    void UpdateStats();

    // State machine.
    void FsmProcess();
    void StartIdle();
    void StayIdle();
    void StartTrackingMove();
    void MoveToTarget(engine::Vec3 target);
    void StartFollowingPath();
    void StartFollowRope(RopeBridge& rope, CheckpointManager& checkpoint);
    void StartChasing(bool moveAble);
    void StartCelebrate();
    void StartToDead();
    void TransitionStateTo(State state);
    void ChangeArmatureAnimationTo(const std::string& animName, int playTimes);
    void AnimationHandler(const std::string& eventType, const std::string& animationName);
    void Flip(GameManager::Direction dir);
    void OnIdleProcess() {}
    void OnCelebrateProcess() {}

    // Movement.
    void StopFollowRope(bool reachedEnd);
    void OnFollowPathProcess();
    void OnMoveToPointProcess();
    void CheckOverlapingAllie();
    void KeepDistanceFrom(Character& character);

    // Combat.
    void OnChasingProcess();
    Character* GetNearestEnemy() const;
    bool ReachedTarget(const Character& target) const;
    bool IsAttackReady() const;
    bool HasTargetAround() const;
    void Attack(Character& target);
    void ShotBulletAtTarget(engine::Vec2 spawnPosition, engine::Vec2 targetPosition);
    void shotToPoint(engine::Vec3 point);
    void GetHurt(int damage);
    void ShowHurtVfx();
    void OnDead();

    // Gold carried from a chest to the gold display.
    void TakeMoney(int amount);
    void LeaveMoney();

    // True once the death handling has run (it runs once).
    bool deathHandled() const { return deathHandled_; }

protected:
    void onPhysicsStep() override;
    void onLeaveView() override;
    void onDestroy() override;

private:
    void firstTimeInit();
    // Moves toward (x, y) by at most velocity x physics step, setting the position with z = 0.
    void stepToward(engine::Vec2 target);
    bool attackTimerRunning() const;

    bool deathHandled_ = false;
    // The hurt effect shown on the last blow, replayed on the next (see FlashFx::KeepForReuse).
    engine::Ref<FlashFx> hurtVfx_;
    engine::ScopedSubscription<const std::string&> completeSubscription_;
    engine::ScopedSubscription<const std::string&> loopCompleteSubscription_;
};
