/*
 * Fills a paged grid with level tiles and starts the level whose tile is pressed. Open picks the
 * page from the game manager's currentSceneIndex, while NextPage and PreviousPage move page_
 * within its limits; all three then call build. build makes the tiles of that page from the sorted
 * level numbers and hands each to fill, which stores on the LevelTile the number and permission
 * that OnTilePressed reads later.
 */
#include "ui/LevelSelectMenu.h"

#include <algorithm>
#include <vector>

#include "data/DataGateway.h"
#include "level/GameManager.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"

namespace {

// A missing child, or one without a UIText, is passed over, so a tile template may leave out
// parts.
void setText(engine::Entity& root, const char* path, const std::string& text) {
    engine::Entity* e = root.findChild(path);
    if (engine::UIText* t = e ? e->getComponent<engine::UIText>() : nullptr) t->text = text;
}

void setActive(engine::Entity& root, const char* path, bool active) {
    if (engine::Entity* e = root.findChild(path)) e->setActive(active);
}

}  // namespace

void LevelTile::OnTilePressed() {
    if (playable) GameManager::Instance().LoadSceneByIndex(levelIndex);
}

void LevelSelectMenu::reflect(engine::Reflect<LevelSelectMenu>& r) {
    r.field("grid", &LevelSelectMenu::grid)
        .field("tileTemplate", &LevelSelectMenu::tileTemplate)
        .field("previousPage", &LevelSelectMenu::previousPage)
        .field("nextPage", &LevelSelectMenu::nextPage)
        .field("pageLabel", &LevelSelectMenu::pageLabel)
        .field("columns", &LevelSelectMenu::columns)
        .field("rows", &LevelSelectMenu::rows)
        .field("spacing", &LevelSelectMenu::spacing)
        .message("Open", &LevelSelectMenu::Open)
        .message("Close", &LevelSelectMenu::Close)
        .message("NextPage", &LevelSelectMenu::NextPage)
        .message("PreviousPage", &LevelSelectMenu::PreviousPage);
}

int LevelSelectMenu::pageCount() const {
    // Kept at 1 or more because it is the divisor below.
    const int perPage = std::max(1, columns * rows);
    const int levels = GameManager::hasInstance() ? static_cast<int>(GameManager::Instance().levelList.size()) : 0;
    // Rounds up: with 28 tiles a page, 56 levels give 83 / 28 = 2 pages and 57 give 84 / 28 = 3.
    // The minimum of 1 keeps the upper bound of the clamp in Open from falling below 0.
    return std::max(1, (levels + perPage - 1) / perPage);
}

void LevelSelectMenu::Open() {
    const int perPage = std::max(1, columns * rows);
    const int next = GameManager::hasInstance() ? GameManager::Instance().currentSceneIndex : 0;
    // Pages count from 0: at 28 tiles a page, level 30 opens page 1, the second. A level past the
    // end opens the last page.
    page_ = std::clamp(next / perPage, 0, pageCount() - 1);
    UIMenu::Show();
    build();
}

void LevelSelectMenu::Close() { UIMenu::Hide(); }

void LevelSelectMenu::NextPage() {
    page_ = std::min(page_ + 1, pageCount() - 1);
    build();
}

void LevelSelectMenu::PreviousPage() {
    page_ = std::max(page_ - 1, 0);
    build();
}

void LevelSelectMenu::build() {
    if (!grid || !tileTemplate || !GameManager::hasInstance()) return;
    GameManager& gm = GameManager::Instance();
    // The levels of the build by number: "Level 0" to the last one there is.
    std::vector<int> levels;
    // A name for which levelIndexOf gives a negative number gets no tile.
    for (const std::string& name : gm.levelList)
        if (const int index = gm.levelIndexOf(name); index >= 0) levels.push_back(index);
    std::sort(levels.begin(), levels.end());

    for (const auto& old : grid->children()) old->destroy();
    const int perPage = std::max(1, columns * rows);
    const int first = page_ * perPage;
    const int last = std::min<int>(first + perPage, static_cast<int>(levels.size()));
    // Centres the full grid on the origin: 7 columns 156 apart run from -468 to 468, and 4 rows
    // 108 apart from 162 down to -162. A partly filled page still starts at the top left, since
    // the tile count plays no part.
    const float left = -spacing.x * static_cast<float>(columns - 1) / 2.0f;
    const float top = spacing.y * static_cast<float>(rows - 1) / 2.0f;
    for (int i = first; i < last; ++i) {
        engine::Entity* tile = engine::World::current().instantiate(tileTemplate, grid.get());
        if (!tile) return;
        const int slot = i - first;
        tile->setName("Level " + std::to_string(levels[i]));
        // Slots run left to right, then down: with 7 columns, slot 9 is column 2 of row 1, at x =
        // -468 + 312 = -156 and y = 162 - 108 = 54.
        if (auto* rect = tile->getComponent<engine::RectTransform>())
            rect->anchoredPosition = {left + spacing.x * static_cast<float>(slot % columns),
                                      top - spacing.y * static_cast<float>(slot / columns)};
        fill(*tile, levels[i], gm.currentSceneIndex);
    }
    // With a single page both arrows and the label are hidden.
    const bool pages = pageCount() > 1;
    if (previousPage) previousPage->setActive(pages && page_ > 0);
    if (nextPage) nextPage->setActive(pages && page_ + 1 < pageCount());
    if (pageLabel) {
        pageLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
        pageLabel->entity().setActive(pages);
    }
}

// Won: every level below the player's; the next: the player's own; the rest wait, locked.
void LevelSelectMenu::fill(engine::Entity& tile, int level, int playerLevel) const {
    const bool won = level < playerLevel;
    const bool next = level == playerLevel;
    if (auto* t = tile.getComponent<LevelTile>()) {
        t->levelIndex = level;
        t->playable = won || next;
    }
    // Uses the same condition as playable, which OnTilePressed checks again; change the two
    // together.
    if (auto* button = tile.getComponent<engine::UIButton>()) button->interactable = won || next;
    setText(tile, "Number", std::to_string(level));
    setActive(tile, "Won", won);
    setActive(tile, "Next", next);
    setActive(tile, "Locked", !won && !next);
    // Stays null when there is no player profile, which hides the counts below.
    const LevelResult* result = DataGateway::player ? DataGateway::player->getLevelResult(level) : nullptr;
    // A level won before results were kept shows as won, without counts.
    setActive(tile, "Stats", won && result);
    if (won && result) {
        setText(tile, "Stats/Chests/Text", std::to_string(result->chests) + "/" + std::to_string(result->chestsInLevel));
        setText(tile, "Stats/Soldiers/Text", std::to_string(result->soldiers) + "/" + std::to_string(result->army));
    }
}
