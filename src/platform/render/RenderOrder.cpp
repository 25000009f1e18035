#include "platform/render/RenderOrder.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/engine/Scene.h"

namespace engine {

namespace {
bool hasLeaveViewHook(const Entity& entity) {
    for (const auto& c : entity.components())
        if (c->typeInfo().leaveViewHook) return true;
    return false;
}
}  // namespace

bool RenderOrder::before(const Entry& a, const Entry& b) const {
    if (a.key != b.key) return a.key < b.key;
    if (a.root != b.root) return files_[a.root]->ordinal < files_[b.root]->ordinal;
    return a.rank < b.rank;
}

void RenderOrder::refresh(const Scene& active, const Scene& persistent) {
    // Which roots are filed as they stand: same root, same scene, same build of its tree index.
    // Roots only ever join at the end of their scene's list or leave it, so the ones kept stay
    // in the same order to each other and their filed entries stay in order when renumbered.
    ++work_.refreshes;
    seen_.assign(files_.size(), 0);  // 1: kept; 0: its entries go
    added_.clear();
    roots_.clear();
    std::size_t cursor = 0;  // in previousRoots_
    std::uint32_t ordinal = 0;
    bool changed = false;
    for (const Scene* scene : {&active, &persistent}) {
        scene->forEachRootIndex([&](const Entity& root, TreeIndex& index) {
            // Usually the next root filed; else one further on (those between have gone).
            for (std::size_t i = cursor; i < previousRoots_.size(); ++i) {
                RootFile& file = *files_[previousRoots_[i]];
                if (file.root != &root || file.scene != scene) continue;
                cursor = i + 1;
                if (file.stamp != index.stamp) {
                    if (!filedAlike(file, index.ofType(Renderer::staticType()))) break;
                    ++work_.rootsRechecked;
                    file.stamp = index.stamp;
                }
                file.ordinal = ordinal++;
                seen_[previousRoots_[i]] = 1;
                roots_.push_back(previousRoots_[i]);
                return;
            }
            changed = true;
            std::uint32_t slot;
            if (!freeSlots_.empty()) {
                slot = freeSlots_.back();
                freeSlots_.pop_back();
            } else {
                slot = static_cast<std::uint32_t>(files_.size());
                files_.emplace_back();
                seen_.push_back(0);
            }
            // A new file, or one filed again. The slot of a file being replaced is not reused in
            // this pass (it goes on the free list only after it), so its old entries are told apart.
            auto file = std::make_unique<RootFile>();
            file->root = &root;
            file->scene = scene;
            file->stamp = index.stamp;
            file->ordinal = ordinal++;
            files_[slot] = std::move(file);
            seen_[slot] = 2;  // new: filed below
            roots_.push_back(slot);
            ++work_.rootsFiled;
            fileRoot(*files_[slot], slot, index.ofType(Renderer::staticType()), added_);
        });
    }
    for (std::uint32_t slot = 0; slot < seen_.size(); ++slot)
        if (seen_[slot] == 0 && files_[slot]) changed = true;
    previousRoots_.swap(roots_);

    if (changed) {
        ++work_.merges;
        std::erase_if(entries_, [&](const Entry& e) { return seen_[e.root] == 0; });
        for (std::uint32_t slot = 0; slot < seen_.size(); ++slot) {
            if (seen_[slot] != 0 || !files_[slot]) continue;
            files_[slot].reset();
            freeSlots_.push_back(slot);
        }
        const auto less = [this](const Entry& a, const Entry& b) { return before(a, b); };
        // Kept roots keep their order to each other; should that ever not hold, file afresh.
        if (!std::is_sorted(entries_.begin(), entries_.end(), less))
            std::sort(entries_.begin(), entries_.end(), less);
        std::sort(added_.begin(), added_.end(), less);
        merged_.clear();
        merged_.reserve(entries_.size() + added_.size());
        std::merge(entries_.begin(), entries_.end(), added_.begin(), added_.end(), std::back_inserter(merged_), less);
        entries_.swap(merged_);
    }

    // A sortingOrder set since the renderer was filed: it moves to its new place.
    added_.clear();
    for (const Entry& e : entries_)
        if (e.renderer->sortingOrder != e.key) added_.push_back(e);
    if (added_.empty()) return;
    work_.renderersMoved += added_.size();
    ++work_.merges;
    std::erase_if(entries_, [](const Entry& e) { return e.renderer->sortingOrder != e.key; });
    for (Entry& e : added_) e.key = e.renderer->sortingOrder;
    const auto less = [this](const Entry& a, const Entry& b) { return before(a, b); };
    std::sort(added_.begin(), added_.end(), less);
    merged_.clear();
    merged_.reserve(entries_.size() + added_.size());
    std::merge(entries_.begin(), entries_.end(), added_.begin(), added_.end(), std::back_inserter(merged_), less);
    entries_.swap(merged_);
}

bool RenderOrder::filedAlike(const RootFile& file, const std::vector<Component*>& renderers) {
    if (renderers.size() != file.renderers.size()) return false;
    for (std::size_t i = 0; i < renderers.size(); ++i)
        if (renderers[i] != file.renderers[i]) return false;
    probe_.root = file.root;
    probe_.watchers.clear();
    probe_.renderers.clear();
    probe_.lists.clear();
    probeEntries_.clear();
    fileRoot(probe_, 0, renderers, probeEntries_);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto [first, count] = file.lists[i];
        const auto [probeFirst, probeCount] = probe_.lists[i];
        if (count != probeCount ||
            !std::equal(file.watchers.begin() + first, file.watchers.begin() + first + count,
                        probe_.watchers.begin() + probeFirst))
            return false;
    }
    return true;
}

void RenderOrder::fileRoot(RootFile& file, std::uint32_t slot, const std::vector<Component*>& renderers,
                           std::vector<Entry>& out) {
    // The followed entities of an entity: itself when it carries a leave-view hook, then those of
    // its parent. Entities without a hook share their parent's list.
    std::unordered_map<const Entity*, std::pair<std::uint32_t, std::uint32_t>> lists;
    const auto listOf = [&](const auto& self, Entity& entity) -> std::pair<std::uint32_t, std::uint32_t> {
        if (const auto it = lists.find(&entity); it != lists.end()) return it->second;
        std::pair<std::uint32_t, std::uint32_t> above{0, 0};
        if (Entity* parent = entity.parent(); parent && &entity != file.root) above = self(self, *parent);
        std::pair<std::uint32_t, std::uint32_t> list = above;
        if (hasLeaveViewHook(entity)) {
            list.first = static_cast<std::uint32_t>(file.watchers.size());
            list.second = above.second + 1;
            file.watchers.push_back(&entity);
            for (std::uint32_t i = 0; i < above.second; ++i) file.watchers.push_back(file.watchers[above.first + i]);
        }
        lists.emplace(&entity, list);
        return list;
    };
    std::uint32_t rank = 0;
    for (Component* c : renderers) {
        auto* renderer = static_cast<Renderer*>(c);
        const auto [first, count] = listOf(listOf, renderer->entity());
        file.renderers.push_back(renderer);
        file.lists.emplace_back(first, count);
        out.push_back({renderer, renderer->sortingOrder, slot, rank++, first, count,
                       count > 0 ? file.watchers[first] : nullptr});
    }
}

}  // namespace engine
