#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/Reflect.h"

namespace engine {

// The named animations of one SkeletonAnimation, as read from its "animations" field. Clips are
// shared and immutable, so copies are cheap.
class AnimationSet final {
public:
    using Clips = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

    // Reads {"Name": {animation}, ...} (format in SkeletonAnimation.h). Returns "" or the first
    // problem, naming the animation, the track and the key ("animation \"Attack\": track 1
    // (Arm rotation): key 2: time 0.9 is past the duration 0.4"); out is untouched then.
    static std::string parse(const nlohmann::json& j, AnimationSet& out);

    std::shared_ptr<const AnimationClip> find(std::string_view name) const;
    bool contains(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    const Clips& clips() const { return clips_; }
    bool empty() const { return clips_.empty(); }

    void add(AnimationClip clip);

    // The file the set was read from, so problems found later (a missing part) can name it.
    const std::string& source() const { return source_; }
    void setSource(std::string source) { source_ = std::move(source); }

private:
    Clips clips_;
    std::string source_;
};

template <>
struct FieldCodec<AnimationSet> {
    static std::string read(JsonView j, AnimationSet& out, LoadContext& ctx);
};

}  // namespace engine
