#include "platform/anim/SkeletonRig.h"

#include <algorithm>

namespace engine {

namespace {
std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

void SkeletonRig::bind(Entity& root, const AnimationSet& set, std::vector<std::string>& problems) {
    channels_.clear();
    trackChannels_.clear();
    for (const auto& [name, clip] : set.clips()) {
        ClipTracks& tracks = trackChannels_[name];
        std::vector<int>& indices = tracks.channels;
        std::vector<std::string> reported;  // one line per missing part and animation
        for (const AnimationClip::Track& track : clip->tracks) {
            std::string problem;
            const int channel = channelFor(root, track, problem);
            if (channel >= 0 && std::find(indices.begin(), indices.end(), channel) != indices.end()) tracks.shared = true;
            indices.push_back(channel);
            if (problem.empty() || std::find(reported.begin(), reported.end(), problem) != reported.end()) continue;
            reported.push_back(problem);
            problems.push_back("animation " + inQuotes(name) + ": " + problem);
        }
    }
    for (Channel& channel : channels_) channel.rest = read(channel);
}

int SkeletonRig::channelFor(Entity& root, const AnimationClip::Track& track, std::string& problem) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.part == track.part && c.property == track.property) {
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
    for (std::size_t t = 0; t < clip.tracks.size() && t < indices.size(); ++t)
        if (indices[t] >= 0) clip.tracks[t].sample(time, out[static_cast<std::size_t>(indices[t])]);
}

const SkeletonRig::ClipTracks* SkeletonRig::tracksOf(std::string_view clipName) const {
    const auto it = trackChannels_.find(clipName);
    return it == trackChannels_.end() ? nullptr : &it->second;
}

void SkeletonRig::applyKeyed(const AnimationClip& clip, const ClipTracks& tracks, double time,
                             std::vector<std::size_t>& cursors, Pose& scratch) const {
    const std::vector<int>& channel = tracks.channels;
    const std::size_t n = std::min(clip.tracks.size(), channel.size());
    if (cursors.size() < n) cursors.resize(n, 0);
    if (!tracks.shared) {
        // One track per channel: each is sampled over its rest values and written at once.
        for (std::size_t t = 0; t < n; ++t) {
            if (channel[t] < 0) continue;
            const Channel& c = channels_[static_cast<std::size_t>(channel[t])];
            AnimValue value = c.rest;
            clip.tracks[t].sample(time, cursors[t], value);
            write(c, value);
        }
        return;
    }
    // Tracks sharing a channel build its value together before it is written.
    scratch.resize(channels_.size());
    for (std::size_t t = 0; t < n; ++t)
        if (channel[t] >= 0) scratch[static_cast<std::size_t>(channel[t])] = channels_[static_cast<std::size_t>(channel[t])].rest;
    for (std::size_t t = 0; t < n; ++t)
        if (channel[t] >= 0) clip.tracks[t].sample(time, cursors[t], scratch[static_cast<std::size_t>(channel[t])]);
    for (std::size_t t = 0; t < n; ++t)
        if (channel[t] >= 0) write(channels_[static_cast<std::size_t>(channel[t])], scratch[static_cast<std::size_t>(channel[t])]);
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
        for (std::size_t c = 0; c < out[i].size(); ++c) out[i][c] = a[c] + (to[i][c] - a[c]) * weight;
    }
}

AnimValue SkeletonRig::read(const Channel& channel) {
    const Entity* e = channel.entity.get();
    if (!e) return channel.rest;
    switch (channel.property) {
        case AnimationClip::Property::Position: {
            const Vec3 p = e->localPosition();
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
    Entity* e = channel.entity.get();
    if (!e) return;  // the part was destroyed: nothing to drive
    switch (channel.property) {
        case AnimationClip::Property::Position: {
            // A 2D channel leaves z to whoever else sets it.
            const Vec3 now = e->localPosition();
            const Vec3 next{v[0], v[1], channel.components >= 3 ? v[2] : now.z};
            if (next != now) e->setLocalPosition(next);
            break;
        }
        case AnimationClip::Property::Rotation:
            if (e->localRotation() != v[0]) e->setLocalRotation(v[0]);
            break;
        case AnimationClip::Property::Scale: {
            const Vec3 now = e->localScale();
            const Vec3 next{v[0], v[1], channel.components >= 3 ? v[2] : now.z};
            if (next != now) e->setLocalScale(next);
            break;
        }
        case AnimationClip::Property::Color:
            if (Renderer* r = channel.renderer.get()) r->color = {v[0], v[1], v[2], v[3]};
            break;
    }
}

}  // namespace engine
