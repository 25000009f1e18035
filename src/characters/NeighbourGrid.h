#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Entity.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class Character;

// The characters of one registry list filed in a uniform grid of cells, so that the neighbour
// queries of a battle look at the cells around instead of the whole list. The answers are those
// of a scan of the list in its order: distances are those of the positions when the query runs
// (every entity tells the grid when it moves, the grid files just the movers again before the
// next query), and a tie goes to the one earlier in the list. Destroyed entries are skipped like
// the scan skips them.
//
// The grid does not own the list; whoever adds, removes or replaces entries calls listChanged().
// A list whose length no longer matches is filed again too, and so is one reordered in place:
// every entry a query looks at is checked to stand where it was filed.
class NeighbourGrid final : public engine::TransformWatcher {
public:
    using CharacterList = std::vector<engine::Ref<Character>>;

    explicit NeighbourGrid(const CharacterList& list);
    ~NeighbourGrid();
    NeighbourGrid(const NeighbourGrid&) = delete;
    NeighbourGrid& operator=(const NeighbourGrid&) = delete;

    // The list gained, lost or reordered entries: file everyone again at the next query.
    void listChanged() { listStale_ = true; }

    // The entry at the smallest distance from `from` strictly below `radius`; on equal distances
    // the one earlier in the list. nullptr when there is none.
    Character* nearest(engine::Vec2 from, float radius);
    // The first entry in list order, other than `self`, closer than `radius` to `from`.
    Character* firstWithin(engine::Vec2 from, float radius, const Character* self);

    void transformDirty(const engine::Entity& entity, std::size_t tag) override;

private:
    struct Entry {
        engine::Ref<Character> character;
        engine::Entity* entity = nullptr;  // read only while character is alive
        engine::Vec2 position;             // where it was filed
        int order = 0;                     // place in the list
        int cell = kNotFiled;
        int prev = -1, next = -1;  // in the cell's chain
        bool dirty = true;
    };
    static constexpr int kNotFiled = -1;

    Character* nearestFiled(engine::Vec2 from, float radius);
    Character* firstWithinFiled(engine::Vec2 from, float radius, const Character* self);
    // Whether the entry still stands where it was filed in the list; notes it when not.
    bool inPlace(const Entry& e);
    void refresh();
    void rebuild();
    void detachWatchers();
    void refile(int index);
    void link(int index, int cell);
    void unlink(int index);
    // The cell of a point on the grid's cell lattice, which may lie outside the covered window.
    std::int64_t cellX(float x) const;
    std::int64_t cellY(float y) const;
    int windowCell(std::int64_t cx, std::int64_t cy) const;
    int outsideCell() const { return static_cast<int>(heads_.size()) - 1; }
    // Calls f(entryIndex) for every entry filed in the window cell.
    template <class F>
    void forCell(int cell, F&& f) const {
        for (int i = heads_[static_cast<std::size_t>(cell)]; i >= 0; i = entries_[static_cast<std::size_t>(i)].next) f(i);
    }

    const CharacterList& list_;
    std::vector<Entry> entries_;
    std::vector<int> dirty_;
    // One chain head per window cell, and the last one for entries filed outside the window.
    std::vector<int> heads_;
    float cellSize_ = 1.0f;
    float originX_ = 0.0f, originY_ = 0.0f;  // lower left corner of the window
    std::int64_t width_ = 0, height_ = 0;     // in cells
    int outsideCount_ = 0;
    int outsideAtLayout_ = 0;
    // The box of window cells anyone was filed in since the window was laid out (empty when
    // x1 < x0): every filed entry is inside it or outside the window.
    std::int64_t usedX0_ = 0, usedX1_ = -1, usedY0_ = 0, usedY1_ = -1;
    bool listStale_ = true;
    // The list holds one character twice: answered by scanning the list.
    bool scanAll_ = false;
    // A query met an entry the list has moved (the list was reordered in place, e.g. two entries
    // swapped): the grid is filed again and the query asked again.
    bool reordered_ = false;
};
