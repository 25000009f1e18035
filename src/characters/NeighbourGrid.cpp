#include "characters/NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "characters/Character.h"

namespace {

// A cell about as wide as a character: a query in a melee looks at a few cells of a few each.
constexpr float kCellSize = 1.0f;
// Free cells kept around the characters when the window is laid out, so that a battle walking
// about stays inside it.
constexpr float kWindowMargin = 8.0f;
// The window never holds more cells than this; a wider spread gets wider cells.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 16;
// Positions farther out than this are filed outside the window (and scanned by every query).
constexpr float kFieldLimit = 1.0e6f;
// Cell numbers are clamped here: far beyond any window, and safe to convert.
constexpr float kCellClamp = 1.0e12f;

bool finite(engine::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

NeighbourGrid::NeighbourGrid(const CharacterList& list) : list_(list) {}

NeighbourGrid::~NeighbourGrid() { detachWatchers(); }

void NeighbourGrid::detachWatchers() {
    for (Entry& e : entries_)
        if (e.character && e.entity->transformWatcher() == this) e.entity->setTransformWatcher(nullptr);
}

void NeighbourGrid::transformDirty(const engine::Entity& entity, std::size_t tag) {
    if (tag >= entries_.size()) return;
    Entry& e = entries_[tag];
    if (e.entity != &entity || e.dirty) return;
    e.dirty = true;
    dirty_.push_back(static_cast<int>(tag));
}

std::int64_t NeighbourGrid::cellX(float x) const {
    const float u = std::clamp((x - originX_) / cellSize_, -kCellClamp, kCellClamp);
    return static_cast<std::int64_t>(std::floor(u));
}

std::int64_t NeighbourGrid::cellY(float y) const {
    const float u = std::clamp((y - originY_) / cellSize_, -kCellClamp, kCellClamp);
    return static_cast<std::int64_t>(std::floor(u));
}

int NeighbourGrid::windowCell(std::int64_t cx, std::int64_t cy) const {
    if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) return outsideCell();
    return static_cast<int>(cx + cy * width_);
}

void NeighbourGrid::link(int index, int cell) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    int& head = heads_[static_cast<std::size_t>(cell)];
    e.cell = cell;
    e.prev = -1;
    e.next = head;
    if (head >= 0) entries_[static_cast<std::size_t>(head)].prev = index;
    head = index;
    if (cell == outsideCell()) {
        ++outsideCount_;
        return;
    }
    const std::int64_t x = cell % width_, y = cell / width_;
    usedX0_ = std::min(usedX0_, x);
    usedX1_ = std::max(usedX1_, x);
    usedY0_ = std::min(usedY0_, y);
    usedY1_ = std::max(usedY1_, y);
}

void NeighbourGrid::unlink(int index) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    if (e.cell == kNotFiled) return;
    if (e.prev >= 0)
        entries_[static_cast<std::size_t>(e.prev)].next = e.next;
    else
        heads_[static_cast<std::size_t>(e.cell)] = e.next;
    if (e.next >= 0) entries_[static_cast<std::size_t>(e.next)].prev = e.prev;
    if (e.cell == outsideCell()) --outsideCount_;
    e.cell = kNotFiled;
    e.prev = e.next = -1;
}

void NeighbourGrid::refile(int index) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    e.dirty = false;
    int cell = kNotFiled;
    if (e.character) {
        // Reading the position makes the cached transform fresh again, so the next move reports.
        const engine::Vec2 p = e.entity->position().xy();
        e.position = p;
        // A position that is not a number is at no distance below any radius: never an answer.
        if (finite(p)) cell = windowCell(cellX(p.x), cellY(p.y));
    }
    if (cell == e.cell) return;
    unlink(index);
    if (cell != kNotFiled) link(index, cell);
}

void NeighbourGrid::rebuild() {
    detachWatchers();
    scanAll_ = false;
    entries_.clear();
    dirty_.clear();
    entries_.resize(list_.size());
    std::vector<engine::Vec2> positions(list_.size());
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool any = false;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        Entry& e = entries_[i];
        e.character = list_[i];
        e.order = static_cast<int>(i);
        e.dirty = false;
        Character* c = e.character.get();
        if (!c) continue;
        e.entity = &c->entity();
        // Listed twice: one entity has one watcher slot, so the grid cannot follow both entries.
        if (e.entity->transformWatcher() == this) scanAll_ = true;
        e.entity->setTransformWatcher(this, i);
        const engine::Vec2 p = e.entity->position().xy();
        positions[i] = p;
        e.position = p;
        if (!finite(p) || std::abs(p.x) > kFieldLimit || std::abs(p.y) > kFieldLimit) continue;
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
        } else {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // The window: the characters' box and a margin, on a lattice of whole cells.
    cellSize_ = kCellSize;
    auto layOut = [&] {
        originX_ = std::floor((minX - kWindowMargin) / cellSize_) * cellSize_;
        originY_ = std::floor((minY - kWindowMargin) / cellSize_) * cellSize_;
        width_ = static_cast<std::int64_t>(std::floor((maxX + kWindowMargin - originX_) / cellSize_)) + 1;
        height_ = static_cast<std::int64_t>(std::floor((maxY + kWindowMargin - originY_) / cellSize_)) + 1;
    };
    layOut();
    while (width_ * height_ > kMaxCells) {
        cellSize_ *= 2.0f;
        layOut();
    }
    heads_.assign(static_cast<std::size_t>(width_ * height_) + 1, -1);
    outsideCount_ = 0;
    usedX0_ = usedY0_ = std::numeric_limits<std::int64_t>::max();
    usedX1_ = usedY1_ = -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        e.cell = kNotFiled;
        if (!e.character || !finite(positions[i])) continue;
        link(static_cast<int>(i), windowCell(cellX(positions[i].x), cellY(positions[i].y)));
    }
    outsideAtLayout_ = outsideCount_;
    listStale_ = false;
}

void NeighbourGrid::refresh() {
    if (listStale_ || list_.size() != entries_.size()) {
        rebuild();
        return;
    }
    // Refiling reads positions, which never moves anyone: no report comes in while this runs.
    for (int index : dirty_) refile(index);
    dirty_.clear();
    // The battle walked out of the window: lay it out again around where everyone is now. (Those
    // outside a new window too, far off the field, do not call for another one.)
    if (outsideCount_ > outsideAtLayout_ + 8 + static_cast<int>(entries_.size()) / 8) rebuild();
}

bool NeighbourGrid::inPlace(const Entry& e) {
    if (list_[static_cast<std::size_t>(e.order)] == e.character) return true;
    reordered_ = true;
    return false;
}

Character* NeighbourGrid::firstWithin(engine::Vec2 from, float radius, const Character* self) {
    refresh();
    reordered_ = false;
    Character* found = firstWithinFiled(from, radius, self);
    if (!reordered_) return found;
    rebuild();
    return firstWithinFiled(from, radius, self);
}

Character* NeighbourGrid::nearest(engine::Vec2 from, float radius) {
    refresh();
    reordered_ = false;
    Character* found = nearestFiled(from, radius);
    if (!reordered_) return found;
    rebuild();
    return nearestFiled(from, radius);
}

Character* NeighbourGrid::firstWithinFiled(engine::Vec2 from, float radius, const Character* self) {
    if (scanAll_) {
        for (const engine::Ref<Character>& ref : list_) {
            Character* c = ref.get();
            if (c && c != self && engine::Vec2::distance(from, c->entity().position().xy()) < radius) return c;
        }
        return nullptr;
    }
    if (!finite(from) || !(radius > 0.0f)) return nullptr;
    int best = -1;
    // Filed positions are the positions now: whoever moved since was filed again by refresh().
    // Only an entry close enough can be the answer, so only those are looked at further.
    auto consider = [&](int index) {
        const Entry& e = entries_[static_cast<std::size_t>(index)];
        if (!(engine::Vec2::distance(from, e.position) < radius) || !inPlace(e)) return;
        if (best >= 0 && e.order > entries_[static_cast<std::size_t>(best)].order) return;
        Character* c = e.character.get();
        if (c && c != self) best = index;
    };
    // A small allowance for rounding, so that no cell that could hold an answer is left out.
    const float reach = std::isfinite(radius) ? radius + cellSize_ * 1e-3f + 1e-6f * (std::abs(from.x) + std::abs(from.y))
                                              : kCellClamp * cellSize_;
    const std::int64_t x0 = std::max(usedX0_, cellX(from.x - reach));
    const std::int64_t x1 = std::min(usedX1_, cellX(from.x + reach));
    const std::int64_t y0 = std::max(usedY0_, cellY(from.y - reach));
    const std::int64_t y1 = std::min(usedY1_, cellY(from.y + reach));
    for (std::int64_t y = y0; y <= y1; ++y)
        for (std::int64_t x = x0; x <= x1; ++x) forCell(static_cast<int>(x + y * width_), consider);
    forCell(outsideCell(), consider);
    return best >= 0 ? entries_[static_cast<std::size_t>(best)].character.get() : nullptr;
}

Character* NeighbourGrid::nearestFiled(engine::Vec2 from, float radius) {
    if (!finite(from)) return nullptr;
    int best = -1;
    float bestDistance = radius;
    if (scanAll_) {
        Character* found = nullptr;
        for (const engine::Ref<Character>& ref : list_) {
            Character* c = ref.get();
            if (!c) continue;
            if (const float d = engine::Vec2::distance(from, c->entity().position().xy()); d < bestDistance) {
                bestDistance = d;
                found = c;
            }
        }
        return found;
    }
    // As in firstWithinFiled: filed positions are current, and only a possible answer is checked
    // for its place in the list (a tie too: its true place may be the earlier one).
    auto consider = [&](int index) {
        const Entry& e = entries_[static_cast<std::size_t>(index)];
        const float d = engine::Vec2::distance(from, e.position);
        if (!(d <= bestDistance) || !inPlace(e) || !e.character) return;
        if (d < bestDistance || (best >= 0 && e.order < entries_[static_cast<std::size_t>(best)].order)) {
            bestDistance = d;
            best = index;
        }
    };
    forCell(outsideCell(), consider);

    // Rings of cells around the query's cell, outward, until no ring left can hold anything
    // closer than the best so far (or closer than the radius), or the window is all searched.
    const std::int64_t cx = cellX(from.x), cy = cellY(from.y);
    const float ux = std::clamp((from.x - originX_) / cellSize_, -kCellClamp, kCellClamp) - static_cast<float>(cx);
    const float uy = std::clamp((from.y - originY_) / cellSize_, -kCellClamp, kCellClamp) - static_cast<float>(cy);
    // The way from the query to the nearest side of its own cell, less an allowance for rounding.
    const float inCell = std::max(0.0f, std::min({ux, 1.0f - ux, uy, 1.0f - uy})) * cellSize_ -
                         (cellSize_ * 1e-3f + 1e-6f * (std::abs(from.x) + std::abs(from.y) + std::abs(originX_) +
                                                       std::abs(originY_)));
    // Only the box of cells that have held someone since the grid was laid out is searched
    // (nobody is filed outside it), from the first ring that reaches it.
    if (usedX1_ < 0) return best >= 0 ? entries_[static_cast<std::size_t>(best)].character.get() : nullptr;
    const std::int64_t gapX = cx < usedX0_ ? usedX0_ - cx : (cx > usedX1_ ? cx - usedX1_ : 0);
    const std::int64_t gapY = cy < usedY0_ ? usedY0_ - cy : (cy > usedY1_ ? cy - usedY1_ : 0);
    for (std::int64_t k = std::max(gapX, gapY);; ++k) {
        if (k > 0) {
            // Anything in ring k or beyond is at least this far away.
            const float bound = static_cast<float>(k - 1) * cellSize_ + inCell;
            if (bound >= radius) break;
            if (best >= 0 && bound > bestDistance) break;
        }
        const std::int64_t top = cy + k, bottom = cy - k, left = cx - k, right = cx + k;
        const std::int64_t rx0 = std::max(usedX0_, left), rx1 = std::min(usedX1_, right);
        const std::int64_t ry0 = std::max(usedY0_, bottom), ry1 = std::min(usedY1_, top);
        for (std::int64_t y = ry0; y <= ry1; ++y) {
            if (y == bottom || y == top) {
                for (std::int64_t x = rx0; x <= rx1; ++x) forCell(static_cast<int>(x + y * width_), consider);
            } else {
                if (left >= usedX0_ && left <= usedX1_) forCell(static_cast<int>(left + y * width_), consider);
                if (right >= usedX0_ && right <= usedX1_) forCell(static_cast<int>(right + y * width_), consider);
            }
        }
        if (left <= usedX0_ && bottom <= usedY0_ && right >= usedX1_ && top >= usedY1_) break;
    }
    return best >= 0 ? entries_[static_cast<std::size_t>(best)].character.get() : nullptr;
}
