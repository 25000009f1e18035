#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/Template.h"
#include "platform/ui/UIText.h"
#include "ui/UIMenu.h"

// One level of the level select: its number, whether it can be played, and what the player
// achieved there. Pressing a playable tile opens its level.
class LevelTile final : public engine::Component {
    ENGINE_COMPONENT(LevelTile, engine::Component)
public:
    int levelIndex = 0;
    bool playable = false;

    static void reflect(engine::Reflect<LevelTile>& r) { r.message("OnTilePressed", &LevelTile::OnTilePressed); }

    void OnTilePressed();
};

// The levels of the game, from the main menu: those won (with the chests taken and soldiers kept
// there), the next one to play, the rest locked. A page holds `columns` x `rows` tiles; the arrows
// turn the pages when there are more levels than that. Tiles are made from `tileTemplate`, whose
// children the menu fills: "Number", the three looks "Won", "Next" and "Locked", and "Stats" with
// "Chests/Text" and "Soldiers/Text".
class LevelSelectMenu final : public UIMenu {
    ENGINE_COMPONENT(LevelSelectMenu, UIMenu)
public:
    engine::Ref<engine::Entity> grid;
    engine::TemplatePtr tileTemplate;
    engine::Ref<engine::Entity> previousPage;
    engine::Ref<engine::Entity> nextPage;
    engine::Ref<engine::UIText> pageLabel;
    int columns = 7;
    int rows = 4;
    engine::Vec2 spacing{156.0f, 108.0f};

    static void reflect(engine::Reflect<LevelSelectMenu>& r);

    // Opens on the page of the player's next level.
    void Open();
    void Close();
    void NextPage();
    void PreviousPage();
    int page() const { return page_; }
    int pageCount() const;

private:
    void build();
    void fill(engine::Entity& tile, int level, int playerLevel) const;

    int page_ = 0;
};
