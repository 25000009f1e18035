/*
 * Turns the JSON of an animations field into shared, immutable clips. The readers that return a
 * string give an empty one for success or the first problem met, and their callers put the place
 * in front, so a message grows outward from the key to the animation's name. A clip's duration is
 * read before its tracks and events, whose times are checked against it. AnimationSet::parse
 * builds a local set and hands it over only when the whole object was good. The field codec adds a
 * store per load, so a second read of the same JSON node copies the finished set.
 */
#include "platform/anim/AnimationSet.h"

#include <fmt/format.h>
#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/JsonNumber.h"
#include "platform/engine/LoadContext.h"

namespace engine {

namespace {

using nlohmann::json;
using Property = AnimationClip::Property;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An empty problem means success and must stay empty: a prefix on it would turn success into an
// error.
std::string withPrefix(const std::string& prefix, const std::string& problem) {
    return problem.empty() ? problem : prefix + ": " + problem;
}

// Catches misspelt fields ("lop": true) that would otherwise be silently ignored.
std::string checkFields(const json& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        // The allowed names are joined only once a field has failed, giving for example: unknown
        // field "lop" (known: duration, loop, tracks, events).
        std::string names;
        for (std::string_view k : known) names += (names.empty() ? "" : ", ") + std::string(k);
        return "unknown field " + inQuotes(key) + " (known: " + names + ")";
    }
    return {};
}

// A list of `least` to `most` numbers.
bool readNumbers(const json& j, std::size_t least, std::size_t most, AnimValue& out, int& count) {
    // The size is checked before the loop because it indexes out, which has four slots; most must
    // not be above 4.
    if (!j.is_array() || j.size() < least || j.size() > most) return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        // A bad element leaves the earlier ones written in out and count unset, so neither may be
        // used after false.
        if (!jsonToFloat(j[i], out[i])) return false;
    }
    count = static_cast<int>(j.size());
    return true;
}

std::string readPosition(const json& j, AnimValue& out, int& count) {
    if (!readNumbers(j, 2, 3, out, count)) return "expected a position [x, y] or [x, y, z]";
    return {};
}

std::string readRotation(const json& j, AnimValue& out, int& count) {
    if (!jsonToFloat(j, out[0])) return "expected an angle in degrees";
    count = 1;
    return {};
}

// A bare 1.5 becomes 1.5, 1.5 with a count of 2, so it can share a track with [sx, sy] keys but
// not with [sx, sy, sz] keys.
std::string readScale(const json& j, AnimValue& out, int& count) {
    if (j.is_number()) {  // uniform in the plane
        if (!jsonToFloat(j, out[0])) return "expected a finite scale";
        out[1] = out[0];
        count = 2;
        return {};
    }
    if (!readNumbers(j, 2, 3, out, count)) return "expected a scale s, [sx, sy] or [sx, sy, sz]";
    return {};
}

// Four numbers come out whichever way the colour was written, so the keys of one track may mix
// notations and still pass the count check in readKeys.
std::string readColor(const json& j, AnimValue& out, int& count) {
    LoadContext scratch{""};
    Color c;
    if (std::string problem = FieldCodec<Color>::read(j, c, scratch); !problem.empty()) return problem;
    out = {c.r, c.g, c.b, c.a};
    count = 4;
    return {};
}

std::string readValue(const json& j, Property property, AnimValue& out, int& count) {
    switch (property) {
        case Property::Position:
            return readPosition(j, out, count);
        case Property::Rotation:
            return readRotation(j, out, count);
        case Property::Scale:
            return readScale(j, out, count);
        case Property::Color:
            return readColor(j, out, count);
    }
    // The switch returns for all four enumerators; this line is reached only by a value outside
    // the enum.
    return "unknown property";
}

// Seconds as an author wrote them ("0.4", not 0.4000000059604645).
std::string seconds(float value) { return fmt::format("{}", value); }

// Both ends are allowed: with a duration of 0.4, times 0 and 0.4 pass and 0.5 is refused. The
// duration must already be read.
std::string readTime(const json& j, float duration, float& out) {
    if (!jsonToFloat(j, out)) return "the time is not a finite number";
    if (out < 0.0f) return "time " + seconds(out) + " is before 0";
    if (out > duration) return "time " + seconds(out) + " is past the duration " + seconds(duration);
    return {};
}

// [time, value] or [time, value, "easing"]
std::string readKey(const json& j, Property property, float duration, AnimationClip::Key& key, int& count) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return "expected [time, value] or [time, value, \"easing\"]";
    if (std::string problem = readTime(j[0], duration, key.time); !problem.empty()) return problem;
    if (std::string problem = readValue(j[1], property, key.value, count); !problem.empty()) return problem;
    if (j.size() == 3) {
        // get<std::string> throws on any other JSON type, so the type is tested first. With only
        // two elements key.ease keeps its Linear default.
        if (!j[2].is_string()) return "the easing is a name";
        if (!Easing::find(j[2].get<std::string>(), key.ease))
            return "unknown easing " + inQuotes(j[2].get<std::string>()) + " (known: " + Easing::allNames() + ")";
    }
    return {};
}

// An empty list is accepted and leaves the track without keys, for which Track::sample returns
// false.
std::string readKeys(const json& list, float duration, AnimationClip::Track& track) {
    if (!list.is_array()) return "\"keys\" is a list";
    for (std::size_t i = 0; i < list.size(); ++i) {
        AnimationClip::Key key;
        int count = 0;
        const std::string where = "key " + std::to_string(i);
        if (std::string problem = readKey(list[i], track.property, duration, key, count); !problem.empty())
            return withPrefix(where, problem);
        // The first key fixes the track's number count. A segment is interpolated with one count
        // for both of its ends, so [x, y] after [x, y, z] is refused.
        if (i == 0) track.components = count;
        if (count != track.components)
            return where + ": " + std::to_string(count) + " numbers where the first key has " +
                   std::to_string(track.components);
        // Equal times pass, but a step back does not: Track::sample finds its segment by binary
        // search, which needs ordered keys.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            return where + ": time " + seconds(key.time) + " comes before the previous key's";
        track.keys.push_back(key);
    }
    return {};
}

// The property has to be known before the keys are read, since it decides which form their values
// take.
std::string readTrackHead(const json& j, AnimationClip::Track& track) {
    if (!j.is_object()) return "expected {\"part\", \"property\", \"keys\"}";
    if (std::string problem = checkFields(j, {"part", "property", "keys"}); !problem.empty()) return problem;
    const auto part = j.find("part");
    if (part == j.end() || !part->is_string()) return "\"part\" is a child path";
    track.part = part->get<std::string>();
    const auto property = j.find("property");
    if (property == j.end() || !property->is_string() ||
        !AnimationClip::findProperty(property->get<std::string>(), track.property))
        return "\"property\" is one of position, rotation, scale, color";
    // readTracks indexes the const object with "keys" afterwards, and operator[] on a const json
    // must not be given a missing key.
    if (!j.contains("keys")) return "\"keys\" is missing";
    return {};
}

// "track 1 (Arm rotation)": the part and property make a long list of tracks searchable.
std::string trackLabel(std::size_t index, const AnimationClip::Track& track) {
    // An empty part would leave a gap in the label, so the entity itself shows as "track 0 (own
    // position)".
    const std::string part = track.part.empty() ? std::string("own") : track.part;
    return "track " + std::to_string(index) + " (" + part + " " +
           std::string(AnimationClip::propertyName(track.property)) + ")";
}

// A failure in the head is labelled by index alone, because the part and property may not have
// been read; later failures use the full label.
std::string readTracks(const json& list, float duration, std::vector<AnimationClip::Track>& out) {
    if (!list.is_array()) return "\"tracks\" is a list";
    for (std::size_t i = 0; i < list.size(); ++i) {
        AnimationClip::Track track;
        if (std::string problem = readTrackHead(list[i], track); !problem.empty())
            return withPrefix("track " + std::to_string(i), problem);
        if (std::string problem = readKeys(list[i]["keys"], duration, track); !problem.empty())
            return withPrefix(trackLabel(i, track), problem);
        // With one track for each part and property, no two tracks of a clip compete to write the
        // same value.
        for (const AnimationClip::Track& other : out)
            if (other.part == track.part && other.property == track.property)
                return trackLabel(i, track) + ": a second track of the same part and property";
        out.push_back(std::move(track));
    }
    return {};
}

std::string readEvent(const json& j, float duration, AnimationClip::EventKey& out) {
    if (!j.is_object()) return "expected {\"time\", \"name\"}";
    if (std::string problem = checkFields(j, {"time", "name"}); !problem.empty()) return problem;
    // As with "keys", presence is tested before the const object is indexed.
    if (!j.contains("time")) return "\"time\" is missing";
    if (std::string problem = readTime(j["time"], duration, out.time); !problem.empty()) return problem;
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return "\"name\" is a text";
    out.name = name->get<std::string>();
    return {};
}

// Unlike keys, events may be written in any order. Sorting waits until all are read, so the index
// in a message is the authored one.
std::string readEvents(const json& list, float duration, std::vector<AnimationClip::EventKey>& out) {
    if (!list.is_array()) return "\"events\" is a list";
    for (std::size_t i = 0; i < list.size(); ++i) {
        AnimationClip::EventKey e;
        if (std::string problem = readEvent(list[i], duration, e); !problem.empty())
            return withPrefix("event " + std::to_string(i), problem);
        out.push_back(std::move(e));
    }
    // Raised in time order, authored order among equal times.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return {};
}

std::string readClipHead(const json& j, AnimationClip& clip) {
    if (!j.is_object()) return "expected {\"duration\", \"loop\", \"tracks\", \"events\"}";
    if (std::string problem = checkFields(j, {"duration", "loop", "tracks", "events"}); !problem.empty())
        return problem;
    const auto duration = j.find("duration");
    if (duration == j.end() || !jsonToFloat(*duration, clip.duration)) return "\"duration\" is a number of seconds";
    // The negated comparison would refuse NaN as well. A cycle of zero length would use up no time
    // in SkeletonAnimation::stepClock.
    if (!(clip.duration > 0.0f)) return "\"duration\" must be above 0";
    if (const auto loop = j.find("loop"); loop != j.end()) {
        if (!loop->is_boolean()) return "\"loop\" is true or false";
        clip.loop = loop->get<bool>();
    }
    return {};
}

// Tracks and events are both optional; a clip with neither still has a length, so it can be played
// and completes.
std::string readClip(const json& j, AnimationClip& clip) {
    if (std::string problem = readClipHead(j, clip); !problem.empty()) return problem;
    if (const auto tracks = j.find("tracks"); tracks != j.end())
        if (std::string problem = readTracks(*tracks, clip.duration, clip.tracks); !problem.empty()) return problem;
    if (const auto events = j.find("events"); events != j.end())
        if (std::string problem = readEvents(*events, clip.duration, clip.events); !problem.empty()) return problem;
    return {};
}

}  // namespace

std::string AnimationSet::parse(const json& j, AnimationSet& out) {
    if (!j.is_object()) return "expected {\"AnimationName\": {...}, ...}";
    AnimationSet set;
    for (const auto& [name, body] : j.items()) {
        if (name.empty()) return "an animation needs a name";
        AnimationClip clip;
        clip.name = name;
        if (std::string problem = readClip(body, clip); !problem.empty())
            return withPrefix("animation " + inQuotes(name), problem);
        set.add(std::move(clip));
    }
    // The move below replaces the whole object, so the source already set on out is carried over
    // first.
    set.source_ = out.source_;
    out = std::move(set);
    return {};
}

// The map's transparent comparison takes the string_view without building a string. The returned
// pointer keeps the clip alive even if the set is replaced meanwhile; an unknown name gives null.
std::shared_ptr<const AnimationClip> AnimationSet::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void AnimationSet::add(AnimationClip clip) {
    // The name is copied out first because the clip that holds it is moved from in the next
    // statement. A clip already under that name is replaced here, while holders of the old pointer
    // keep theirs.
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const AnimationClip>(std::move(clip));
}

// The instances of a template share the animations read from it (its clips, and with them what
// each clip keeps of its values per time), instead of reading them again for each instance.
std::string FieldCodec<AnimationSet>::read(JsonView view, AnimationSet& out, LoadContext& ctx) {
    // Only the address matters: together with the node's address it forms the key, so this codec
    // finds just what it stored itself.
    static const char kReader = 0;
    const nlohmann::json& j = view.json();
    ReadOnce* const once = ctx.readOnce();
    if (once) {
        // The cast is unchecked. It holds because the only value kept under this key is the
        // AnimationSet stored below.
        if (const auto kept = std::static_pointer_cast<const AnimationSet>(once->find(&j, &kReader))) {
            out = *kept;
            return {};
        }
    }
    // A failed read is not kept, so the next read of the same node parses again and reports the
    // problem again.
    if (std::string problem = AnimationSet::parse(j, out); !problem.empty()) return problem;
    // Set before the set is kept, so that later copies carry the file name too.
    out.setSource(ctx.file());
    if (once) once->keep(&j, &kReader, std::make_shared<const AnimationSet>(out));
    return {};
}

}  // namespace engine
