/*
 * Holds the run's one session in a function-local static; start and end destroy the old session,
 * so references from current() then dangle.
 */
#include "editor/EditorSession.h"

namespace {
std::unique_ptr<EditorSession>& slot() {
    static std::unique_ptr<EditorSession> session;
    return session;
}
}  // namespace

EditorSession& EditorSession::current() {
    if (!slot()) start();
    return *slot();
}

bool EditorSession::active() { return slot() != nullptr; }
void EditorSession::start() { slot() = std::make_unique<EditorSession>(); }
void EditorSession::end() { slot().reset(); }
