/*
 * Runs one fighter of either army: its stats, states, walking, fighting, death and the gold it
 * carries. firstTimeInit registers it with the game manager and links its parts, and has to come
 * before it fights. The Start methods set currentState, which onPhysicsStep reads to run one
 * process method per step. A chase picks a target, closes in and attacks on a timer. GetHurt takes
 * health off and, at zero, moves the character to the dead state; its next step does the death
 * work and destroys the entity.
 */
#include "characters/Character.h"

#include <algorithm>

#include "characters/Bullets.h"
#include "characters/CharacterAudioSource.h"
#include "characters/FlashFx.h"
#include "characters/HpBar.h"
#include "core/ArmyInfoInterface.h"
#include "core/Global.h"
#include "core/Timer.h"
#include "level/CheckpointManager.h"
#include "level/CoinBag.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tween.h"
#include "puzzle/RopeBridge.h"

namespace {

constexpr const char* kHurtVfxPath = "Prefabs/VFX/ExplosionVfx";
constexpr const char* kCoinBagPath = "coinBag";
constexpr const char* kAudioChildName = "CharacterAudioSource";
// Cross-fade used for every animation change of a character.
constexpr float kAnimationFadeSeconds = 0.1f;
// Walking to a point covers this share of the remaining way per physics step.
constexpr float kMoveToPointShare = 0.1f;
constexpr float kHurtPunchY = 0.2f;
constexpr float kHurtPunchSeconds = 0.3f;

bool isZero(engine::Vec3 v) { return v.sqrMagnitude() < engine::kEqualityEpsilonSq; }

bool hasLivingEntry(const Character::CharacterList& list) {
    return std::any_of(list.begin(), list.end(), [](const engine::Ref<Character>& c) { return !c.empty(); });
}

}  // namespace

Character::Character() {
    statesName = {{"idle", "Idle"}, {"attack", "Attack"}, {"walk", "Walk"}, {"celebrate", "Win"}, {"dead", "Idle"}};
}

void Character::reflect(engine::Reflect<Character>& r) {
    r.field("selfFaction", &Character::selfFaction)
        .field("playerArmyHpbarColor", &Character::playerArmyHpbarColor)
        .field("enemyArmyHpbarColor", &Character::enemyArmyHpbarColor)
        .field("hp", &Character::hp)
        .field("type", &Character::type)
        // A component entry's "type" key names the component, so templates write the army kind as
        // "armyType".
        .field("armyType", &Character::type)
        .field("level", &Character::level)
        .field("def", &Character::def)
        .field("atk", &Character::atk)
        .field("moveSpeedOnPath", &Character::moveSpeedOnPath)
        .field("moveSpeedOnBattle", &Character::moveSpeedOnBattle)
        .field("attackRange", &Character::attackRange)
        .field("attackingDelay", &Character::attackingDelay)
        .field("isRanger", &Character::isRanger)
        .field("bulletPrefab", &Character::bulletPrefab)
        .field("bulletSpeed", &Character::bulletSpeed)
        .field("minDistance", &Character::minDistance)
        .field("minDistanceFromAllies", &Character::minDistanceFromAllies)
        .field("faceDirection", &Character::faceDirection);
}

Character::CharacterList& Character::EnemyOnScene() const {
    GameManager& gm = GameManager::Instance();
    return selfFaction == GameManager::Faction::EnemyArmy ? gm.playerArmyOnScene : gm.enemyArmyOnScene;
}

// ---- set-up ---------------------------------------------------------------------------------

void Character::firstTimeInit() {
    // Reached from both InitData and StartChasing; a second pass would register the character
    // twice and add another timer.
    if (!firstTime) return;
    GameManager& gm = GameManager::Instance();
    gm.AddToCharactersList(*this);
    hurtVfxPrefabTpl = engine::Resources::loadTemplate(kHurtVfxPath);
    // The two lists belong to the game manager. Code that reads them through these pointers checks
    // registryOwner first, so that they are not followed once the manager is gone.
    registryOwner = &gm;
    enemyList = &EnemyOnScene();
    alliesList = selfFaction == GameManager::Faction::EnemyArmy ? &gm.enemyArmyOnScene : &gm.playerArmyOnScene;

    hpBar = entity().getComponentInChildren<HpBar>(true);
    rigid = entity().getComponent<engine::Rigidbody2D>();
    armature = entity().getComponentInChildren<engine::SkeletonAnimation>(true);

    Timer& timer = entity().addComponent<Timer>();
    timer.isOneShot = true;
    attackDelayTimer = &timer;

    if (engine::SkeletonAnimation* anim = armature.get()) {
        completeSubscription_ =
            anim->complete.listen([this](const std::string& name) { AnimationHandler("complete", name); });
        loopCompleteSubscription_ =
            anim->loopComplete.listen([this](const std::string& name) { AnimationHandler("loopComplete", name); });
    }

    // Kinematic, since this class sets the positions itself and forces or gravity must not push
    // the body.
    if (engine::Rigidbody2D* body = rigid.get()) body->setBodyType(engine::RigidbodyType2D::Kinematic);

    if (engine::Entity* audioChild = entity().findChild(kAudioChildName))
        characterAudio = audioChild->getComponent<CharacterAudioSource>();

    // Uses the type and level from the template; InitData replaces them afterwards and reads the
    // stats again.
    UpdateStats();
    StartIdle();
    firstTime = false;
}

void Character::InitData(ArmyType aType, int aLevel) {
    firstTimeInit();
    type = aType;
    level = aLevel;
    UpdateStats();
}

// Loads the stats for the current type and level and refills the health, so calling it in a fight
// heals the character. Without a config the values stay as they were.
void Character::UpdateStats() {
    const ArmyInfoInterface* config = GameManager::Instance().getArmyConfig(type);
    if (!config) {
        engine::Log::error("No army config for " + std::string(armyTypeName(type)));
        return;
    }
    // Soldiers fight with the enhancements the player bought for their kind; goblins never have any.
    const bool enhanced = type == ArmyType::Swordman || type == ArmyType::Archer;
    const ArmyStatInterface stats = config->getStatsByLevel(level, enhanced);
    atk = stats.atk;
    def = stats.def;
    hp = stats.hp;
    _currentHp = stats.hp;
}

// ---- state machine --------------------------------------------------------------------------

void Character::onPhysicsStep() {
    FsmProcess();
    if (Character* target = lockedTarget.get()) {
        Flip(target->entity().position().x > entity().position().x ? GameManager::Direction::Right
                                                                   : GameManager::Direction::Left);
    }
}

void Character::FsmProcess() {
    switch (currentState) {
        case State::idle: OnIdleProcess(); break;
        case State::moveToPoint: OnMoveToPointProcess(); break;
        case State::followingPath: OnFollowPathProcess(); break;
        case State::chasing: OnChasingProcess(); break;
        case State::dead: OnDead(); break;
        case State::celebrate: OnCelebrateProcess(); break;
        default: engine::Log::error("State not found"); break;
    }
}

void Character::TransitionStateTo(State state) { currentState = state; }

void Character::StartIdle() {
    ChangeArmatureAnimationTo(statesName["idle"], -1);
    if (currentState != State::idle) currentState = State::idle;
}

// Switches to the idle animation but keeps the state. An attacker comes back to it after a blow
// while still chasing; the idle state would end the chase and make GetHurt ignore hits.
void Character::StayIdle() {
    ChangeArmatureAnimationTo(statesName["idle"], -1);
    moving = false;
}

void Character::StartTrackingMove() {
    ChangeArmatureAnimationTo(statesName["walk"], -1);
    if (currentState != State::moveToPoint) currentState = State::moveToPoint;
}

// The target must not be the zero point, which OnMoveToPointProcess takes to mean that there is
// nowhere to go.
void Character::MoveToTarget(engine::Vec3 target) {
    moveToTargetPoint = target;
    StartTrackingMove();
}

void Character::StartFollowingPath() {
    ChangeArmatureAnimationTo(statesName["walk"], -1);
    if (currentState != State::followingPath) currentState = State::followingPath;
}

void Character::StartChasing(bool moveAble) {
    if (isDead) return;
    // Characters made by a spawn trap start chasing without InitData: give them their lists, timer
    // and animation links first so they fight like any other.
    firstTimeInit();
    // Without moveAble the character still locks on to enemies and attacks those in range; it just
    // does not walk to them.
    canMove = moveAble;
    velocity = static_cast<float>(moveSpeedOnBattle);
    if (currentState != State::chasing) currentState = State::chasing;
}

void Character::StartCelebrate() {
    ChangeArmatureAnimationTo(statesName["celebrate"], -1);
    if (currentState != State::celebrate) currentState = State::celebrate;
}

// Only changes the state; OnDead does the work on the next physics step. A character on a rope
// lets go first, so the rope's user count stays right.
void Character::StartToDead() {
    if (currentState == State::followingPath) StopFollowRope(false);
    if (currentState != State::dead) currentState = State::dead;
}

void Character::ChangeArmatureAnimationTo(const std::string& animName, int playTimes) {
    engine::SkeletonAnimation* anim = armature.get();
    if (!anim) return;
    // OnChasingProcess asks for the walk on each step it takes, and without this test the fade
    // would be requested again each time.
    if (anim->lastAnimation() == animName) return;
    if (!anim->hasAnimation(animName)) {
        engine::Log::error("armature animation not found");
        return;
    }
    anim->fadeIn(animName, kAnimationFadeSeconds, playTimes);
}

void Character::AnimationHandler(const std::string& eventType, const std::string& animationName) {
    // The animation runtime reports the end of a single play as "complete" only, and an attack
    // plays once: both events end the attack, or the character would freeze on its last frame.
    if (eventType != "loopComplete" && eventType != "complete") return;
    if (animationName == statesName["attack"]) StayIdle();
}

// Mirrors by negating the x scale, which keeps its size: 0.8 becomes -0.8. faceDirection therefore
// has to match the way the template's figure faces at the start.
void Character::Flip(GameManager::Direction dir) {
    if (dir == faceDirection) return;
    if (engine::SkeletonAnimation* anim = armature.get()) {
        engine::Vec3 s = anim->entity().localScale();
        s.x = -s.x;
        anim->entity().setLocalScale(s);
    }
    faceDirection = dir;
}

void Character::onLeaveView() {
    // Out of every camera's view the character is simply gone: no death handling, and the lists
    // that still hold it read it as empty from the end of this frame.
    entity().destroy();
}

void Character::onDestroy() {
    // The registry's neighbour grid follows this entity's moves; it is not listed from now on.
    entity().setTransformWatcher(nullptr);
    completeSubscription_.reset();
    loopCompleteSubscription_.reset();
}

// ---- movement -------------------------------------------------------------------------------

void Character::stepToward(engine::Vec2 target) {
    // Moves at most velocity times the step length and lands exactly on a target within reach: at
    // speed 2 and a step of 0.02 seconds the limit is 0.04, so a target 0.03 away is met without
    // overshoot. A distance of zero takes the same branch and avoids the division.
    const engine::Vec2 current = entity().position().xy();
    const engine::Vec2 delta = target - current;
    const float distance = delta.magnitude();
    const float maxStep = velocity * engine::Time::fixedDeltaTime();
    const engine::Vec2 next = distance <= maxStep || distance <= 0.0f ? target : current + delta / distance * maxStep;
    entity().setPosition(engine::Vec3(next, 0.0f));
}

// Puts the character on the rope's first point and heads it for the second. The addUser here is
// matched by the releaseUser in StopFollowRope, through ropeUsed. An empty path skips boarding,
// though the state and speed still change.
void Character::StartFollowRope(RopeBridge& rope, CheckpointManager& checkpoint) {
    pathCheckpoint = &checkpoint;
    std::vector<engine::Vec3> ropePath = rope.getPath();
    if (!ropePath.empty()) {
        path = std::move(ropePath);
        entity().setPosition(path[0]);
        ropeUsed = &rope;
        moving = true;
        targetIndex = 1;
        rope.addUser();
    }
    velocity = static_cast<float>(moveSpeedOnPath);
    StartFollowingPath();
}

// Takes the character off the rope. With reachedEnd it is also marked and handed to the
// checkpoint; a death on the way passes false and only releases the rope.
void Character::StopFollowRope(bool reachedEnd) {
    moving = false;
    targetIndex = -1;
    if (RopeBridge* rope = ropeUsed.get()) rope->releaseUser();
    // Off the rope now: a second stop (death right after arriving) must not release it twice.
    ropeUsed.reset();
    if (!reachedEnd) return;
    reachCheckpoint = true;
    if (CheckpointManager* checkpoint = pathCheckpoint.get()) checkpoint->pickCharacter(entity());
}

void Character::OnFollowPathProcess() {
    if (!moving || path.empty() || targetIndex < 0) return;
    // A path of a single point has no second point to walk to: its only point is its end.
    const int last = static_cast<int>(path.size()) - 1;
    if (targetIndex > last) targetIndex = last;
    const engine::Vec3 target = path[static_cast<std::size_t>(targetIndex)];
    // Arrival uses up a step of its own: the index moves on and walking resumes on the next one.
    // On a path of three points the index goes from 1 to 2, and reaching point 2 ends the ride.
    // Path points need z 0, the value stepToward writes, because z is compared too.
    if (isZero(entity().position() - target)) {
        if (targetIndex < last)
            ++targetIndex;
        else
            StopFollowRope(true);
        return;
    }
    stepToward(target.xy());
}

void Character::OnMoveToPointProcess() {
    if (isZero(moveToTargetPoint)) return;
    const engine::Vec3 position = entity().position();
    const float d = engine::Vec2::distance(position.xy(), moveToTargetPoint.xy());
    // Each step covers a tenth of the remaining way, so the walk only creeps closer and
    // minDistance decides the arrival. From 1 unit away with minDistance 0.5, seven steps leave
    // about 0.48 and the next call stops.
    if (d < minDistance) {
        // Cleared and set idle before the phase is told, so that a new order given by the phase in
        // that call is not wiped out afterwards.
        moveToTargetPoint = {};
        StartIdle();
        if (reachCheckpoint) {
            if (PhaseManager* phase = currentPhaseManager.get()) phase->OnCharacterReachCheckpoint(*this);
        }
        return;
    }
    const engine::Vec2 next = engine::Vec2::lerp(position.xy(), moveToTargetPoint.xy(), kMoveToPointShare);
    if (engine::Rigidbody2D* body = rigid.get())
        body->movePosition(next);
    else
        entity().setPosition(engine::Vec3(next, position.z));
}

void Character::CheckOverlapingAllie() {
    overlapingAllie.reset();
    if (!alliesList || !registryOwner) return;
    const engine::Vec2 own = entity().position().xy();
    if (NeighbourGrid* grid = registryOwner->neighboursOf(*alliesList)) {
        overlapingAllie = grid->firstWithin(own, minDistanceFromAllies, this);
        return;
    }
    for (const engine::Ref<Character>& ref : *alliesList) {
        Character* ally = ref.get();
        if (!ally || ally == this) continue;
        if (engine::Vec2::distance(own, ally->entity().position().xy()) < minDistanceFromAllies) {
            overlapingAllie = ally;
            return;
        }
    }
}

// Steps away along the line between the two, at most the usual step length. Characters on the same
// spot have no such line, so the direction becomes zero and this one stays put.
void Character::KeepDistanceFrom(Character& character) {
    const engine::Vec3 own = entity().position();
    const engine::Vec3 away = own - character.entity().position();
    const float length = away.magnitude();
    const engine::Vec3 direction = length < 1e-5f ? engine::Vec3{} : away * (1.0f / length);
    stepToward((own + direction).xy());
}

// ---- combat ---------------------------------------------------------------------------------

bool Character::attackTimerRunning() const {
    const Timer* timer = attackDelayTimer.get();
    return timer && timer->timeLeft > 0.0f;
}

// Spacing from allies comes first; then a locked target in range is attacked and kept, and only
// when there is none is the nearest enemy chosen again. So a character does not switch targets
// while it can still reach one.
void Character::OnChasingProcess() {
    if (!HasTargetAround()) {
        StartIdle();
        return;
    }
    CheckOverlapingAllie();
    if (Character* ally = overlapingAllie.get()) KeepDistanceFrom(*ally);

    if (Character* target = lockedTarget.get(); target && ReachedTarget(*target)) {
        if (!attackTimerRunning()) {
            Attack(*target);
            const std::string& attackName = statesName["attack"];
            // Goes past the same-name test in ChangeArmatureAnimationTo, so a new blow asks for
            // the swing even if the attack was the last animation.
            if (engine::SkeletonAnimation* anim = armature.get(); anim && anim->hasAnimation(attackName))
                anim->fadeIn(attackName, kAnimationFadeSeconds, -1);
        }
        return;
    }

    lockedTarget = GetNearestEnemy();
    if (!canMove) return;
    if (Character* target = lockedTarget.get()) {
        stepToward(target->entity().position().xy());
        ChangeArmatureAnimationTo(statesName["walk"], -1);
    }
}

Character* Character::GetNearestEnemy() const {
    if (!enemyList || !registryOwner) return nullptr;
    const engine::Vec2 own = entity().position().xy();
    if (NeighbourGrid* grid = registryOwner->neighboursOf(*enemyList)) return grid->nearest(own, searchRadius);
    Character* best = nullptr;
    // The search radius is the starting best, so an enemy at that distance or beyond is not
    // picked.
    float bestDistance = searchRadius;
    for (const engine::Ref<Character>& ref : *enemyList) {
        Character* enemy = ref.get();
        if (!enemy) continue;
        const float d = engine::Vec2::distance(own, enemy->entity().position().xy());
        if (d < bestDistance) {
            bestDistance = d;
            best = enemy;
        }
    }
    return best;
}

bool Character::ReachedTarget(const Character& target) const {
    return engine::Vec2::distance(entity().position().xy(), target.entity().position().xy()) <= attackRange;
}

bool Character::IsAttackReady() const { return !attackTimerRunning(); }

// Asks about the whole scene, not the search radius. With living enemies beyond that radius the
// character stays in the chasing state without a target rather than going idle.
bool Character::HasTargetAround() const { return enemyList && registryOwner && hasLivingEntry(*enemyList); }

void Character::Attack(Character& target) {
    if (attackTimerRunning()) return;
    if (isRanger)
        ShotBulletAtTarget(entity().position().xy(), target.entity().position().xy());
    else
        target.GetHurt(atk);
    if (CharacterAudioSource* audio = characterAudio.get()) audio->Play("attack");
    ChangeArmatureAnimationTo(statesName["attack"], 1);
    if (Timer* timer = attackDelayTimer.get()) timer->StartTimer(attackingDelay);
}

// spawnPosition only serves to work out the direction; the bullet appears at the character's own
// position.
void Character::ShotBulletAtTarget(engine::Vec2 spawnPosition, engine::Vec2 targetPosition) {
    if (!bulletPrefab) {
        engine::Log::error("No bullet template on " + entity().path());
        return;
    }
    engine::Entity* shot =
        engine::World::current().instantiate(bulletPrefab, entity().position(), entity().rotation());
    if (!shot) return;
    Bullets* bullet = shot->getComponent<Bullets>();
    if (!bullet) {
        engine::Log::error("Bullet template without Bullets: " + engine::templatePath(*bulletPrefab));
        return;
    }
    bullet->damage = atk;
    bullet->selfFaction = selfFaction;
    // Scaled to length 1 before the speed goes on: a target (3, 4) away gives (0.6, 0.8), and at
    // bulletSpeed 10 a velocity of (6, 8). A target on the same spot gives a zero velocity, which
    // Bullets does not move.
    const engine::Vec2 toTarget = targetPosition - spawnPosition;
    const engine::Vec2 direction =
        toTarget.sqrMagnitude() < engine::kEqualityEpsilonSq ? engine::Vec2{} : toTarget * (1.0f / toTarget.magnitude());
    bullet->AddVelocity(direction * bulletSpeed);
}

void Character::shotToPoint(engine::Vec3 point) { ShotBulletAtTarget(entity().position().xy(), point.xy()); }

void Character::GetHurt(int damage) {
    // Hits on an idle character have no effect, so anything meant to take damage has to be in
    // another state.
    if (isDead || currentState == State::idle) return;
    ShowHurtVfx();
    // Defence cannot cancel a hit: 3 damage against def 5 would be -2 and becomes 1.
    const int lost = std::max(1, damage - def);
    _currentHp -= lost;
    if (HpBar* bar = hpBar.get()) bar->UpdateHealthBar(_currentHp, hp);
    if (_currentHp <= 0) StartToDead();
}

void Character::ShowHurtVfx() {
    engine::Entity& self = entity();
    // Captured at the first hit, before a punch has changed the scale; zero means not captured
    // yet.
    if (isZero(originScale)) originScale = self.localScale();
    if (FlashFx* fx = hurtVfx_.get()) {
        fx->entity().setLocalPosition({0.0f, 0.0f, 0.0f});
        fx->Replay();
    } else if (hurtVfxPrefabTpl) {
        if (engine::Entity* made = engine::World::current().instantiate(hurtVfxPrefabTpl, &self)) {
            made->setLocalPosition({0.0f, 0.0f, 0.0f});
            if (FlashFx* flash = made->getComponent<FlashFx>()) {
                flash->KeepForReuse();
                hurtVfx_ = flash;
            }
        }
    }
    // A hit during a running punch would start from a stretched scale. Cancelling and restoring
    // first keeps repeated hits from changing the size for good.
    engine::Tween::cancel(&self);
    self.setLocalScale(originScale);
    engine::Tween::punchScale(&self, {0.0f, kHurtPunchY, 0.0f}, kHurtPunchSeconds);
}

void Character::OnDead() {
    // The entity may get another physics step before its removal takes effect; the flag keeps the
    // death from being reported twice.
    if (deathHandled_) return;
    deathHandled_ = true;
    GameManager& gm = GameManager::Instance();
    // Taken off the list and marked dead before the phase and the level hear of it, so they
    // already see the character as dead. destroy comes last because both are handed this object.
    gm.RemoveFromCharacterList(*this);
    isDead = true;
    Global::SpawnFxAt(Global::FlashFx::Dead, entity().position().xy());
    if (LevelManager* levelManager = gm.currentLevelManager.get()) {
        if (PhaseManager* phase = levelManager->currentPhaseManager.get()) phase->OnCharacterDead(*this);
        levelManager->OnCharacterDead(*this);
    }
    entity().destroy();
}

// ---- carrying gold --------------------------------------------------------------------------

void Character::TakeMoney(int amount) {
    holdingMoney = true;
    // A character carries one bag; while it has one, a further call does not change the amount.
    if (coinBag) return;
    engine::TemplatePtr bagTemplate = engine::Resources::loadTemplate(kCoinBagPath);
    if (!bagTemplate) return;
    engine::Entity* bagEntity = engine::World::current().instantiate(bagTemplate, &entity());
    if (!bagEntity) return;
    CoinBag* bag = bagEntity->getComponent<CoinBag>();
    if (!bag) {
        engine::Log::error("The coin bag template has no CoinBag");
        return;
    }
    coinBag = bag;
    if (engine::Rigidbody2D* body = rigid.get()) {
        bag->Init(*body, amount);
    } else {
        // Nothing to hang from, but the bag still belongs to this character and holds the gold.
        bag->ownerCharacter = this;
        bag->holdingGold = amount;
    }
}

// Sends the bag off with its gold and does nothing without one. coinBag is left set, so TakeMoney
// makes a new bag only when that reference reads empty.
void Character::LeaveMoney() {
    CoinBag* bag = coinBag.get();
    if (!bag) return;
    holdingMoney = false;
    bag->FlyToAddGold();
}
