/*
 * Tells the engine which enums and component classes the game has, so that scenes can be built
 * with them. registerGameTypes is the single way in: it registers the engine's own types, then the
 * game's enums with a text for each value, then the game's components. A flag makes later calls do
 * nothing, so every path that needs the types can simply call it first. A new component class or
 * enum value has to be added to the lists here by hand.
 */
#include "app/GameTypes.h"

#include "app/LevelProbe.h"
#include "audio/AudioManager.h"
#include "characters/Bullets.h"
#include "characters/Character.h"
#include "characters/CharacterAudioSource.h"
#include "characters/FlashFx.h"
#include "characters/HpBar.h"
#include "core/ArmyType.h"
#include "core/EnhanceUpgradeType.h"
#include "core/EventInvoker.h"
#include "core/Global.h"
#include "core/Timer.h"
#include "editor/EditorMenuButtons.h"
#include "editor/LevelEditorScreen.h"
#include "editor/LevelRehearsal.h"
#include "hazards/BladeTrap.h"
#include "hazards/BulletsThower.h"
#include "hazards/LaserTrap.h"
#include "hazards/MoveAlongPath.h"
#include "hazards/Rotate.h"
#include "hazards/SpawnObjectsTrap.h"
#include "hazards/Trap.h"
#include "level/BattleArea.h"
#include "level/BattleEnemyHolder.h"
#include "level/CheckpointManager.h"
#include "level/CoinBag.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/PhaseManager.h"
#include "level/RewardChest.h"
#include "level/StartBattlePhasePopup.h"
#include "level/ViewportHandler.h"
#include "platform/engine/EngineModules.h"
#include "platform/engine/Reflect.h"
#include "puzzle/CameraSceneCollider.h"
#include "puzzle/DragableObject.h"
#include "puzzle/RopeBridge.h"
#include "puzzle/solidGround.h"
#include "services/AdsButton.h"
#include "services/GPGS.h"
#include "ui/AdsPopup.h"
#include "ui/BackKeyHandler.h"
#include "ui/BattleSpeedControl.h"
#include "ui/ButtonUI.h"
#include "ui/CurrentLevelLabel.h"
#include "ui/EndgameMenu.h"
#include "ui/EventSystemInitial.h"
#include "ui/GameSettingMenu.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPopup.h"
#include "ui/IngameMenu.h"
#include "ui/LevelSelectMenu.h"
#include "ui/MainMenuUI.h"
#include "ui/PointerWording.h"
#include "ui/QuitPopup.h"
#include "ui/RatePopup.h"
#include "ui/ShowWithScreen.h"
#include "ui/Tutorial.h"
#include "ui/TutorialCardPlacement.h"
#include "ui/UIMenu.h"
#include "ui/UiManager.h"
#include "ui/VictoryGameMenu.h"
#include "ui/army/ArmyCard.h"
#include "ui/army/ArmyInfo.h"
#include "ui/army/ArmyPopupHandler.h"
#include "ui/army/ArmyShop.h"
#include "ui/army/EnhanceInfoBox.h"
#include "ui/army/TrainedArmy.h"
#include "ui/mainmenu_buttons.h"
#include "ui/tutorial_image.h"

namespace {

// Each call pairs texts with the values of one enum. The texts are plain literals that the
// compiler does not compare with the enumerators, so renaming an enumerator leaves its text
// behind, and a value added to an enum has no text until it gets a pair here. Keep a text
// unchanged when existing files use it, even if the C++ name changes.
void registerEnums() {
    using engine::defineEnum;
    // The value unknown has a text like the others, so it can be written out by name too.
    defineEnum<ArmyType>({{"unknown", ArmyType::unknown},
                          {"Swordman", ArmyType::Swordman},
                          {"Archer", ArmyType::Archer},
                          {"GoblinEnemy", ArmyType::GoblinEnemy}});
    // An enum nested in a class is registered under its qualified type, which is why the class's
    // full header is included above rather than a forward declaration.
    defineEnum<GameManager::Faction>(
        {{"PlayerArmy", GameManager::Faction::PlayerArmy}, {"EnemyArmy", GameManager::Faction::EnemyArmy}});
    // These texts begin in lower case because they repeat the enumerators letter for letter,
    // unlike the capitalised ones of ArmyType.
    defineEnum<Character::State>({{"idle", Character::State::idle},
                                  {"moveToPoint", Character::State::moveToPoint},
                                  {"followingPath", Character::State::followingPath},
                                  {"chasing", Character::State::chasing},
                                  {"dead", Character::State::dead},
                                  {"celebrate", Character::State::celebrate}});
    defineEnum<GameManager::Direction>(
        {{"Left", GameManager::Direction::Left}, {"Right", GameManager::Direction::Right}});
    defineEnum<Global::phaseType>({{"PUZZLE", Global::phaseType::PUZZLE}, {"BATTLE", Global::phaseType::BATTLE}});
    // ArmyType has a single GoblinEnemy entry; this enum is the one that tells four goblins apart.
    defineEnum<Global::Enemy>({{"GoblinSword1", Global::Enemy::GoblinSword1},
                               {"GoblinSword2", Global::Enemy::GoblinSword2},
                               {"GoblinSword3", Global::Enemy::GoblinSword3},
                               {"GoblinSword4", Global::Enemy::GoblinSword4}});
    // An enum that shares its name with the FlashFx component registered further down. The Global
    // scope keeps the two types distinct, so neither registration stands in for the other.
    defineEnum<Global::FlashFx>({{"Dead", Global::FlashFx::Dead}, {"LaserHit", Global::FlashFx::LaserHit}});
    defineEnum<EnhanceUpgradeType>({{"Start", EnhanceUpgradeType::Start},
                                    {"Atk", EnhanceUpgradeType::Atk},
                                    {"Def", EnhanceUpgradeType::Def},
                                    {"Hp", EnhanceUpgradeType::Hp}});
    defineEnum<ArmyCard::CardMode>({{"Upgrade", ArmyCard::CardMode::Upgrade},
                                    {"Train", ArmyCard::CardMode::Train},
                                    {"Locked", ArmyCard::CardMode::Locked}});
    // The part before the underscore groups the values by screen, and the numbers start again at 1
    // in each group: two for the main menu, three for the army shop, two in the game.
    defineEnum<Tutorial::id>({{"mainmenu_1", Tutorial::id::mainmenu_1},
                              {"mainmenu_2", Tutorial::id::mainmenu_2},
                              {"armyshop_1", Tutorial::id::armyshop_1},
                              {"armyshop_2", Tutorial::id::armyshop_2},
                              {"armyshop_3", Tutorial::id::armyshop_3},
                              {"ingame_1", Tutorial::id::ingame_1},
                              {"ingame_2", Tutorial::id::ingame_2}});
    defineEnum<ViewportHandler::Constraint>(
        {{"Landscape", ViewportHandler::Constraint::Landscape}, {"Portrait", ViewportHandler::Constraint::Portrait}});
    defineEnum<RewardChest::ChestSize>({{"SMALL", RewardChest::ChestSize::SMALL},
                                        {"MEDIUM", RewardChest::ChestSize::MEDIUM},
                                        {"BIG", RewardChest::ChestSize::BIG}});
    // The path's shape and what happens at its end are two separate enums, so a new shape needs a
    // pair only here and a new ending only in LoopType below.
    defineEnum<MoveAlongPath::PathType>({{"line", MoveAlongPath::PathType::line},
                                         {"arch", MoveAlongPath::PathType::arch},
                                         {"circle", MoveAlongPath::PathType::circle}});
    defineEnum<MoveAlongPath::LoopType>({{"moveToStartPos", MoveAlongPath::LoopType::moveToStartPos},
                                         {"moveBackToStartPos", MoveAlongPath::LoopType::moveBackToStartPos},
                                         {"stopWhenReachEndPos", MoveAlongPath::LoopType::stopWhenReachEndPos}});
    // Left and Right are also the texts of GameManager::Direction. Each enum type has its own call
    // and its own pairs, so a value of one is not a value of the other.
    defineEnum<Rotate::RotateDirection>(
        {{"Left", Rotate::RotateDirection::Left}, {"Right", Rotate::RotateDirection::Right}});
}

// Only the type is passed, with no text beside it, unlike the enums above. A class missing from
// this list still compiles and links, so forgetting one shows up only when something asks the
// engine for that component at run time.
void registerComponents() {
    using engine::registerComponent;
    registerComponent<GameManager>();
    registerComponent<UiManager>();
    registerComponent<AdsPopup>();
    registerComponent<ArmyPopupHandler>();
    registerComponent<ArmyShop>();
    registerComponent<ArmyCard>();
    registerComponent<EnhanceInfoBox>();
    registerComponent<TrainedArmy>();
    registerComponent<ArmyInfo>();
    registerComponent<GameSettingMenu>();
    registerComponent<IngameMenu>();
    registerComponent<InfoPopup>();
    registerComponent<RatePopup>();
    registerComponent<InGameUIManager>();
    registerComponent<MainMenuUI>();
    registerComponent<mainmenu_buttons>();
    registerComponent<tutorial_image>();
    registerComponent<ButtonUI>();
    registerComponent<EventSystemInitial>();
    registerComponent<QuitPopup>();
    // No header above bears this class's name; like Music further down, it comes in through the
    // header of another class. Removing an include that looks unneeded can therefore break this
    // list.
    registerComponent<LevelTile>();
    registerComponent<LevelSelectMenu>();
    registerComponent<BackKeyHandler>();
    registerComponent<BattleSpeedControl>();
    registerComponent<ShowWithScreen>();
    registerComponent<PointerWording>();
    registerComponent<TutorialCardPlacement>();
    registerComponent<CurrentLevelLabel>();
    registerComponent<AudioManager>();
    registerComponent<Music>();
    registerComponent<LevelManager>();
    registerComponent<Character>();
    registerComponent<HpBar>();
    registerComponent<Bullets>();
    registerComponent<CharacterAudioSource>();
    // The component class, not the enum Global::FlashFx that registerEnums handles.
    registerComponent<FlashFx>();
    registerComponent<CoinBag>();
    registerComponent<Timer>();
    registerComponent<EventInvoker>();
    registerComponent<UIMenu>();
    registerComponent<EndgameMenu>();
    registerComponent<Tutorial>();
    registerComponent<RewardChest>();
    // The editor's components are registered in every run, not just with --edit, because the
    // game's main loop and the scene check share this one list.
    registerComponent<LevelRehearsal>();
    registerComponent<LevelEditorScreen>();
    registerComponent<EditorMenuButtons>();
    registerComponent<PhaseManager>();
    registerComponent<CheckpointManager>();
    registerComponent<BattleArea>();
    registerComponent<BattleEnemyHolder>();
    registerComponent<StartBattlePhasePopup>();
    registerComponent<ViewportHandler>();
    registerComponent<DragableObject>();
    registerComponent<RopeBridge>();
    registerComponent<CameraSceneCollider>();
    registerComponent<solidGround>();
    registerComponent<GPGS>();
    registerComponent<AdsButton>();
    registerComponent<VictoryGameMenu>();
    registerComponent<MoveAlongPath>();
    registerComponent<Trap>();
    registerComponent<LaserTrap>();
    registerComponent<SpawnObjectsTrap>();
    registerComponent<BulletsThower>();
    registerComponent<Rotate>();
    registerComponent<BladeTrap>();
    // Registered whether or not --probe was given; runGame installs the probe only when
    // LevelProbe::enabled() says so.
    registerComponent<LevelProbe>();
}

}  // namespace

// Called from runGame, from validateScenes and from the fuzz targets' setUp. With --validate it
// runs twice in one process, first in runGame and then in validateScenes, and the second call
// returns at the flag.
void registerGameTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made from within a registration would return at once
    // instead of starting over.
    done = true;
    engine::registerEngineTypes();
    // With the enums in place before the components, a component that looks up an enum's texts
    // while it is being registered finds them.
    registerEnums();
    registerComponents();
}
