/*
 * Casts a ray each frame from the entity along its up direction, draws the line to the first hit
 * and puts the hit effect there. A character of the player's army at that point is reported, hurt
 * and put on an ignore list. Each such hit also adds its own timer, whose timeout message takes
 * one entry off the front of that list.
 */
#include "hazards/LaserTrap.h"

#include "characters/Character.h"
#include "core/Global.h"
#include "core/Timer.h"
#include "hazards/HazardHits.h"
#include "level/GameManager.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/LineRenderer.h"

namespace {
constexpr const char* kHitFxChild = "LaserHitFX";
}

// The timer reaches the handler by this message name, so it must match the string given to Connect
// in UpdateBeam.
void LaserTrap::reflect(engine::Reflect<LaserTrap>& r) {
    r.field("invisibleTime", &LaserTrap::invisibleTime)
        .message("OnInvisibleTimerTimeout", &LaserTrap::OnInvisibleTimerTimeout);
}

void LaserTrap::onStart() {
    hitFx = entity().findChild(kHitFxChild);
    lineRenderer = entity().getComponent<engine::LineRenderer>();
    if (engine::LineRenderer* beam = lineRenderer.get()) beam->setPositionCount(2);
}

void LaserTrap::onFrame() { UpdateBeam(); }

void LaserTrap::UpdateBeam() {
    engine::Entity& self = entity();
    const engine::Vec3 origin = self.position();
    // At rotation 0 the beam points straight up; turning the entity turns the beam.
    const engine::Vec2 up = engine::Vec2(0.0f, 1.0f).rotated(self.rotation());
    const std::uint32_t mask = engine::LayerMask::GetMask("SolidGround") | engine::LayerMask::GetMask("Character");
    // What moved since the last physics step (frames without one) is where it is drawn.
    engine::Physics2D::syncTransforms();
    const auto hit = engine::Physics2D::raycast(origin.xy(), up, engine::Physics2D::kInfinity, mask);
    engine::LineRenderer* beam = lineRenderer.get();

    if (!hit) {
        // Nothing to end on: no beam at all rather than a line off to the world's origin.
        if (engine::Entity* fx = hitFx.get()) fx->setActive(false);
        if (beam) beam->setEnabled(false);
        return;
    }

    const engine::Vec3 end(hit->point, 0.0f);
    if (beam) {
        beam->setEnabled(true);
        beam->setPosition(0, origin);
        beam->setPosition(1, end);
    }
    if (engine::Entity* fx = hitFx.get()) {
        if (!fx->activeSelf()) fx->setActive(true);
        fx->setPosition(end);
    }

    engine::Collider2D* collider = hit->collider.get();
    if (!collider) return;
    // An ignored soldier still ends the beam, so those behind him stay covered during his grace.
    for (const engine::Ref<engine::Collider2D>& ignored : invisibilityColliders)
        if (ignored == collider) return;
    if (!collider->entity().compareTag("Character")) return;
    Character* character = collider->entity().getComponent<Character>();
    if (!character || character->selfFaction != GameManager::Faction::PlayerArmy) return;

    HazardHits::report(self, *character);
    character->GetHurt(Global::TrapDamage);
    // One entry and one timer per hit keep both in step: with 0.1 s, hits at 0.00 and 0.04 expire
    // at 0.10 and 0.14, oldest first.
    invisibilityColliders.emplace_back(collider);
    Timer& grace = self.addComponent<Timer>();
    grace.destroyOnEnd = true;
    grace.SetWaitTime(invisibleTime);
    grace.Connect(&self, "OnInvisibleTimerTimeout");
    grace.StartTimer(0.0f);
}

void LaserTrap::OnInvisibleTimerTimeout() {
    if (!invisibilityColliders.empty()) invisibilityColliders.erase(invisibilityColliders.begin());
}

void LaserTrap::onLeaveView() { entity().destroy(); }
