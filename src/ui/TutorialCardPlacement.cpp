/*
 * Compares how much a tutorial card would cover at the top and at the bottom of the screen, then
 * moves it to the better place. place gathers the boxes to keep in sight, asks boxAt for the
 * card's box at a candidate place and sums the overlaps. All boxes are in output pixels, so world
 * and interface shapes can be compared. boxAt tries a place by really moving the card through
 * moveTo, which also sets atBottom_, and then puts it back.
 */
#include "ui/TutorialCardPlacement.h"

#include <algorithm>
#include <cmath>

#include "level/CheckpointManager.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "puzzle/RopeBridge.h"

namespace {

float overlapArea(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both sides must be positive: boxes apart on both axes give two negative numbers, whose
    // product would look like an overlap.
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// The pixels of a world box on the screen.
engine::Rect onScreen(const engine::Camera& camera, engine::Vec2 min, engine::Vec2 max) {
    const engine::Vec2 a = camera.worldToScreen(engine::Vec3{min.x, min.y, 0.0f});
    const engine::Vec2 b = camera.worldToScreen(engine::Vec3{max.x, max.y, 0.0f});
    // Sorts the corners again, because the projection may turn an axis round and a box needs its
    // smallest corner and positive sizes.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void addPictures(const engine::Camera& camera, const engine::Entity& e, std::vector<engine::Rect>& out) {
    for (const engine::SpriteRenderer* sprite : e.getComponentsInChildren<engine::SpriteRenderer>()) {
        const engine::Bounds b = sprite->worldBounds();
        // Bounds whose minimum lies beyond their maximum hold nothing and are skipped.
        if (b.min.x <= b.max.x && b.min.y <= b.max.y) out.push_back(onScreen(camera, b.min, b.max));
    }
}

}  // namespace

std::vector<engine::Rect> TutorialCardPlacement::thingsToKeepInSight() {
    std::vector<engine::Rect> out;
    const engine::Camera* camera = engine::Camera::main();
    // An empty list means nothing is covered, so place leaves the card at the top.
    if (!camera || !GameManager::hasInstance()) return out;
    const LevelManager* level = GameManager::Instance().currentLevelManager.get();
    const PhaseManager* phase = level ? level->currentPhaseManager.get() : nullptr;
    if (!phase) return out;
    // Takes the checkpoints found in the whole world, not just one belonging to the current phase.
    for (const CheckpointManager* checkpoint : engine::World::current().findObjectsOfType<CheckpointManager>())
        addPictures(*camera, checkpoint->entity(), out);
    if (const RopeBridge* rope = phase->rope.get()) {
        if (const engine::Collider2D* hook = rope->hookCollider.get()) addPictures(*camera, hook->entity(), out);
        if (const engine::Entity* start = rope->StartPoint.get()) {
            const engine::Vec2 p = start->position().xy();
            constexpr float kReach = 0.4f;  // world units around the start the player looks at
            out.push_back(onScreen(*camera, {p.x - kReach, p.y - kReach}, {p.x + kReach, p.y + kReach}));
        }
    }
    return out;
}

engine::Rect TutorialCardPlacement::boxAt(bool bottom) {
    // Worked out on the canvas's root rect directly: the card's parents fill the canvas and only
    // fold and slide it, which must not change where it would sit.
    engine::RectTransform* rt = getComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::UiLayout::canvasOf(entity());
    // An empty box overlaps nothing and so counts as covering no area.
    if (!rt || !canvas) return {};
    const bool was = atBottom_;
    moveTo(bottom);
    const engine::UiPlacement root = engine::UiLayout::root(*canvas, engine::UiLayout::outputSize());
    const engine::UiRect r = rt->rectIn(root.rect);
    // Undoes the trial move. The position is worked out afresh from the flag and margins, so an
    // offset set elsewhere is not kept.
    moveTo(was);
    const engine::Vec2 a = root.toPixels.apply(r.min), b = root.toPixels.apply(r.max);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void TutorialCardPlacement::moveTo(bool bottom) {
    atBottom_ = bottom;
    engine::RectTransform* rt = getComponent<engine::RectTransform>();
    if (!rt) return;
    const engine::Vec2 anchor{0.5f, bottom ? 0.0f : 1.0f};
    // Anchor and pivot share one edge, so the margin is the gap between that edge and the card's
    // own: -110 at the top puts the card 110 units below it.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = {0.0f, bottom ? bottomMargin : -topMargin};
}

void TutorialCardPlacement::place() {
    const std::vector<engine::Rect> keep = thingsToKeepInSight();
    const auto covered = [&](bool bottom) {
        const engine::Rect box = boxAt(bottom);
        float area = 0.0f;
        // Areas are summed box by box, so a spot where two boxes overlap counts twice.
        for (const engine::Rect& r : keep) area += overlapArea(box, r);
        return area;
    };
    // The top is the card's place; the bottom only while the top would hide something there.
    const float top = covered(false);
    if (top <= 0.0f) {
        moveTo(false);
        return;
    }
    // A tie stays at the top: 300 against 300 does not move the card, while 120 at the bottom
    // against 300 does.
    moveTo(covered(true) < top);
}
