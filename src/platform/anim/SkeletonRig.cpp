/*
 * Turns animation clips into writes on the parts below an entity. bind() must run first: it merges
 * the tracks of a whole set into one list of channels, and the poses and bindings used elsewhere
 * are indexed by position in that list. From there a frame takes one of two paths: whole poses
 * through sample(), blend() and apply(), or the shorter way through bindClip(), applyKeyed() and
 * applyFade(), which touches just the channels that need it. Both start from the rest value and
 * lay the keyed components over it.
 */
#include "platform/anim/SkeletonRig.h"

#include <algorithm>

namespace engine {

namespace {
std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A track's own components of a value sampled for it, over what `to` holds.
void takeKeyed(const AnimValue& sampled, int components, AnimValue& to) {
    // Slots from `components` on keep what `to` held: with components 2, x and y are taken and z
    // stays at, say, its rest value.
    for (std::size_t c = 0; c < to.size() && static_cast<int>(c) < components; ++c) to[c] = sampled[c];
}
}  // namespace

void SkeletonRig::bind(Entity& root, const AnimationSet& set, std::vector<std::string>& problems) {
    // Channel indices start over here, so poses and bindings made before a new bind() no longer
    // match and have to be made again.
    channels_.clear();
    trackChannels_.clear();
    for (const auto& [name, clip] : set.clips()) {
        ClipTracks& tracks = trackChannels_[name];
        std::vector<int>& indices = tracks.channels;
        std::vector<std::string> reported;  // one line per missing part and animation
        for (const AnimationClip::Track& track : clip->tracks) {
            std::string problem;
            const int channel = channelFor(root, track, problem);
            // The search runs before the push_back, otherwise every track would find itself.
            // Left-out tracks are all -1 and must not count as sharing a channel.
            if (channel >= 0 && std::find(indices.begin(), indices.end(), channel) != indices.end()) tracks.shared = true;
            // Pushed even when it is -1, so that position t in this list stays track t of the
            // clip.
            indices.push_back(channel);
            if (problem.empty() || std::find(reported.begin(), reported.end(), problem) != reported.end()) continue;
            reported.push_back(problem);
            problems.push_back("animation " + inQuotes(name) + ": " + problem);
        }
    }
    // Whatever the parts hold at this moment becomes the rest pose, so bind while they stand at
    // rest, not partway through an animation.
    for (Channel& channel : channels_) channel.rest = read(channel);
}

int SkeletonRig::channelFor(Entity& root, const AnimationClip::Track& track, std::string& problem) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.part == track.part && c.property == track.property) {
            // Channels are shared across the set, so the widest track decides. If one clip keys x
            // and y of a position and another x, y and z, the channel has 3 components, and the
            // first clip then writes the rest z rather than leaving the other clip's z behind.
            c.components = std::max(c.components, track.components);
            return static_cast<int>(i);
        }
    }
    Entity* part = root.findChild(track.part);
    if (!part) {
        problem = "no part " + inQuotes(track.part);
        return -1;
    }
    Channel channel{track.part, track.property, Ref<Entity>(part), {}, track.components, {}};
    if (track.property == AnimationClip::Property::Color) {
        channel.renderer = part->getComponent<Renderer>();
        // Returning before the push_back leaves no channel behind, so the next track on this part
        // and property fails the same way; bind() drops the repeated message within one animation.
        if (!channel.renderer) {
            problem = "part " + inQuotes(track.part) + " has no Renderer to colour";
            return -1;
        }
    }
    channels_.push_back(std::move(channel));
    return static_cast<int>(channels_.size() - 1);
}

void SkeletonRig::sample(const AnimationClip& clip, double time, Pose& out) const {
    out.resize(channels_.size());
    for (std::size_t i = 0; i < channels_.size(); ++i) out[i] = channels_[i].rest;
    const auto it = trackChannels_.find(clip.name);
    if (it == trackChannels_.end()) return;
    const std::vector<int>& indices = it->second.channels;
    // The clip passed in is matched by name only, so the shorter count keeps both lists in range
    // if its track count differs from the one bound.
    const std::size_t n = std::min(clip.tracks.size(), indices.size());
    if (n == 0) return;
    const AnimValue* sampled = clip.valuesAt(time);
    // Tracks are laid over one another in order. When two share a channel, one keying 3 components
    // and a later one 2, the result has x and y of the later and z of the earlier.
    for (std::size_t t = 0; t < n; ++t)
        if (indices[t] >= 0)
            takeKeyed(sampled[t], clip.tracks[t].components, out[static_cast<std::size_t>(indices[t])]);
}

bool SkeletonRig::bindClip(const AnimationClip& clip, std::vector<Binding>& out) const {
    out.clear();
    const auto it = trackChannels_.find(clip.name);
    // An animation unknown to bind() gives no bindings and still counts as playable this way:
    // there is nothing to write.
    if (it == trackChannels_.end()) return true;
    const std::vector<int>& channel = it->second.channels;
    const std::size_t n = std::min(clip.tracks.size(), channel.size());
    for (std::size_t t = 0; t < n; ++t) {
        if (channel[t] < 0) continue;
        const Channel& c = channels_[static_cast<std::size_t>(channel[t])];
        out.push_back({c.entity, c.renderer, c.rest, static_cast<std::uint32_t>(t), channel[t], c.property,
                       clip.tracks[t].components, c.components});
    }
    // Each binding builds its value from rest on its own, so with two on one channel the later
    // write would put rest values over components only the earlier one keys. Such a clip has to go
    // through sample().
    return !it->second.shared;
}

namespace {
// A binding's value: its track's components as sampled, the rest of the channel at rest.
AnimValue valueOf(const SkeletonRig::Binding& b, const AnimValue* sampled) {
    AnimValue value = b.rest;
    takeKeyed(sampled[b.track], b.keyed, value);
    return value;
}
}  // namespace

void SkeletonRig::applyKeyed(const AnimationClip& clip, const std::vector<Binding>& bindings, double time) {
    if (bindings.empty()) return;
    const AnimValue* sampled = clip.valuesAt(time);
    for (const Binding& b : bindings) write(b.property, b.components, b.entity.get(), b.renderer.get(), valueOf(b, sampled));
}

void SkeletonRig::applyFade(const AnimationClip& clip, const std::vector<Binding>& bindings, double time,
                            const Pose& from, const std::vector<int>& live, float weight, Pose& target) const {
    target.resize(channels_.size());
    if (!bindings.empty()) {
        const AnimValue* sampled = clip.valuesAt(time);
        // Only bound channels are replaced. The others must still hold the rest pose from
        // restPose(), since the loop below fades towards them.
        for (const Binding& b : bindings) target[static_cast<std::size_t>(b.channel)] = valueOf(b, sampled);
    }
    // The arithmetic of blend(), on the channels that move.
    for (const int index : live) {
        const auto i = static_cast<std::size_t>(index);
        // A channel that `from` is too short to cover starts at its target, so the difference is 0
        // and it takes the target value at once.
        const AnimValue& a = i < from.size() ? from[i] : target[i];
        AnimValue value;
        // From 2 to a target of 6 at weight 0.25 gives 2 + 4 * 0.25 = 3. The weight is not
        // clamped.
        for (std::size_t c = 0; c < value.size(); ++c) value[c] = a[c] + (target[i][c] - a[c]) * weight;
        write(channels_[i], value);
    }
}

void SkeletonRig::fadeChannels(const std::vector<Binding>& bindings, const Pose& from, std::vector<int>& live) const {
    live.clear();
    std::vector<bool> keyed(channels_.size(), false);
    for (const Binding& b : bindings) keyed[static_cast<std::size_t>(b.channel)] = true;
    // The size test has to come before from[i] is read. The comparison is exact and covers all
    // components, so any difference from rest makes a channel live.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (keyed[i] || i >= from.size() || from[i] != channels_[i].rest) live.push_back(static_cast<int>(i));
}

void SkeletonRig::restPose(Pose& out) const {
    out.resize(channels_.size());
    for (std::size_t i = 0; i < channels_.size(); ++i) out[i] = channels_[i].rest;
}

void SkeletonRig::capture(Pose& out) const {
    out.resize(channels_.size());
    for (std::size_t i = 0; i < channels_.size(); ++i) out[i] = read(channels_[i]);
}

void SkeletonRig::apply(const Pose& pose) const {
    for (std::size_t i = 0; i < channels_.size() && i < pose.size(); ++i) write(channels_[i], pose[i]);
}

void SkeletonRig::blend(const Pose& from, const Pose& to, float weight, Pose& out) {
    out.resize(to.size());
    for (std::size_t i = 0; i < to.size(); ++i) {
        const AnimValue& a = i < from.size() ? from[i] : to[i];
        // Each component is read before it is overwritten, so `out` may be the same pose as `to`.
        for (std::size_t c = 0; c < out[i].size(); ++c) out[i][c] = a[c] + (to[i][c] - a[c]) * weight;
    }
}

AnimValue SkeletonRig::read(const Channel& channel) {
    const Entity* e = channel.entity.get();
    // A destroyed part reads as its rest value, so capture() still fills its slot and
    // fadeChannels() does not list it unless the animation keys it.
    if (!e) return channel.rest;
    switch (channel.property) {
        case AnimationClip::Property::Position: {
            const Vec3 p = e->localPosition();
            // Slots a property does not use are always 0, so comparing a captured value with the
            // rest value sees only real differences. z is read even for a 2D channel.
            return {p.x, p.y, p.z, 0.0f};
        }
        case AnimationClip::Property::Rotation:
            return {e->localRotation(), 0.0f, 0.0f, 0.0f};
        case AnimationClip::Property::Scale: {
            const Vec3 s = e->localScale();
            return {s.x, s.y, s.z, 0.0f};
        }
        case AnimationClip::Property::Color: {
            const Renderer* r = channel.renderer.get();
            if (!r) return channel.rest;
            return {r->color.r, r->color.g, r->color.b, r->color.a};
        }
    }
    return channel.rest;
}

// Unchanged values are not written again: a part at rest keeps its transform version, so a
// collider on it is not taken for one that game code moved.
void SkeletonRig::write(const Channel& channel, const AnimValue& v) {
    write(channel.property, channel.components, channel.entity.get(), channel.renderer.get(), v);
}

void SkeletonRig::write(AnimationClip::Property property, int components, Entity* e, Renderer* renderer,
                        const AnimValue& v) {
    if (!e) return;  // the part was destroyed: nothing to drive
    switch (property) {
        case AnimationClip::Property::Position: {
            // A 2D channel leaves z to whoever else sets it.
            const Vec3 now = e->localPosition();
            // With components 2, v[2] is ignored and the current z is written back, so a z set by
            // other code between frames survives.
            const Vec3 next{v[0], v[1], components >= 3 ? v[2] : now.z};
            if (next != now) e->setLocalPosition(next);
            break;
        }
        case AnimationClip::Property::Rotation:
            if (e->localRotation() != v[0]) e->setLocalRotation(v[0]);
            break;
        case AnimationClip::Property::Scale: {
            const Vec3 now = e->localScale();
            const Vec3 next{v[0], v[1], components >= 3 ? v[2] : now.z};
            if (next != now) e->setLocalScale(next);
            break;
        }
        case AnimationClip::Property::Color:
            // `components` plays no part here: all four values are written, and those a track does
            // not key arrive holding the rest colour.
            if (renderer) renderer->color = {v[0], v[1], v[2], v[3]};
            break;
    }
}

}  // namespace engine
