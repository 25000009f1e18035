/*
 * Keeps a linear list of edits with a cursor, done_: entries below it are applied, the rest can be
 * redone. undo and redo write a stored node back into the document and move the cursor; versions_
 * stays parallel to edits_.
 */
#include "editor/EditHistory.h"

void EditHistory::record(std::string label, nlohmann::json::json_pointer where, nlohmann::json before,
                         nlohmann::json after) {
    if (before == after) return;
    // A new edit after an undo drops the undone tail.
    edits_.resize(done_);
    versions_.resize(done_);
    edits_.push_back(Edit{std::move(label), std::move(where), std::move(before), std::move(after)});
    // Numbers are not reused, so an edit made after an undo never matches the version it replaced.
    version_ = nextVersion_++;
    versions_.push_back(version_);
    if (edits_.size() > kMostEdits) {
        edits_.erase(edits_.begin());
        versions_.erase(versions_.begin());
    }
    done_ = edits_.size();
}

bool EditHistory::undo(nlohmann::json& doc) {
    if (!canUndo()) return false;
    const Edit& e = edits_[--done_];
    doc[e.where] = e.before;
    version_ = done_ > 0 ? versions_[done_ - 1] : 0;
    return true;
}

bool EditHistory::redo(nlohmann::json& doc) {
    if (!canRedo()) return false;
    const Edit& e = edits_[done_];
    doc[e.where] = e.after;
    version_ = versions_[done_];
    ++done_;
    return true;
}

void EditHistory::clear() {
    edits_.clear();
    versions_.clear();
    done_ = 0;
    version_ = 0;
}

const std::string& EditHistory::undoLabel() const {
    static const std::string none;
    return done_ > 0 ? edits_[done_ - 1].label : none;
}
