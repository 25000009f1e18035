#pragma once

// Which tutorial a picture shows. The player profile records the tutorials watched by these
// numbers, so the saved data owns the numbering; the tutorial picture (ui/Tutorial.h) names it
// `Tutorial::id`.
// Saved in the player file by number: never renumber.
enum class TutorialId {
    mainmenu_1 = 0,
    mainmenu_2 = 1,
    armyshop_1 = 2,
    armyshop_2 = 3,
    armyshop_3 = 4,
    ingame_1 = 5,
    ingame_2 = 6
};
