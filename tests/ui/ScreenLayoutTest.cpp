#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataGateway.h"
#include "editor/EditorSession.h"
#include "editor/LevelEditorScreen.h"
#include "editor/MyLevels.h"
#include "editor/PieceCatalog.h"
#include "level/GameManager.h"
#include "platform/engine/App.h"
#include "platform/engine/Scene.h"
#include "platform/render/FontCache.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/DesktopGamesService.h"
#include "platform/ui/AchievementToast.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISelectable.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiTree.h"
#include "support/TestWorld.h"
#include "ui/AdsPopup.h"
#include "ui/ButtonUI.h"
#include "ui/EndgameMenu.h"
#include "ui/LevelSelectMenu.h"
#include "ui/UiManager.h"
#include "ui/tutorial_image.h"

using nlohmann::json;
using testing_support::TestWorld;

// One check over every screen and popup of the game, at the window sizes a player may have:
//
// - every text that shows fits its box (each wrapped line as wide as the box at most, the lines
//   together as tall as it at most) and lies on the screen;
// - no text lies under (or over) a button it is not the label of, nor over another text;
// - no text is smaller than 22 units of the 1280x720 canvas: 13.75 px at 800x600, 8.25 px at
//   480x320 (the smallest window), 22 px at 1280x720;
// - buttons are on the screen, apart from each other and big enough to hit (30 units at least),
//   seen where they are (nothing of another screen drawn over them) and clicked there;
// - a modal screen takes the pointer everywhere on the window, and every text of it stands on an
//   opaque backing (nothing of the screen below shows through);
// - a tutorial card covers no button and no text of the screen it explains;
// - at the end of a level, the achievement banner covers nothing of the offer or the menu.
//
// The screens are found, not listed: every child of the interface root and every canvas of the
// main menu scene is shown (as its template has it, or through the way the game shows it where
// that needs more than switching it on, see kViews) and checked. A screen added later is covered
// by being there; one that needs filling first gets a line in kViews.
namespace {

struct Output {
    int width;
    int height;
};

constexpr float kReadableUnits = 22.0f;
constexpr float kHitUnits = 30.0f;  // 11 px at 480x320, 19 at 800x600
constexpr double kToastSeconds = engine::services::DesktopGamesService::kToastSeconds;

engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
// A pixel or two of touching is no overlap (line spacing, rounded corners).
bool overlap(const engine::Rect& a, const engine::Rect& b, float slack = 2.0f) {
    const engine::Rect i = intersect(a, b);
    return i.w > slack && i.h > slack;
}
bool contains(const engine::Rect& outer, const engine::Rect& inner, float slack = 1.0f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}
std::string str(const engine::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) + "x" +
           std::to_string(int(r.h)) + ")";
}

bool isAncestorOf(const engine::Entity& a, const engine::Entity& b) {
    for (const engine::Entity* p = &b; p; p = p->parent())
        if (p == &a) return true;
    return false;
}
// Folded away (a tutorial card once read): not on the screen at all.
bool folded(const engine::Entity& e) {
    for (const engine::Entity* p = &e; p; p = p->parent())
        if (p->localScale().x == 0.0f || p->localScale().y == 0.0f) return true;
    return false;
}
bool shows(const engine::Entity& e) { return e.activeInHierarchy() && !folded(e); }

class ScreenLayoutTest : public ::testing::TestWithParam<Output> {
public:
    // A view: one state of a screen as a player meets it, shown by `show` and checked under the
    // entity at `root` (the screen itself unless given).
    struct View {
        std::string name;
        std::function<void(ScreenLayoutTest&)> show;
        std::string root;
        bool modal = true;
        bool endOfLevel = false;  // shown as a level ends, when an achievement may come
        float readableUnits = kReadableUnits;
    };

    ScreenLayoutTest() {
        tw.world().system<engine::RenderSystem>()->setHeadlessSize(GetParam().width, GetParam().height);
    }
    ~ScreenLayoutTest() override { tw.world().system<engine::RenderSystem>()->setHeadlessSize(1280, 720); }

    // A save with the longest contents the screens can get: big gold, a strong army, all tutorials
    // read (a card would cover what is checked; the cards have their own check).
    void startInMainMenu(const std::string& tutorials = "[0, 1, 2, 3, 4, 5, 6]") {
        tw.data().write("player.dat", R"({"level": 29, "gold": 99999, "armyLimit": 120, "watchedTutorial": )" +
                                          tutorials + "}");
        tw.data().write("armyUpgradedSwordman.dat", R"({"type": 1, "upgradeLevel": 5, "enhanceUpgradeLevel": 3})");
        tw.data().write("armyUpgradedArcher.dat", R"({"type": 2, "upgradeLevel": 5, "enhanceUpgradeLevel": 2})");
        tw.data().write("armyTrainedSwordman.dat", R"({"type": 1, "amount": 58})");
        tw.data().write("armyTrainedArcher.dat", R"({"type": 2, "amount": 61})");
        tw.world().scenes().loadScene("MainMenu");
        tw.frames(3);
    }

    engine::Vec2 output() const { return {float(GetParam().width), float(GetParam().height)}; }
    float canvasScale() const { return std::min(output().x / 1280.0f, output().y / 720.0f); }
    std::string sizeName() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }

    engine::Entity* find(const std::string& path) {
        engine::Entity* e = tw.world().activeScene().find(path);
        return e ? e : tw.world().persistentScene().find(path);
    }
    engine::Rect box(const engine::Entity& e) {
        const auto placement = engine::UiLayout::place(e, output());
        return placement ? placement->pixelBox() : engine::Rect{};
    }

    // The screens a player can meet, found in the running game: the interface root's children
    // and the other canvases of the scene (the main menu's panel).
    std::vector<engine::Entity*> screens() {
        std::vector<engine::Entity*> out;
        if (engine::Entity* root = find("UI"))
            for (const auto& child : root->children()) out.push_back(child.get());
        for (const auto& e : tw.world().activeScene().roots())
            if (e->getComponent<engine::Canvas>() && e->name() != "UI") out.push_back(e.get());
        return out;
    }

    // Where the letters of a text are: each line's measured width placed by the alignment, the
    // lines' height by the vertical alignment.
    struct Ink {
        engine::Rect rect;
        float widest = 0;
        float height = 0;
        float pixels = 0;
    };
    Ink inkOf(const engine::UIText& text, const engine::UiPlacement& placement) {
        Ink ink;
        const engine::Rect b = placement.pixelBox();
        ink.pixels = text.effectiveFontSize() * placement.pixelsPerUnit();
        const std::string lines = text.layoutText(placement);
        int count = 0;
        for (std::string_view line : engine::FontCache::lines(lines)) {
            ++count;
            ink.widest = std::max(ink.widest, engine::FontCache::lineWidth(line, ink.pixels, text.effectiveBold()));
        }
        ink.height = float(count) * engine::FontCache::lineHeight(ink.pixels, text.effectiveBold());
        float x = b.x + (b.w - ink.widest) * 0.5f;
        if (text.alignment == engine::TextAlign::Left) x = b.x;
        if (text.alignment == engine::TextAlign::Right) x = b.x + b.w - ink.widest;
        float y = b.y + (b.h - ink.height) * 0.5f;
        if (text.verticalAlignment == engine::TextVerticalAlign::Top) y = b.y;
        if (text.verticalAlignment == engine::TextVerticalAlign::Bottom) y = b.y + b.h - ink.height;
        ink.rect = {x, y, ink.widest, ink.height};
        return ink;
    }

    struct Drawn {
        const engine::UIText* text;
        Ink ink;
        engine::Rect box;
    };
    std::vector<Drawn> textsOf(const engine::Entity& root) {
        std::vector<Drawn> out;
        for (engine::UIText* t : root.getComponentsInChildren<engine::UIText>()) {
            if (!t->enabled() || !shows(t->entity()) || t->text.empty() || t->drawColor().a <= 0.0f) continue;
            const auto placement = engine::UiLayout::place(t->entity(), output());
            if (!placement) continue;
            out.push_back({t, inkOf(*t, *placement), placement->pixelBox()});
        }
        return out;
    }
    std::vector<const engine::Entity*> buttonsOf(const engine::Entity& root) {
        std::vector<const engine::Entity*> out;
        for (engine::UISelectable* s : root.getComponentsInChildren<engine::UISelectable>())
            if (shows(s->entity())) out.push_back(&s->entity());
        return out;
    }

    static std::string what(const Drawn& d) { return d.text->entity().path() + " \"" + d.text->text + "\""; }

    // The whole check of one view, its failures named by the view, the size and the entity.
    void checkView(const View& view, const engine::Entity& root) {
        SCOPED_TRACE(view.name + " at " + sizeName());
        const engine::Rect screen{0, 0, output().x, output().y};
        const std::vector<Drawn> texts = textsOf(root);
        const std::vector<const engine::Entity*> buttons = buttonsOf(root);
        const float minPixels = view.readableUnits * canvasScale() - 0.01f;
        for (const Drawn& d : texts) {
            EXPECT_LE(d.ink.widest, d.box.w + 1.0f) << what(d) << " is wider than its box " << str(d.box);
            EXPECT_LE(d.ink.height, d.box.h + 1.0f) << what(d) << ": its lines are taller than its box " << str(d.box);
            EXPECT_TRUE(contains(screen, d.ink.rect)) << what(d) << " leaves the window: " << str(d.ink.rect);
            EXPECT_GE(d.ink.pixels, minPixels) << what(d) << " is " << d.ink.pixels << " px, too small to read";
            for (const engine::Entity* b : buttons) {
                if (isAncestorOf(*b, d.text->entity())) continue;
                EXPECT_FALSE(overlap(d.ink.rect, box(*b)))
                    << what(d) << " " << str(d.ink.rect) << " lies under the button " << b->path() << " "
                    << str(box(*b));
            }
        }
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(texts[i].ink.rect, texts[j].ink.rect))
                    << what(texts[i]) << " is written over " << what(texts[j]);
        std::vector<engine::UiItem> drawn;
        engine::UiTree::collectAll(tw.world(), output(), true, drawn);
        for (const engine::Entity* b : buttons) {
            const engine::Vec2 c = box(*b).x >= 0 ? engine::Vec2{box(*b).x + box(*b).w * 0.5f, box(*b).y + box(*b).h * 0.5f}
                                                  : engine::Vec2{};
            const engine::UIGraphic* top = nullptr;
            for (auto it = drawn.rbegin(); it != drawn.rend() && !top; ++it) {
                if (it->graphic->drawColor().a <= 0.0f || dynamic_cast<const engine::UIText*>(it->graphic)) continue;
                const engine::Rect r = it->placement.pixelBox();
                if (c.x >= r.x && c.x <= r.x + r.w && c.y >= r.y && c.y <= r.y + r.h) top = it->graphic;
            }
            EXPECT_TRUE(top && isAncestorOf(*b, top->entity()))
                << b->path() << " at (" << c.x << ", " << c.y << ") is hidden under "
                << (top ? top->entity().path() + " " + str(engine::UiLayout::place(top->entity(), output())->pixelBox())
                        : std::string("nothing"));
            const engine::UIGraphic* hit = engine::UiTree::raycast(tw.world(), output(), c);
            EXPECT_TRUE(hit && isAncestorOf(*b, hit->entity()))
                << "a click on " << b->path() << " reaches " << (hit ? hit->entity().path() : std::string("nothing"));
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const engine::Rect a = box(*buttons[i]);
            EXPECT_TRUE(contains(screen, a)) << buttons[i]->path() << " leaves the window: " << str(a);
            EXPECT_GE(std::min(a.w, a.h), kHitUnits * canvasScale()) << buttons[i]->path() << " is too small to hit: " << str(a);
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                if (isAncestorOf(*buttons[i], *buttons[j]) || isAncestorOf(*buttons[j], *buttons[i])) continue;
                EXPECT_FALSE(overlap(a, box(*buttons[j]), 0.5f)) << buttons[i]->path() << " overlaps " << buttons[j]->path();
            }
        }
        if (view.modal) {
            expectTakesThePointer(root);
            expectOpaqueBacking(root, texts);
        }
        if (view.endOfLevel) {
            // An achievement is unlocked as a level is won: its banner, fully out, covers nothing.
            const engine::Rect toast =
                engine::AchievementToast::bannerRect(output(), kToastSeconds / 2, kToastSeconds);
            for (const Drawn& d : texts)
                EXPECT_FALSE(overlap(toast, d.ink.rect)) << "the achievement banner covers " << what(d);
            for (const engine::Entity* b : buttons)
                EXPECT_FALSE(overlap(toast, box(*b))) << "the achievement banner covers the button " << b->path();
        }
    }

    // Wherever the pointer goes on the window, it is over the screen: nothing beside or behind it
    // can be clicked.
    void expectTakesThePointer(const engine::Entity& root) {
        int missed = 0;
        std::string first;
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 6; ++j) {
                const engine::Vec2 p{std::min(output().x - 1, output().x * i / 8.0f),
                                     std::min(output().y - 1, output().y * j / 6.0f)};
                const engine::UIGraphic* hit = engine::UiTree::raycast(tw.world(), output(), p);
                if (hit && isAncestorOf(root, hit->entity())) continue;
                if (missed++ == 0)
                    first = "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ") reaches " +
                            (hit ? hit->entity().path() : std::string("the game"));
            }
        EXPECT_EQ(missed, 0) << root.path() << " is modal, yet a click at " << first << " (and " << missed - 1
                             << " more points) goes past it";
    }

    // Every text of a modal screen stands on an opaque picture of its own screen: going down from
    // the text under the middle of its letters, the first opaque graphic is the screen's, and so
    // is every see-through one on the way (a tinted chip on a panel).
    void expectOpaqueBacking(const engine::Entity& root, const std::vector<Drawn>& texts) {
        std::vector<engine::UiItem> drawn;
        engine::UiTree::collectAll(tw.world(), output(), true, drawn);
        for (const Drawn& d : texts) {
            const engine::Vec2 middle{d.ink.rect.x + d.ink.rect.w * 0.5f, d.ink.rect.y + d.ink.rect.h * 0.5f};
            auto self = std::find_if(drawn.begin(), drawn.end(), [&](const engine::UiItem& it) { return it.graphic == d.text; });
            if (self == drawn.end()) continue;
            const engine::UIImage* opaque = nullptr;
            const engine::UIImage* foreign = nullptr;
            for (auto it = std::make_reverse_iterator(self); it != drawn.rend(); ++it) {
                const auto* image = dynamic_cast<const engine::UIImage*>(it->graphic);
                if (!image || image->drawColor().a <= 0.0f) continue;
                const engine::Rect r = it->placement.pixelBox();
                if (middle.x < r.x || middle.x > r.x + r.w || middle.y < r.y || middle.y > r.y + r.h) continue;
                if (!isAncestorOf(root, image->entity())) {
                    foreign = image;
                    break;
                }
                if (image->drawColor().a >= 0.999f) {
                    opaque = image;
                    break;
                }
            }
            EXPECT_TRUE(opaque && !foreign) << what(d) << " shows "
                                            << (foreign ? foreign->entity().path() : std::string("the game"))
                                            << " through its see-through backing";
        }
    }

    // The cards over a screen: each unfolded in turn, checked as a view of its own, and kept clear
    // of every button and text of the screen below (`below`, less what the card may hide).
    void checkTutorialCards(const std::string& where, const engine::Entity& below,
                            const std::vector<std::string>& mayCover = {}) {
        const auto cards = tutorialCards(where);
        ASSERT_FALSE(cards.empty()) << where;
        // One at a time: a card waits under the one above it until that one is read.
        for (tutorial_image* card : cards) card->entity().setLocalScale({0, 1, 1});
        for (tutorial_image* card : cards) {
            const std::string name = card->entity().path();
            SCOPED_TRACE(name + " at " + sizeName());
            card->entity().setLocalPosition({0, 0, 0});
            card->ShowTutorial();
            tw.runSeconds(0.3);
            checkView({name, nullptr, name, false}, card->entity());
            engine::Entity* face = card->entity().findChild("tutorial_image");
            ASSERT_NE(face, nullptr);
            const engine::Rect cardBox = box(*face);
            auto allowed = [&](const engine::Entity& e) {
                for (const std::string& p : mayCover) {
                    if (engine::Entity* m = find(p); m && isAncestorOf(*m, e)) return true;
                }
                return isAncestorOf(card->entity(), e) || e.path().find("/Tutorial_") != std::string::npos;
            };
            for (const Drawn& d : textsOf(below)) {
                if (allowed(d.text->entity())) continue;
                EXPECT_FALSE(overlap(cardBox, d.ink.rect)) << "the card " << str(cardBox) << " covers " << what(d);
            }
            for (const engine::Entity* b : buttonsOf(below)) {
                if (allowed(*b)) continue;
                EXPECT_FALSE(overlap(cardBox, box(*b))) << "the card " << str(cardBox) << " covers the button " << b->path();
            }
            card->CloseTutorial();
            tw.runSeconds(0.3);
        }
    }
    std::vector<tutorial_image*> tutorialCards(const std::string& where) {
        engine::Entity* e = find(where);
        return e ? e->getComponentsInChildren<tutorial_image>(true) : std::vector<tutorial_image*>{};
    }

    void settle() { tw.runSeconds(1.2); }  // pops, slides and punches come to rest

public:
    UiManager& ui() { return UiManager::Instance(); }

protected:
    TestWorld tw;
};

// Every message the info popup is given in the game.
const std::vector<std::string> kMessages = {
    "Not enough gold!",
    "Not enough gold to upgrade",
    "Not enough gold to add new slot",
    "Army limit reached! Please upgrade assembly area to train more.",
    "Level 30 isn't ready for now. We will update it soon!",
    DataGateway::kProgressNotSaved,
};

// Screens that need more than being switched on, and the states of them a player meets. Screens
// of the interface root not named here are shown as their template has them; `modal` false
// marks the parts of the interface that leave the game under them playable.
std::vector<ScreenLayoutTest::View> views(const std::string& screen) {
    using T = ScreenLayoutTest;
    std::vector<T::View> out;
    if (screen == "InfoPopup") {
        for (const std::string& m : kMessages)
            out.push_back({"info popup \"" + m + "\"", [m](T& t) { t.ui().showInfoPopup(m); }, "UI/InfoPopup"});
    } else if (screen == "AdsPopup") {
        out.push_back({"video offer after a victory", [](T& t) { t.ui().adsPopup->showWinAds(); }, "UI/AdsPopup", true,
                       true});
        out.push_back({"revive offer",
                       [](T& t) {
                           AdsPopup& offer = *t.ui().adsPopup;
                           offer.showWinAds();
                           offer.winMode = false;
                           offer.winPopup->setActive(false);
                           offer.losePopup->setActive(true);
                       },
                       "UI/AdsPopup", true, true});
    } else if (screen == "EngameMenu") {
        out.push_back(
            {"victory menu", [](T& t) { t.ui().endgameMenu->Show(true, false); }, "UI/EngameMenu", false, true});
        out.push_back({"defeat menu", [](T& t) { t.ui().endgameMenu->Show(false, false); }, "UI/EngameMenu", false});
    } else if (screen == "ArmyPopup") {
        out.push_back({"army popup", [](T& t) { t.ui().showArmyPopup(true); }, "UI/ArmyPopup"});
    } else if (screen == "GameSettingMenu") {
        out.push_back({"settings", [](T& t) { t.ui().ShowOptionMenu(); }, "UI/GameSettingMenu"});
    } else if (screen == "RatePopup") {
        out.push_back({"rate popup", [](T& t) { t.ui().ShowRatePopup(); }, "UI/RatePopup"});
    } else if (screen == "IngameMenu" || screen == "ArmyShopTutorials" || screen == "Transition") {
        // In a level (the in-game menu, below) or with their screen (the shop's cards); the
        // transition is a shape in motion, no text.
    } else if (screen == "GoldDisplay" || screen == "InGameUI" || screen == "MoveNotice" || screen == "Backdrop" ||
               screen == "MainMenuUI") {
        out.push_back({screen, nullptr, "", false});
    } else {
        out.push_back({screen, nullptr, ""});
    }
    return out;
}

TEST_P(ScreenLayoutTest, EveryScreenAndPopupFitsTheWindow) {
    startInMainMenu();
    std::vector<std::string> names;
    for (engine::Entity* s : screens()) names.push_back(s->name());
    ASSERT_GE(names.size(), 10u) << "the interface root and the main menu are found";
    for (const std::string& name : names) {
        for (const View& view : views(name)) {
            engine::Entity* screen = nullptr;
            for (engine::Entity* s : screens())
                if (s->name() == name) screen = s;
            ASSERT_NE(screen, nullptr) << name;
            const bool wasActive = screen->activeSelf();
            if (view.show)
                view.show(*this);
            else
                screen->setActive(true);
            settle();
            const engine::Entity* root = view.root.empty() ? screen : find(view.root);
            ASSERT_NE(root, nullptr) << view.root;
            checkView(view, *root);
            screen->setActive(wasActive);
            tw.frames(2);
        }
    }
}

// The level select with the longest counts a tile can show (an army of 119, a dozen chests), on
// every page: a won tile with its counts, the next one, locked ones.
TEST_P(ScreenLayoutTest, TheLevelSelectFitsTheWindow) {
    startInMainMenu();
    GameManager& gm = GameManager::Instance();
    gm.currentSceneIndex = 3;
    for (int level = 0; level < 3; ++level) DataGateway::player->data.levelResults.push_back({level, 12, 12, 119, 119});
    engine::Entity* select = find("MainMenuUI/LevelSelect");
    ASSERT_NE(select, nullptr);
    LevelSelectMenu& menu = *select->getComponent<LevelSelectMenu>();
    menu.Open();
    for (int page = 0; page < menu.pageCount(); ++page) {
        settle();
        checkView({"level select, page " + std::to_string(page + 1), nullptr, "MainMenuUI/LevelSelect"}, *select);
        menu.NextPage();
    }
}

// The other scenes the game shows that are no level (an editor, say), in the build list or only
// beside it among the scene files: each loaded as the game loads it, every canvas in it checked
// with the interface root over it.
TEST_P(ScreenLayoutTest, EveryOtherMenuSceneFitsTheWindow) {
    startInMainMenu();
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(engine::App::defaultAssetsDir()) / "scenes";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        const std::string name = file.path().stem().string();
        if (file.path().extension() != ".json" || name == "build") continue;
        if (name.rfind("Level ", 0) == 0 || name == "MainMenu" || name == "Sandbox") continue;
        names.push_back(file.path().string());
    }
    ASSERT_FALSE(names.empty()) << "the editor's scene at least";
    for (const std::string& name : names) {
        GameManager::Instance().LoadScene(name);
        settle();
        ASSERT_EQ(tw.world().activeScene().name(), std::filesystem::path(name).stem().string());
        int checked = 0;
        for (engine::Canvas* canvas : tw.world().findObjectsOfType<engine::Canvas>()) {
            if (isAncestorOf(*find("UI"), canvas->entity())) continue;
            checkView({name + ": " + canvas->entity().path(), nullptr, "", false}, canvas->entity());
            ++checked;
        }
        EXPECT_GT(checked, 0) << name << " shows no screen of its own";
    }
}

// The level editor's panel with each piece of the table selected in turn (its fields, its
// actions), the share panel, and My levels full of the longest names.
TEST_P(ScreenLayoutTest, TheEditorsPanelsAndMyLevelsFitTheWindow) {
    startInMainMenu();
    EditorSession::start();
    LevelEditorScreen::openEditor();
    settle();
    const auto screen = [&] { return tw.world().findObjectsOfType<LevelEditorScreen>(); };
    ASSERT_EQ(screen().size(), 1u);
    ASSERT_NE(find("Editor/EditorUI"), nullptr);
    for (const PieceKind& kind : PieceCatalog::shipped().kinds()) {
        if (kind.fixed) continue;
        screen().front()->ShowPhase(kind.fitsPhase("PUZZLE") ? 0 : 1);
        screen().front()->AddPiece(kind.id);
        tw.frames(2);
        checkView({"the editor with a " + kind.label + " selected", nullptr, "", false}, *find("Editor/EditorUI"));
    }
    // The battle area of a new battle phase.
    screen().front()->AddPhase("BATTLE");
    tw.frames(2);
    screen().front()->SelectKind("battle");
    tw.frames(2);
    checkView({"the editor with the battle selected", nullptr, "", false}, *find("Editor/EditorUI"));

    const std::string longest = "WWWWWWWWW WWWWWWWWW WWWWWWWWW WWWWWWWWW";  // the widest of names
    std::string error;
    for (int i = 0; i < 9; ++i) {
        const json replay{{"army", {"Swordman:1:3"}}, {"verified", true}, {"events", json::array()}};
        ASSERT_TRUE(MyLevels::save(longest.substr(0, 38) + std::to_string(10 + i), EditorSession::current().doc.scene(),
                                   i % 2 ? replay : json(nullptr), error))
            << error;
    }
    LevelEditorScreen::openMyLevels();
    settle();
    ASSERT_NE(find("Editor/MyLevelsUI"), nullptr);
    checkView({"My levels", nullptr, "", false}, *find("Editor/MyLevelsUI"));
    EditorSession::end();
}

// A refusal read over the army popup: the message is whole, its panel hides the shop behind it,
// and a click beside it buys nothing.
TEST_P(ScreenLayoutTest, ARefusalOverTheArmyPopupIsOpaqueAndModal) {
    startInMainMenu();
    ui().showArmyPopup(true);
    settle();
    for (const std::string& m : kMessages) {
        ui().showInfoPopup(m);
        settle();
        checkView({"refusal \"" + m + "\" over the army popup", nullptr, "UI/InfoPopup"}, *find("UI/InfoPopup"));
        ui().infoPopup->Hide();
        tw.frames(2);
    }
}

TEST_P(ScreenLayoutTest, TheInGameMenuAndThePauseMenuFitTheWindow) {
    startInMainMenu();
    GameManager::Instance().LoadScene(std::string(HOOKBRIDGE_FIXTURES_DIR) + "/battle/BattleLevel.json");
    settle();  // the scene's transition has gone
    checkView({"level controls", nullptr, "", false}, *find("UI/IngameMenu/LevelControls"));
    engine::Entity& pause = *find("UI/IngameMenu/PauseMenu");
    pause.setActive(true);
    settle();
    checkView({"pause menu", nullptr, ""}, pause);
    ui().ShowOptionMenu();
    settle();
    checkView({"settings over the pause menu", nullptr, ""}, *find("UI/GameSettingMenu"));
    // Nothing of the pause menu's panel peeks out from under the settings' panel.
    EXPECT_TRUE(contains(box(*find("UI/GameSettingMenu/Panel")), box(*find("UI/IngameMenu/PauseMenu/Panel")), 0.5f))
        << "the pause menu's panel " << str(box(*find("UI/IngameMenu/PauseMenu/Panel"))) << " shows beside the settings' "
        << str(box(*find("UI/GameSettingMenu/Panel")));
}

TEST_P(ScreenLayoutTest, TutorialCardsFitAndLeaveTheirScreenUsable) {
    startInMainMenu("[]");
    settle();
    checkTutorialCards("MainMenuUI", *find("MainMenuUI"));
    ui().showArmyPopup(true);
    settle();
    // The trained list only shows what the cards teach to fill; it may wait under them.
    checkTutorialCards("UI/ArmyShopTutorials", *find("UI/ArmyPopup"), {"UI/ArmyPopup/TrainedArmy"});
}

// Every button of every screen clicks (carries ButtonUI, which plays the "button" sound), the
// end-of-level menu's and the video offer's as well as the menus'.
TEST_P(ScreenLayoutTest, EveryButtonClicks) {
    startInMainMenu();
    int buttons = 0;
    for (engine::Entity* screen : screens())
        for (engine::UISelectable* b : screen->getComponentsInChildren<engine::UISelectable>(true)) {
            if (!dynamic_cast<engine::UIButton*>(b) && !dynamic_cast<engine::UIToggle*>(b)) continue;
            ++buttons;
            EXPECT_NE(b->entity().getComponent<ButtonUI>(), nullptr) << b->entity().path() << " makes no click sound";
        }
    EXPECT_GE(buttons, 30);
}

// A switch that is on shows one knob, on the right: the off knob is hidden under the on face.
TEST_P(ScreenLayoutTest, AnOnSwitchShowsOneKnob) {
    startInMainMenu();
    ui().ShowOptionMenu();
    settle();
    for (const char* name : {"MusicEnableButton", "SoundEnableButton"}) {
        SCOPED_TRACE(name);
        engine::Entity& toggle = *find(std::string("UI/GameSettingMenu/") + name);
        ASSERT_TRUE(toggle.getComponent<engine::UIToggle>()->isOn);
        std::vector<engine::UiItem> drawn;
        engine::UiTree::collectAll(tw.world(), output(), true, drawn);
        int knobs = 0;
        for (const engine::UiItem& item : drawn) {
            if (item.graphic->entity().name() != "Knob" || !isAncestorOf(toggle, item.graphic->entity())) continue;
            // Seen when nothing drawn after it covers its middle.
            const engine::Vec2 c = item.placement.pixelCenter();
            bool hidden = false;
            for (auto it = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.graphic == item.graphic; }) + 1;
                 it != drawn.end(); ++it) {
                const engine::Rect r = it->placement.pixelBox();
                if (c.x >= r.x && c.x <= r.x + r.w && c.y >= r.y && c.y <= r.y + r.h && it->graphic->drawColor().a >= 0.999f &&
                    it->graphic->entity().name() != "Knob")
                    hidden = true;
            }
            knobs += hidden ? 0 : 1;
        }
        EXPECT_EQ(knobs, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest,
                         ::testing::Values(Output{480, 320}, Output{800, 600}, Output{1280, 720}, Output{1920, 1080}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace
