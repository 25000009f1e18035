#!/usr/bin/env python3
"""Writes the interface root, the main menu scene and the smaller screens under assets/.

    python3 tools/make_menus_ui.py            # writes the JSON files
    python3 tools/make_menus_ui.py --check    # only builds and checks them, writes nothing

What it owns (and rewrites every time; nothing else):
- Prefabs/UI/UiRoot: the persistent root (Canvas, UiManager, EventSystem, BackKeyHandler) with
  the gold display, the level label, the in-game menu, the move notice, the transition overlay,
  and an instance of every screen's own template, stacked in the order they cover each other.
- Prefabs/UI/IngameMenu (level controls: pause button, battle speed, the in-game tutorials; the
  pause menu), Prefabs/UI/GameSettingMenu, Prefabs/UI/InfoPopup, Prefabs/UI/RatePopup,
  Prefabs/UI/QuitPopup, Prefabs/UI/MainMenuPanel (title, play, the row of army, levels and
  options, the level field and the developer's test button of --cheats, the level select),
  Prefabs/UI/LevelSelect and Prefabs/UI/LevelTile (the levels with what was achieved in each),
  Prefabs/UI/Tutorials/<id> (the seven one-time pictures),
  Prefabs/EventSystem, and the scene scenes/MainMenu.json.
- Not its own, only instanced: ArmyPopup, EngameMenu, AdsPopup (their own tools write them).

Layout: everything is laid out for a 1280x720 reference canvas, scaled to fit the window and
letterboxed (the bars show the game or the main menu's backdrop behind), so the screens keep their
proportions from 800x600 to 1920x1080 and nothing leaves the screen. Colours are the look's
named colours (src/platform/ui/UiLook.h, src/platform/render/Palette.h); pictures are flat shapes
with the dark outline. Buttons say what they do through ClickMessage (the message goes to the
nearest component above the button that answers it); the button the back key presses carries
UIBackKey.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_templates as mt  # noqa: E402  (entity helpers, JSON writer and the shared runner)

ROOT = mt.ROOT
REF_W, REF_H = 1280, 720

TEMPLATES = {}
SCENES = {}

UI_COLORS = {
    "uiDim", "uiPanel", "uiPanelLight", "uiPanelOutline", "uiButton", "uiButtonOutline",
    "uiButtonAccent", "uiButtonDanger", "uiButtonMuted", "uiText", "uiTextDark", "uiTextMuted",
    "uiTextShadow", "uiToggleOn", "uiInputBackground", "white", "black", "clear",
}


# ---- widget helpers ---------------------------------------------------------------------------

def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A RectTransform: pinned to `anchor` (or stretched to anchor_max) with the pivot there too."""
    a_max = anchor if anchor_max is None else anchor_max
    return {"type": "RectTransform", "anchorMin": mt.vec(anchor), "anchorMax": mt.vec(a_max),
            "pivot": mt.vec(pivot if pivot is not None else (anchor if anchor_max is None else (0.5, 0.5))),
            "anchoredPosition": mt.vec(pos), "sizeDelta": mt.vec(size)}


def stretch(margin=0):
    return rt((0, 0), (0, 0), (-2 * margin, -2 * margin), anchor_max=(1, 1))


def img(color, shape="Rect", outline="outline", radius=None, raycast=False, width=3):
    c = {"type": "UIImage", "shape": shape, "color": color, "raycastTarget": raycast}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = width
    if radius is not None:
        c["cornerRadius"] = radius
    return c


def txt(text, size=28, bold=False, color="uiText", align="Center", valign="Middle", outline=None, wrap=True):
    c = {"type": "UIText", "text": text, "fontSize": size, "bold": bold, "color": color,
         "alignment": align, "verticalAlignment": valign}
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = 3
    if not wrap:
        c["wrap"] = False
    return c


def node(name, components, children=None, active=True, **extra):
    e = {"name": name}
    if not active:
        e["active"] = False
    e.update(extra)
    e["components"] = components
    if children:
        e["children"] = children
    return e


def label(name, text, transform, **kw):
    return node(name, [transform, txt(text, **kw)])


def shape(name, transform, color, kind="Rect", outline="outline", radius=None, rot=0.0):
    e = node(name, [transform, img(color, kind, outline, radius)])
    if rot:
        e["rotation"] = mt.r3(rot)
    return e


def button(name, text, transform, color="uiButton", message=None, back=False, text_color="uiText",
           size=32, children=None, active=True, outline="uiButtonOutline"):
    comps = [transform, img(color, "RoundedRect", outline, 16, raycast=True), {"type": "UIButton"},
             {"type": "ButtonUI"}]
    if message:
        comps.append({"type": "ClickMessage", "message": message})
    if back:
        comps.append({"type": "UIBackKey"})
    kids = list(children or [])
    if text:
        kids.append(label("Text", text, stretch(6), size=size, bold=True, color=text_color))
    return node(name, comps, kids, active=active)


def over_window():
    """A stretch well past the canvas's reference rectangle: in a letterboxed window the bands
    around it belong to the screen too (shaded, and no click there reaches what is below)."""
    return rt((0, 0), (0, 0), (2400, 1600), anchor_max=(1, 1))


def dim(name="Dim"):
    """A full-screen shade that also keeps clicks from reaching what is below."""
    return node(name, [over_window(), img("uiDim", outline=None, raycast=True)])


def panel(name, size, children, pos=(0, 0), color="uiPanel"):
    return node(name, [rt((0.5, 0.5), pos, size), img(color, "RoundedRect", "outline", 24, raycast=True)],
                children)


# ---- the in-game menu -------------------------------------------------------------------------

def pause_icon():
    return [shape("BarL", rt((0.5, 0.5), (-9, 0), (11, 30)), "uiText", outline=None),
            shape("BarR", rt((0.5, 0.5), (9, 0), (11, 30)), "uiText", outline=None)]


def ingame_menu():
    controls = node("LevelControls", [stretch()], [
        button("PauseButton", "", rt((0, 1), (24, -24), (76, 76)), message="OpenPauseMenu",
               children=pause_icon()),
        node("SpeedControl", [rt((0, 1), (24, -116), (120, 64)),
                              {"type": "BattleSpeedControl", "button": {"ref": "LevelControls/SpeedControl/Button"},
                               "label": {"ref": "LevelControls/SpeedControl/Button/Text", "component": "UIText"}}], [
            # Its face follows the speed (BattleSpeedControl): a plain button at x1, gold when faster.
            button("Button", "x1", stretch(), message="NextSpeed", active=False),
        ]),
        # The first to read on top.
        tutorial_instance("ingame_2"),
        tutorial_instance("ingame_1"),
    ], active=False)
    pause = node("PauseMenu", [stretch()], [
        dim(),
        panel("Panel", (520, 560), [
            label("LevelName", "Level", rt((0.5, 1), (0, -62), (460, 70)), size=46, bold=True),
            label("Paused", "Paused", rt((0.5, 1), (0, -122), (460, 36)), size=24, color="uiTextMuted"),
            button("ResumeButton", "Resume", rt((0.5, 1), (0, -190), (380, 76)), color="uiButtonAccent",
                   text_color="uiTextDark", message="ResumeGame", back=True, outline="goldDark"),
            button("RestartButton", "Restart level", rt((0.5, 1), (0, -284), (380, 76)), message="RestartLevel"),
            button("SettingsButton", "Settings", rt((0.5, 1), (0, -378), (380, 76))),
            button("MainMenuButton", "Main menu", rt((0.5, 1), (0, -472), (380, 76)), color="uiButtonMuted",
                   message="BackToMainMenu", outline="outline"),
        ]),
    ], active=False)
    return node("IngameMenu", [stretch(), {
        "type": "IngameMenu",
        "showOptionMenuButton": {"ref": "PauseMenu/Panel/SettingsButton", "component": "UIButton"},
        "levelname_text": {"ref": "PauseMenu/Panel/LevelName", "component": "UIText"},
        "pauseMenu": {"ref": "PauseMenu"},
        "levelControls": {"ref": "LevelControls"},
    }], [controls, pause], active=False)


# ---- settings, info, rate, quit -----------------------------------------------------------------

def toggle(name, text, y):
    return [
        label(name + "Label", text, rt((0.5, 0.5), (-70, y), (260, 70)), size=34, bold=True, align="Left"),
        node(name, [rt((0.5, 0.5), (140, y), (120, 60)), img("uiButtonMuted", "RoundedRect", "outline", 30, raycast=True),
                    {"type": "UIToggle", "isOn": True, "checkmark": {"ref": name + "/On"}}, {"type": "ButtonUI"}], [
            # The "off" knob first: the "on" face, drawn after it, hides it, so one knob shows.
            shape("Knob", rt((0, 0.5), (30, 0), (44, 44), pivot=(0.5, 0.5)), "uiTextMuted", "Circle"),
            node("On", [stretch(), img("uiToggleOn", "RoundedRect", "outline", 30)], [
                shape("Knob", rt((1, 0.5), (-30, 0), (44, 44), pivot=(0.5, 0.5)), "white", "Circle"),
            ]),
        ]),
    ]


def settings_menu():
    # The switches and the main-menu button are direct children: the menu finds them by name.
    return node("GameSettingMenu", [over_window(), img("uiDim", outline=None, raycast=True), {"type": "GameSettingMenu"}], [
        # Over the pause menu it covers that menu's panel whole (520x560): nothing of it peeks out.
        panel("Panel", (560, 580), [
            label("Title", "Settings", rt((0.5, 1), (0, -70), (480, 70)), size=46, bold=True),
        ]),
        *toggle("MusicEnableButton", "Music", 90),
        *toggle("SoundEnableButton", "Sound", 0),
        button("MainMenuButton", "Main menu", rt((0.5, 0.5), (0, -92), (380, 72)), color="uiButtonMuted",
               outline="outline"),
        button("BackButton", "Back", rt((0.5, 0.5), (0, -180), (380, 72)), color="uiButtonAccent",
               text_color="uiTextDark", message="OnBackButtonPressed", back=True, outline="goldDark"),
    ], active=False)


def info_popup():
    # Modal: a message is read and closed before the screen under it takes clicks again (a click
    # beside a refusal would otherwise buy what is under it). The message has the panel above the
    # OK button to itself: four lines of it fit, the longest the game says takes two.
    return node("InfoPopup", [over_window(), img("uiDim", outline=None, raycast=True),
                              {"type": "InfoPopup", "contentBox": {"ref": "Panel/Content", "component": "UIText"}}], [
        panel("Panel", (700, 320), [
            label("Content", "", rt((0.5, 1), (0, -28), (620, 176)), size=32),
            button("CloseButton", "OK", rt((0.5, 0), (0, 30), (220, 70)), color="uiButtonAccent",
                   text_color="uiTextDark", message="Hide", back=True, outline="goldDark"),
        ]),
    ], active=False)


def star(x):
    return shape("Star", rt((0.5, 0.5), (x, 0), (44, 44)), "gold", "Circle", "goldDark")


def rate_popup():
    return node("RatePopup", [over_window(), img("uiDim", outline=None, raycast=True), {"type": "RatePopup"}], [
        panel("RatePopup", (640, 400), [
            label("Title", "Enjoying Hook Bridge?", rt((0.5, 1), (0, -60), (580, 70)), size=42, bold=True),
            label("Line", "A few stars in the store help us a lot.", rt((0.5, 1), (0, -120), (580, 50)),
                  size=26, color="uiTextMuted"),
            node("Stars", [rt((0.5, 0.5), (0, 10), (300, 60))], [
                dict(star(x), name="Star%d" % i) for i, x in enumerate((-110, -55, 0, 55, 110))]),
            node("Buttons", [rt((0.5, 0), (0, 40), (560, 80))], [
                button("CloseButton", "Later", rt((0, 0.5), (0, 0), (250, 76), pivot=(0, 0.5)),
                       color="uiButtonMuted", back=True, outline="outline"),
                button("RateButton", "Rate", rt((1, 0.5), (0, 0), (250, 76), pivot=(1, 0.5)),
                       color="uiButtonAccent", text_color="uiTextDark", outline="goldDark"),
            ]),
        ]),
    ])  # starts active: it hides itself when it is created, having found its buttons


def quit_popup():
    return node("QuitPopup", [over_window(), img("uiDim", outline=None, raycast=True), {"type": "QuitPopup"}], [
        panel("Panel", (520, 280), [
            label("Title", "Quit?", rt((0.5, 1), (0, -70), (460, 80)), size=52, bold=True),
            button("NoButton", "No", rt((0, 0), (40, 36), (200, 76), pivot=(0, 0)), color="uiButtonAccent",
                   text_color="uiTextDark", message="Cancel", back=True, outline="goldDark"),
            button("YesButton", "Yes", rt((1, 0), (-40, 36), (200, 76), pivot=(1, 0)), color="uiButtonDanger",
                   message="Confirm", outline="hazardStripe"),
        ]),
    ], active=False)


# ---- tutorials --------------------------------------------------------------------------------

def at(x, y, w, h, pivot=(0.5, 0.5)):
    """A box in a picture, by its centre in the picture's own units (origin at its centre)."""
    return rt((0.5, 0.5), (x, y), (w, h), pivot=pivot)


def hand(x, y, pressed=False):
    """A pointing finger: a round palm and a raised finger, with a press ring when it holds."""
    parts = [
        shape("Finger", at(x, y + 34, 26, 62), "#f2c9a0", "RoundedRect", radius=13),
        shape("Palm", at(x + 6, y - 8, 64, 58), "#f2c9a0", "RoundedRect", radius=24),
    ]
    if pressed:
        parts.insert(0, shape("Press", at(x, y + 66, 70, 70), "#ffffff55", "Circle", "white"))
    return parts


def soldier(x, y, s=1.0, color="playerBlue"):
    return [
        shape("Body", at(x, y, 34 * s, 42 * s), color, "RoundedRect", radius=10 * s),
        shape("Head", at(x, y + 34 * s, 30 * s, 30 * s), "#f2c9a0", "Circle"),
        shape("Helmet", at(x, y + 44 * s, 32 * s, 14 * s), "#cfd6e0", "RoundedRect", radius=6 * s),
    ]


def coin(x, y, d=44):
    return [shape("Coin", at(x, y, d, d), "gold", "Circle", "goldDark")]


def picture_drag_hook():
    p = [shape("Cliff", at(-170, -70, 120, 110), "stone", "Rect"),
         shape("Cliff2", at(170, -70, 120, 110), "stone", "Rect")]
    for i in range(7):
        p.append(shape("Rope%d" % i, at(-110 + i * 30, -10 + (3 - abs(i - 3)) * -6, 20, 8), "wood", "RoundedRect",
                       radius=4))
    p += [shape("Pole", at(150, 10, 8, 80), "wood", "Rect"),
          shape("Flag", at(172, 34, 40, 28), "grass", "Rect"),
          shape("Hook", at(100, -20, 34, 34), "uiButtonAccent", "Circle", "goldDark"),
          shape("Arrow", at(40, 40, 90, 12), "white", "RoundedRect", radius=6, rot=-20)]
    p += hand(70, -60)
    return p


def picture_hold():
    p = [shape("Bridge", at(0, -40, 360, 10), "wood", "RoundedRect", radius=5)]
    for i, x in enumerate((-120, -60, 0)):
        p += [dict(e, name=e["name"] + str(i)) for e in soldier(x, -14, 0.8)]
    p += hand(120, -70, pressed=True)
    return p


def picture_play():
    return [shape("Button", at(0, 10, 220, 90), "uiButtonAccent", "RoundedRect", "goldDark", 18),
            label("Play", "PLAY", at(0, 10, 220, 90), size=56, bold=True, color="uiTextDark")] + hand(80, -50)


def picture_army():
    return (soldier(-60, -10, 1.3) + [dict(e, name=e["name"] + "B") for e in soldier(40, -10, 1.3, "playerBlueDark")]
            + coin(120, 50) + [dict(c, name="Coin2") for c in coin(150, 20, 34)])


def picture_train():
    return soldier(-40, -10, 1.4) + [
        shape("PlusH", at(80, 10, 60, 18), "uiToggleOn", "RoundedRect", radius=8),
        shape("PlusV", at(80, 10, 18, 60), "uiToggleOn", "RoundedRect", radius=8)] + coin(150, -40, 36)


def picture_enhance():
    return [
        shape("Sword", at(-120, 0, 16, 90), "#cfd6e0", "RoundedRect", radius=6, rot=-30),
        shape("Hilt", at(-120, -26, 46, 12), "wood", "RoundedRect", radius=5, rot=-30),
        shape("Shield", at(0, 0, 78, 92), "playerBlue", "RoundedRect", radius=30),
        shape("ShieldBoss", at(0, 4, 26, 26), "gold", "Circle", "goldDark"),
        shape("HeartL", at(108, 10, 46, 46), "hazard", "Circle"),
        shape("HeartR", at(136, 10, 46, 46), "hazard", "Circle"),
        shape("HeartTip", at(122, -10, 46, 46), "hazard", "Rect", rot=45),
        label("Plus", "+10%", at(0, -88, 300, 70), size=56, bold=True, color="gold"),
    ]


def picture_unlock():
    return [
        shape("Shackle", at(-60, 30, 70, 80), "clear", "RoundedRect", "#cfd6e0", 30),
        shape("Lock", at(-60, -20, 110, 84), "gold", "RoundedRect", "goldDark", 14),
        shape("Keyhole", at(-60, -16, 18, 30), "outline", "RoundedRect", radius=8),
        shape("ArrowBody", at(80, -10, 26, 80), "uiToggleOn", "RoundedRect", radius=8),
        shape("ArrowHead", at(80, 36, 54, 54), "uiToggleOn", "Rect", rot=45),
    ] + soldier(150, -20, 1.0)


# Where a card sits: over the main menu at the bottom, clear of the title and the buttons; over
# the army popup on its trained list (what the cards teach to fill), clear of every buy button;
# in a level at the top, and at the bottom while the flag, the hook or the rope's start would be
# under it there (TutorialCardPlacement).
CARD = (600, 150)
SLOTS = {
    "mainmenu": rt((0.5, 0), (40, 20), CARD),
    "armyshop": rt((0.5, 0.5), (-313, -256), CARD),
    "ingame": rt((0.5, 1), (0, -110), CARD),
}
# A line's first word for a pointer: "Click" where there is a mouse, "Tap" on a touch screen.
POINTER_WORD = "{Tap}"

TUTORIALS = {
    # id: (where it explains, the one short line, the picture)
    "mainmenu_1": (POINTER_WORD + " PLAY to lead your army into the next level", picture_play),
    "mainmenu_2": ("Gold from chests and victories trains your army", picture_army),
    "armyshop_1": ("Train soldiers with gold, up to your army size", picture_train),
    "armyshop_2": ("Enhance attack, defence and health: +10% each", picture_enhance),
    "armyshop_3": ("With all three enhancements, unlock the next level", picture_unlock),
    "ingame_1": ("Drag the hook onto the flag", picture_drag_hook),
    "ingame_2": ("Then hold anywhere to send your soldiers across", picture_hold),
}


def tutorial(tid):
    """A hint card beside what it explains that leaves the screen beneath it playable: only its
    button takes the pointer, so the level or the shop can be used while it shows. Being no popup,
    it leaves the back key to the screens below it."""
    line, picture = TUTORIALS[tid]
    where = tid.split("_")[0]
    line_comps = [rt((0, 0), (214, 8), (236, 134), pivot=(0, 0)), txt(line.replace(POINTER_WORD, "Click"), 24, True)]
    if POINTER_WORD in line:
        line_comps.append({"type": "PointerWording", "text": line, "word": POINTER_WORD})
    card_comps = [SLOTS[where], img("#2f3542", "RoundedRect", "outline", 22)]
    if where == "ingame":
        card_comps.append({"type": "TutorialCardPlacement"})
    # Opaque: the next card waits right under this one.
    card = node("tutorial_image", card_comps, [
        node("Picture", [rt((0, 0.5), (12, 0), (480, 260), pivot=(0, 0.5)),
                         img("uiPanelLight", "RoundedRect", "outline", 30)], picture(), scale=[0.4, 0.4, 1]),
        node("Line", line_comps),
        button("submitButton", "Got it", rt((1, 0.5), (-12, 0), (128, 62), pivot=(1, 0.5)), color="uiButtonAccent",
               text_color="uiTextDark", outline="goldDark", size=26),
    ])
    comps = [stretch(), {"type": "tutorial_image", "tutorialId": tid}]
    if tid == "ingame_1":
        # Its step is done once the hook lies on the flag (the move notice shows): it goes then.
        comps[1]["doneOnMoveNotice"] = True
    return node("Tutorial_" + tid, comps, [card], scale=[0, 1, 1])


def tutorial_instance(tid):
    return {"template": "Prefabs/UI/Tutorials/" + tid, "name": "Tutorial_" + tid}


# ---- the main menu ----------------------------------------------------------------------------

def editor_buttons():
    """The level editor and the player's own levels, in the top-left corner of the main menu (the
    top-right one is the gold display's, which the interface root draws over the menu)."""
    return [button("EditorButton", "Editor", rt((0, 1), (24, -24), (220, 64), pivot=(0, 1)), size=28,
                   message="OnEditorPressed"),
            button("MyLevelsButton", "My levels", rt((0, 1), (24, -96), (220, 64), pivot=(0, 1)), size=28,
                   message="OnMyLevelsPressed")]


def main_menu_panel():
    title = node("Title", [rt((0.5, 1), (0, -70), (900, 130)),
                           txt("Hook Bridge", 104, True, "gold", outline="outline")])
    subtitle = label("Subtitle", "Drag the rope, cross the chasm, beat the goblins",
                     rt((0.5, 1), (0, -196), (900, 40)), size=28, color="white", outline="outline")
    play = button("PlayButton", "PLAY", rt((0.5, 0.5), (0, 40), (380, 116)), color="uiButtonAccent",
                  text_color="uiTextDark", size=56, message="OnStartGamePressed", outline="goldDark")
    next_level = node("NextLevel", [rt((0.5, 0.5), (0, -50), (380, 34)),
                                    txt("", 26, True, "white", outline="outline"), {"type": "CurrentLevelLabel"}])
    row = menu_row([("ArmyButton", "Army", "OnSwordmanPressed"),
                    ("LevelsButton", "Levels", "OnLevelSelectPressed"),
                    ("OptionButton", "Options", "OnOptionMenuPressed")], y=-122)
    # Only with --cheats (the menu takes it out otherwise): any level by its number.
    field = node("LevelField", [rt((0, 0), (24, 24), (330, 76), pivot=(0, 0)), img("uiPanel", "RoundedRect", "outline", 16)], [
        label("Caption", "Level", rt((0, 0.5), (16, 0), (80, 60), pivot=(0, 0.5)), size=26, bold=True, align="Left"),
        node("Input", [rt((0, 0.5), (100, 0), (110, 56), pivot=(0, 0.5)),
                       img("uiInputBackground", "RoundedRect", "outline", 10, raycast=True),
                       {"type": "UIInputField", "placeholder": "0", "characterLimit": 4,
                        "textComponent": {"ref": "LevelField/Input/Text", "component": "UIText"}}], [
            label("Text", "", stretch(8), size=30, bold=True, color="uiTextDark"),
        ]),
        button("GoButton", "Go", rt((1, 0.5), (-10, 0), (100, 56), pivot=(1, 0.5)), size=28, message="MoveToLevel"),
    ])
    test = button("TestButton", "Test: +1000 gold, level 50", rt((0, 0.5), (24, 40), (400, 64), pivot=(0, 0.5)),
                  color="uiButtonDanger", size=24, message="OnTestButtonPressed", outline="hazardStripe")
    return node("MainMenuUI", [
        {"type": "Canvas", "letterbox": True, "sortingOrder": 0},
        {"type": "EventSystemInitial"},
        {"type": "MainMenuUI"},
        {"type": "mainmenu_buttons", "playButton": {"ref": "PlayButton"}, "armyButton": {"ref": "ArmyButton"},
         "optionButton": {"ref": "OptionButton"}, "levelsButton": {"ref": "LevelsButton"},
         "levelField": {"ref": "LevelField"},
         "testButton": {"ref": "TestButton"}},
        {"type": "EditorMenuButtons"},
    ], [title, subtitle, play, next_level, *row, field, test, *editor_buttons(),
        tutorial_instance("mainmenu_2"), tutorial_instance("mainmenu_1"),
        {"template": "Prefabs/UI/LevelSelect", "name": "LevelSelect"}])


def menu_row(entries, y, width=240, height=84, gap=24):
    """The main menu's row of buttons under PLAY, (name, caption, message) each, spread evenly
    about the centre: a new screen's button is one more entry."""
    span = len(entries) * width + (len(entries) - 1) * gap
    x0 = -span / 2 + width / 2
    return [button(name, caption, rt((0.5, 0.5), (x0 + i * (width + gap), y), (width, height)), message=message)
            for i, (name, caption, message) in enumerate(entries)]


# ---- the level select -------------------------------------------------------------------------

TILE = (146, 104)
TILE_SPACING = (156, 108)
# Seven across: a tile holds "119/119" (the largest army) at the smallest readable size.
TILE_GRID = (7, 4)  # columns, rows of a page


def tile_stat(name, y, icon):
    return node(name, [rt((0.5, 1), (0, y), (140, 26))], [
        node("Icon", [rt((0, 0.5), (6, 0), (20, 20), pivot=(0, 0.5))], icon),
        label("Text", "0/0", rt((0, 0.5), (30, 0), (110, 26), pivot=(0, 0.5)), size=22, bold=True, align="Left",
              color="white"),
    ])


def level_tile():
    """One level of the level select; the menu fills in its number and shows one of its looks."""
    chest = [shape("Chest", stretch(), "gold", "RoundedRect", "goldDark", 4)]
    person = [shape("Body", rt((0.5, 0), (0, 0), (14, 12), pivot=(0.5, 0)), "playerBlue", "RoundedRect", radius=4),
              shape("Head", rt((0.5, 1), (0, 0), (11, 11), pivot=(0.5, 1)), "#f2c9a0", "Circle")]
    lock = node("Lock", [rt((0.5, 0), (0, 12), (40, 40), pivot=(0.5, 0))], [
        shape("Shackle", rt((0.5, 1), (0, 0), (26, 28), pivot=(0.5, 1)), "clear", "RoundedRect", "uiTextMuted", 12),
        shape("Body", rt((0.5, 0), (0, 0), (38, 26), pivot=(0.5, 0)), "uiTextMuted", "RoundedRect", "outline", 6),
    ])
    return node("LevelTile", [
        rt((0.5, 0.5), (0, 0), TILE), img("clear", "RoundedRect", None, 16, raycast=True),
        {"type": "UIButton"}, {"type": "ButtonUI"}, {"type": "ClickMessage", "message": "OnTilePressed"},
        {"type": "LevelTile"},
    ], [
        node("Won", [stretch(), img("uiButton", "RoundedRect", "uiButtonOutline", 16)], active=False),
        node("Next", [stretch(), img("uiButtonAccent", "RoundedRect", "goldDark", 16)], [
            label("Play", "Play", rt((0.5, 0), (0, 12), (130, 30), pivot=(0.5, 0)), size=24, bold=True,
                  color="uiTextDark"),
        ], active=False),
        node("Locked", [stretch(), img("uiButtonMuted", "RoundedRect", "outline", 16)], [lock]),
        label("Number", "0", rt((0.5, 1), (0, -4), (130, 44), pivot=(0.5, 1)), size=36, bold=True),
        node("Stats", [rt((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))], [
            tile_stat("Chests", -50, chest),
            tile_stat("Soldiers", -76, person),
        ], active=False),
    ])


def level_select():
    cols, rows = TILE_GRID
    grid = (TILE_SPACING[0] * cols, TILE_SPACING[1] * rows)
    return node("LevelSelect", [rt((0, 0), (0, 0), (2400, 1600), anchor_max=(1, 1)),
                                img("uiDim", outline=None, raycast=True), {
        "type": "LevelSelectMenu", "grid": {"ref": "Panel/Grid"}, "tileTemplate": "Prefabs/UI/LevelTile",
        "previousPage": {"ref": "Panel/PreviousPage"}, "nextPage": {"ref": "Panel/NextPage"},
        "pageLabel": {"ref": "Panel/Page", "component": "UIText"},
        "columns": cols, "rows": rows, "spacing": mt.vec(TILE_SPACING)}], [
        # Opaque, and clear of the gold display above its top right corner.
        panel("Panel", (1200, 612), [
            label("Title", "Levels", rt((0.5, 1), (0, -10), (600, 60), pivot=(0.5, 1)), size=44, bold=True),
            node("Grid", [rt((0.5, 0.5), (0, 6), grid)]),
            # In the margins beside the grid.
            button("PreviousPage", "<", rt((0, 0.5), (4, 2), (46, 120), pivot=(0, 0.5)), message="PreviousPage",
                   active=False),
            button("NextPage", ">", rt((1, 0.5), (-4, 2), (46, 120), pivot=(1, 0.5)), message="NextPage",
                   active=False),
            label("Page", "1 / 1", rt((0.5, 0), (260, 20), (160, 72), pivot=(0.5, 0)), size=26, bold=True),
            button("BackButton", "Back", rt((0.5, 0), (0, 20), (300, 72), pivot=(0.5, 0)), color="uiButtonAccent",
                   text_color="uiTextDark", message="Close", back=True, outline="goldDark"),
        ], pos=(0, -46), color="#2f3542"),
    ], active=False)


def backdrop():
    """Behind the main menu, over the whole window: sky, hills, two cliffs and a rope between."""
    kids = [
        shape("Sky", stretch(), "skyTop", outline=None),
        shape("SkyLow", rt((0, 0), (0, 0), (0, 0), anchor_max=(1, 0.55)), "skyBottom", outline=None),
        shape("HillL", rt((0.15, 0), (0, 60), (900, 520)), "grass", "Circle"),
        shape("HillR", rt((0.85, 0), (0, 40), (1000, 560)), "goblinGreen", "Circle"),
        shape("Ground", rt((0, 0), (0, 0), (0, 0), anchor_max=(1, 0.18)), "earth"),
        shape("CliffL", rt((0, 0), (0, 0), (0, 0), anchor_max=(0.22, 0.36)), "stone"),
        shape("CliffR", rt((0.78, 0), (0, 0), (0, 0), anchor_max=(1, 0.36)), "stone"),
        shape("Rope", rt((0.22, 0.35), (0, 0), (0, 8), anchor_max=(0.78, 0.35)), "wood"),
    ]
    return node("Backdrop", [{"type": "Canvas", "sortingOrder": -10}], kids)


def main_menu_scene():
    audio = {
        "name": "AudioManager",
        "components": [{
            "type": "AudioManager", "mainAudioMixer": "Audio/MainMixer", "normalMusicVolume": -6,
            "normalSoundVolume": 0, "mainmenuMusic": "Audio/mainmenu", "travelMusic": "Audio/travel",
            "battleMusic": "Audio/battle", "victoryMusic": "Audio/victory", "gameoverMusic": "Audio/gameover"}],
        "children": [
            {"name": "MainMusic", "components": [{"type": "AudioSource", "clip": "Audio/mainmenu", "loop": True,
                                                  "playOnAwake": True, "volume": 0.8,
                                                  "outputAudioMixerGroup": "Music"}]},
            {"name": "UIButton", "components": [{"type": "AudioSource", "clip": "Audio/click",
                                                 "outputAudioMixerGroup": "Sfx"}]},
            {"name": "UIPopup", "components": [{"type": "AudioSource", "clip": "Audio/popup",
                                                "outputAudioMixerGroup": "Sfx"}]},
            {"name": "UICoin", "components": [{"type": "AudioSource", "clip": "Audio/coin",
                                               "outputAudioMixerGroup": "Sfx"}]},
        ],
    }
    return {"entities": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        # Signs in to the games service on its first frame.
        {"name": "GPGS", "components": [{"type": "GPGS"}]},
        audio,
        {"template": "Prefabs/UI/UiRoot", "name": "UI"},
        backdrop(),
        {"template": "Prefabs/UI/MainMenuPanel", "name": "MainMenuUI"},
    ]}


# ---- the interface root -----------------------------------------------------------------------

def gold_display():
    return node("GoldDisplay", [rt((1, 1), (-24, -24), (220, 68)), img("#00000066", "RoundedRect", None, 22)], [
        node("Coin", [rt((0, 0.5), (38, 0), (42, 42), pivot=(0.5, 0.5)), img("gold", "Circle", "goldDark")]),
        node("Text", [rt((0, 0), (26, 0), (-74, 0), anchor_max=(1, 1)),
                      txt("0", 36, True, "white", align="Right")]),
    ])


def level_label():
    return node("InGameUI", [stretch(), {"type": "InGameUIManager"}], [
        node("LevelLabel", [rt((0, 1), (116, -30), (420, 64)), txt("", 36, True, "white", align="Left", outline="outline")],
             active=False),
    ])


def move_notice():
    # The box fits its text, whatever the text (UIFitToText), up to most of the screen's width.
    return node("MoveNotice", [rt((0.5, 0), (0, 110), (760, 70)), img("#000000aa", "RoundedRect", None, 20),
                               {"type": "UIFitToText", "text": {"ref": "MoveNotice/Text", "component": "UIText"},
                                "maxWidth": 1100, "padding": [28, 12]}], [
        label("Text", "Hold to send soldiers across, let go to stop!", stretch(), size=30, bold=True, color="white"),
    ], active=False)


def transition():
    return node("Transition", [rt((0.5, 0.5), (0, 0), (2200, 2200)),
                               img("playerBlueDark", "RoundedRect", None, 160)])


def army_shop_tutorials():
    # The army shop's three tutorials open over the popup the first time it is shown.
    return node("ArmyShopTutorials", [stretch(), {"type": "ShowWithScreen", "screen": {"ref": "ArmyPopup"},
                                                  "content": {"ref": "ArmyShopTutorials/Cards"}}], [
        node("Cards", [stretch()], [tutorial_instance(t) for t in ("armyshop_3", "armyshop_2", "armyshop_1")],
             active=False),
    ])


def ui_root():
    return node("UI", [
        {"type": "Canvas", "letterbox": True, "sortingOrder": 10},
        {"type": "UiManager", "ingameMenu": {"ref": "IngameMenu", "component": "IngameMenu"},
         "optionMenu": {"ref": "GameSettingMenu", "component": "GameSettingMenu"}},
        {"type": "EventSystem"},
        {"type": "BackKeyHandler", "quitPopup": {"ref": "QuitPopup", "component": "QuitPopup"}},
    ], [
        level_label(),
        {"template": "Prefabs/UI/IngameMenu", "name": "IngameMenu"},
        move_notice(),
        gold_display(),
        {"template": "Prefabs/UI/ArmyPopup", "name": "ArmyPopup"},
        army_shop_tutorials(),
        {"template": "Prefabs/UI/EndgameMenu", "name": "EngameMenu"},
        {"template": "Prefabs/UI/AdsPopup", "name": "AdsPopup"},
        {"template": "Prefabs/UI/GameSettingMenu", "name": "GameSettingMenu"},
        {"template": "Prefabs/UI/RatePopup", "name": "RatePopup"},
        {"template": "Prefabs/UI/QuitPopup", "name": "QuitPopup"},
        {"template": "Prefabs/UI/InfoPopup", "name": "InfoPopup"},
        transition(),
    ])


def event_system():
    return node("EventSystem", [{"type": "EventSystem"}])


def build_all():
    TEMPLATES.clear()
    SCENES.clear()
    TEMPLATES["Prefabs/UI/UiRoot"] = ui_root()
    TEMPLATES["Prefabs/UI/IngameMenu"] = ingame_menu()
    TEMPLATES["Prefabs/UI/GameSettingMenu"] = settings_menu()
    TEMPLATES["Prefabs/UI/InfoPopup"] = info_popup()
    TEMPLATES["Prefabs/UI/RatePopup"] = rate_popup()
    TEMPLATES["Prefabs/UI/QuitPopup"] = quit_popup()
    TEMPLATES["Prefabs/UI/MainMenuPanel"] = main_menu_panel()
    TEMPLATES["Prefabs/UI/LevelSelect"] = level_select()
    TEMPLATES["Prefabs/UI/LevelTile"] = level_tile()
    TEMPLATES["Prefabs/EventSystem"] = event_system()
    for tid in TUTORIALS:
        TEMPLATES["Prefabs/UI/Tutorials/" + tid] = tutorial(tid)
    SCENES["MainMenu"] = main_menu_scene()


# ---- checks -----------------------------------------------------------------------------------

def walk(e, path, visit):
    visit(e, path)
    for c in e.get("children", []):
        walk(c, path + "/" + c.get("name", "?"), visit)


def check_all():
    build_all()
    names_of = lambda e: [c.get("name") for c in e.get("children", [])]  # noqa: E731

    def visit(e, path):
        kids = names_of(e)
        dup = {n for n in kids if kids.count(n) > 1}
        if dup:
            raise mt.CheckError("%s: two children named %s" % (path, sorted(dup)[0]))
        for c in e.get("components", []):
            for key in ("color", "outlineColor"):
                value = c.get(key)
                if value is None or value.startswith("#") or value in UI_COLORS or value in mt.PALETTE_NAMES:
                    continue
                raise mt.CheckError("%s: %s %r is not a named colour" % (path, key, value))
            if c["type"] == "RectTransform" and c["anchorMin"] == c["anchorMax"]:
                w, h = c["sizeDelta"]
                x, y = c["anchoredPosition"]
                if w > REF_W or h > REF_H:
                    # Shades and the overlay are meant to overflow; widgets are not.
                    if not any(k["type"] == "UIImage" and k["color"] in ("uiDim", "playerBlueDark")
                               for k in e["components"]):
                        raise mt.CheckError("%s: %dx%d is larger than the screen" % (path, w, h))
        types = [c["type"] for c in e.get("components", [])]
        if "UIButton" in types and "ButtonUI" not in types:
            raise mt.CheckError("%s: a button without its click sound (ButtonUI)" % path)

    for name, doc in TEMPLATES.items():
        walk(doc, doc["name"], visit)
    for tid, (line, _) in TUTORIALS.items():
        if len(line) > 52:
            raise mt.CheckError("tutorial %s: the line %r is too long for one short line" % (tid, line))


def main(argv):
    build_all()

    def write_more():
        for name, doc in SCENES.items():
            mt.write_json(os.path.join(ROOT, "assets", "scenes", name + ".json"), doc)

    return mt.run_tool("make_menus_ui", argv, TEMPLATES, check_all, write_more, " and the main menu scene")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
