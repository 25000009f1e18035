#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Undo and redo over a JSON document. Every edit replaces one node of the document (a phase, or
// the whole list of entities) and keeps the node as it was and as it became, so that undoing it
// puts back exactly what was there, key order and number types included.
class EditHistory final {
public:
    struct Edit {
        std::string label;
        nlohmann::json::json_pointer where;
        nlohmann::json before;
        nlohmann::json after;
    };

    // Records an edit already made to `doc` (the node at `where` went from before to after). An
    // edit that changes nothing is not recorded. Clears what could be redone.
    void record(std::string label, nlohmann::json::json_pointer where, nlohmann::json before, nlohmann::json after);

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < edits_.size(); }
    // Apply to doc; false when there is nothing to undo or redo.
    bool undo(nlohmann::json& doc);
    bool redo(nlohmann::json& doc);
    void clear();

    const std::string& undoLabel() const;
    std::size_t size() const { return done_; }
    // Counts edits recorded or redone; undo goes back. Whether a document changed since it was saved
    // is a comparison with the count of that moment.
    std::uint64_t version() const { return version_; }

    // Oldest edits go when there are more than this many.
    static constexpr std::size_t kMostEdits = 2000;

private:
    std::vector<Edit> edits_;
    std::size_t done_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t nextVersion_ = 1;
    std::vector<std::uint64_t> versions_;  // the version after each edit
};
