#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Entity;

// Where child paths of one file (or one template instance) are resolved: below the instance's
// root entity, or from the scene's top level.
struct RefScope {
    Entity* root = nullptr;                                    // template instance root
    const std::vector<std::unique_ptr<Entity>>* sceneRoots = nullptr;  // scene file
    Entity* resolve(const std::string& path) const;
};

// Values read from the JSON of one template, kept for its next instances: a field that is costly
// to read and immutable once read (a skeleton's animations) is read once per template, and its
// instances share it. Keyed by the JSON node read and a tag of the reader's own; it lives and
// dies with the template, whose JSON does not change.
class ReadOnce final {
public:
    std::shared_ptr<const void> find(const void* node, const void* reader) const {
        const auto it = values_.find({node, reader});
        return it == values_.end() ? nullptr : it->second;
    }
    void keep(const void* node, const void* reader, std::shared_ptr<const void> value) {
        values_[{node, reader}] = std::move(value);
    }

private:
    std::map<std::pair<const void*, const void*>, std::shared_ptr<const void>> values_;
};

// State of one load: the place being read (for error messages), the errors found, and the
// entity references to resolve once the whole tree exists.
class LoadContext final {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    // "file: entity 'Level/Phase 1': Timer.timeLeft: expected a number"
    void error(const std::string& problem);
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

    const std::string& file() const { return file_; }
    void setFile(std::string file) { file_ = std::move(file); }
    void setEntityPath(std::string path) { entityPath_ = std::move(path); }
    const std::string& entityPath() const { return entityPath_; }
    void setField(std::string component, std::string field) {
        component_ = std::move(component);
        field_ = std::move(field);
    }
    std::shared_ptr<RefScope> scope() const { return scope_; }
    void setScope(std::shared_ptr<RefScope> scope) { scope_ = std::move(scope); }
    // The store of the template whose JSON is being read; nullptr in a scene file.
    ReadOnce* readOnce() const { return readOnce_; }
    void setReadOnce(ReadOnce* store) { readOnce_ = store; }

    // Registers a reference to resolve later. `assign` gets the entity found at `path` (nullptr
    // when there is none) and returns what was wrong, or "". A later request for the same field
    // replaces an earlier one, so an instance's override wins over its template's value.
    void deferRef(const void* field, std::string path, std::function<std::string(Entity*)> assign);
    // Forgets a pending reference for a field that was just set to a plain value.
    void cancelRef(const void* field);
    void resolveRefs();

    // Guards against a template that contains itself.
    bool enterTemplate(const std::string& path);
    void leaveTemplate();

    // Bounds of one load, so that a hostile file cannot exhaust the stack, the memory or the
    // frame time: entities nested in entities (a template instance counts as a level of its
    // own) and the entities built in all. Past a bound the load has failed and stops building.
    static constexpr int kMostNesting = 64;
    static constexpr int kMostEntities = 20000;
    // False (with the error recorded once) when one more level would pass the bound.
    bool enterNesting();
    void leaveNesting() { --nesting_; }
    // False (with the error recorded once) when one more entity would pass the bound.
    bool countEntity();
    bool limitReached() const { return limitReached_; }

private:
    struct PendingRef {
        const void* field;
        std::string path;
        std::function<std::string(Entity*)> assign;
        std::shared_ptr<RefScope> scope;
        std::string where;  // the message prefix at the time the field was read
    };
    std::string where() const;

    std::string file_;
    std::string entityPath_;
    std::string component_;
    std::string field_;
    std::shared_ptr<RefScope> scope_;
    ReadOnce* readOnce_ = nullptr;
    std::vector<std::string> errors_;
    std::vector<PendingRef> pending_;
    std::vector<std::string> templateStack_;
    int nesting_ = 0;
    int entities_ = 0;
    bool limitReached_ = false;
};

// Holds one level of nesting for the scope it lives in.
class NestingLevel final {
public:
    explicit NestingLevel(LoadContext& ctx) : ctx_(ctx), entered_(ctx.enterNesting()) {}
    ~NestingLevel() {
        if (entered_) ctx_.leaveNesting();
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    explicit operator bool() const { return entered_; }

private:
    LoadContext& ctx_;
    bool entered_;
};

}  // namespace engine
