#pragma once

// The games service's identifiers of this app's events, achievements and leaderboard, as the
// service's configuration of the app names them.
class GPGSIds final {
public:
    GPGSIds() = delete;

    static constexpr const char* event_chestappeared = "event_chestappeared";
    static constexpr const char* event_collectchest = "event_collectchest";
    static constexpr const char* event_reachednewlevel = "event_reachednewlevel";
    static constexpr const char* event_playerloose = "event_playerloose";
    static constexpr const char* event_reviverewardearned = "event_reviverewardearned";
    static constexpr const char* event_moneyrewardearned = "event_moneyrewardearned";
    static constexpr const char* achievement_clear_the_game = "achievement_clear_the_game";
    static constexpr const char* achievement_what_a_new_enemy = "achievement_what_a_new_enemy";
    static constexpr const char* leaderboard_level = "leaderboard_level";
};
