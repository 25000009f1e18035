#!/usr/bin/env python3
"""Writes the end-of-level screens of the interface root under assets/resources/Prefabs/UI/:

    EndgameMenu.json   the end-of-level menu (instanced by UiRoot.json as "EngameMenu")
    AdsPopup.json      the rewarded-video offer before it (instanced as "AdsPopup")

    python3 tools/make_endgame_ui.py            # writes the two templates
    python3 tools/make_endgame_ui.py --check    # only builds and checks them, writes nothing

Both are laid out for the canvas's reference size of 1280x720 (the canvas fits it into any window
and letterboxes the rest), in reference units with y up, from flat shapes in the look's colours.

The end-of-level menu is one panel for both outcomes. The code fills the title, the message and
the reward and shows either "Next" or "Replay"; the decorations of each outcome sit under
"Victory" and "Defeat", of which the code shows the one that fits. "Home" and "Replay" send
HomeButtonPressed and ReplayButtonPressed to the interface root (ClickMessage finds the nearest
ancestor that answers), which closes the menu before it loads the scene. "Next" sends the menu's
own OnNextButtonPressed, which leaves the menu open until the next level has loaded: after the
last level there is none, the not-ready message shows, and the player still has the menu's way
home.

The offer covers the game with a dim backdrop (nothing under it can be clicked) and shows its
"win" part (the doubled reward with a coin) or its "lose" part (one fresh soldier) above the two
buttons "Buttons/AdsButton" and "Buttons/SkipButton", which the popup wires itself.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_templates as mt  # noqa: E402  (shared entity helpers, palette, checks and runner)

UI_COLORS = {
    "uiDim", "uiPanel", "uiPanelLight", "uiPanelOutline", "uiButton", "uiButtonOutline",
    "uiButtonAccent", "uiButtonDanger", "uiButtonMuted", "uiText", "uiTextDark", "uiTextMuted",
    "uiTextShadow", "uiToggleOn", "uiInputBackground",
}
PALE_GOLD = "#ffe9a8"
DEFEAT_RED = "#b8433a"
DEFEAT_RED_DARK = "#7a2a24"
DEFEAT_GREY = "#c3c6ce"  # a lost battle is drawn in the resting grey, light enough for the dark title
DEFEAT_GREY_DARK = "#7d7f87"
REFERENCE = (1280, 720)
PANEL_SOLID = "#2f3542"  # the look's panel colour without its see-through: the fight stays behind it


# ---- UI helpers -------------------------------------------------------------------------------

def rect_transform(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": mt.vec(size)}
    return {"type": "RectTransform", "anchorMin": mt.vec(anchor), "anchorMax": mt.vec(anchor),
            "pivot": mt.vec(pivot), "anchoredPosition": mt.vec(pos), "sizeDelta": mt.vec(size)}


def image(color, shape="Rect", radius=None, outline=None, outline_width=3, catches=False):
    c = {"type": "UIImage", "shape": shape, "color": color, "raycastTarget": catches}
    if radius is not None:
        c["cornerRadius"] = radius
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = outline_width
    return c


def text(value, size, color="uiText", bold=False, align="Center", shadow=True):
    c = {"type": "UIText", "text": value, "fontSize": size, "bold": bold, "color": color,
         "alignment": align, "verticalAlignment": "Middle"}
    if shadow:
        c["shadowColor"] = "uiTextShadow"
    return c


def box(name, size, pos=(0, 0), color=None, shape="Rect", radius=None, outline=None, rot=0.0, children=None,
        active=None, extra=None):
    comps = [rect_transform(size, pos)]
    if color is not None:
        comps.append(image(color, shape, radius, outline))
    comps += extra or []
    e = mt.entity(name, rot=rot, components=comps, children=children)
    if active is not None:
        e["active"] = active
    return e


def label(name, value, size, pos, box_size, color="uiText", bold=False, shadow=True):
    return mt.entity(name, components=[rect_transform(box_size, pos), text(value, size, color, bold, shadow=shadow)])


def button(name, caption, pos, size, face, outline, caption_color, extra=None, icon=None):
    # ButtonUI: every button of the two screens clicks like the rest of the interface.
    comps = [rect_transform(size, pos), image(face, "RoundedRect", 18, outline, 3, catches=True),
             {"type": "UIButton"}, {"type": "ButtonUI"}] + (extra or [])
    children = []
    if icon:
        children.append(icon)
    children.append(mt.entity("Label", components=[
        rect_transform((size[0] - (50 if icon else 16), size[1]), ((22 if icon else 0), 0)),
        text(caption, 34, caption_color, bold=True, shadow=caption_color == "uiText")]))
    return mt.entity(name, components=comps, children=children)


def coin(name, diameter, pos):
    """A gold piece: a rim and a raised face."""
    return box(name, (diameter, diameter), pos, "gold", "Circle", outline="goldDark", children=[
        box("Face", (diameter * 0.62, diameter * 0.62), (0, 0), "gold", "Circle", outline="goldDark"),
        box("Shine", (diameter * 0.16, diameter * 0.3), (-diameter * 0.16, diameter * 0.12), "#fff6cf", "Circle"),
    ])


def burst(name, size, pos, color):
    """Two squares turned against each other: the rays behind a prize."""
    return mt.entity(name, components=[rect_transform((size, size), pos)], children=[
        box("A", (size * 0.72, size * 0.72), (0, 0), color, rot=0.0),
        box("B", (size * 0.72, size * 0.72), (0, 0), color, rot=45.0),
    ])


def click(message):
    return {"type": "ClickMessage", "message": message}


# ---- the end-of-level menu ----------------------------------------------------------------------

PANEL = (700, 540)


def ribbon(color, outline, tails):
    """A banner across the top of the panel with folded tails behind its ends."""
    w, h = 620, 104
    return [
        box("TailLeft", (110, 76), (-w / 2 + 10, 250), tails, "RoundedRect", 10, outline),
        box("TailRight", (110, 76), (w / 2 - 10, 250), tails, "RoundedRect", 10, outline),
        box("Ribbon", (w, h), (0, 262), color, "RoundedRect", 22, outline),
    ]


def endgame_menu():
    victory = mt.entity("Victory", components=[rect_transform((0, 0), stretch=True)],
                        children=ribbon("gold", "goldDark", "#d9a521"))
    defeat = mt.entity("Defeat", components=[rect_transform((0, 0), stretch=True)], children=[
        # A broken sword lying under the message.
        box("Blade", (230, 26), (-30, 34), "#cfd6e0", "RoundedRect", 6, "outline", rot=-12.0),
        box("Tip", (80, 26), (140, 14), "#cfd6e0", "RoundedRect", 6, "outline", rot=18.0),
        box("Guard", (20, 70), (-150, 58), "wood", "RoundedRect", 6, "outline", rot=-12.0),
        box("Grip", (60, 22), (-188, 66), "#6a452a", "RoundedRect", 6, "outline", rot=-12.0),
    ] + ribbon(DEFEAT_GREY, "outline", DEFEAT_GREY_DARK), active=False)

    title = label("Title", "VICTORY!!", 58, (0, 266), (580, 90), "uiTextDark", bold=True, shadow=False)
    desc = label("Desc", "Congratulation!!!", 32, (0, 160), (620, 60), "uiText")
    gift = box("Gift", (420, 150), (0, 20), "uiPanelLight", "RoundedRect", 22, "outline", children=[
        label("Caption", "Reward", 24, (0, 50), (380, 34), "uiTextMuted", shadow=False),
        burst("Burst", 118, (-96, -14), PALE_GOLD),
        coin("Coin", 78, (-96, -14)),
        label("amount", "0", 60, (46, -14), (200, 80), "gold", bold=True),
    ])
    buttons = mt.entity("buttons", components=[rect_transform((620, 90), (0, -185))], children=[
        # The back key leaves the level's end for the main menu: what was won is saved by then.
        button("Home", "Home", (-150, 0), (250, 84), "uiButtonMuted", "outline", "uiText",
               [click("HomeButtonPressed"), {"type": "UIBackKey"}]),
        button("Replay", "Replay", (150, 0), (250, 84), "uiButton", "uiButtonOutline", "uiText",
               [click("ReplayButtonPressed")]),
        button("Next", "Next", (150, 0), (250, 84), "uiButtonAccent", "goldDark", "uiTextDark",
               [click("OnNextButtonPressed")]),
    ])
    return {
        "name": "EngameMenu",
        "active": False,
        "components": [
            rect_transform(PANEL, (0, -20)),
            image(PANEL_SOLID, "RoundedRect", 28, "outline", 4, catches=True),
            {"type": "EndgameMenu",
             "headerLabel": {"ref": "Title", "component": "UIText"},
             "nextButton": {"ref": "buttons/Next"},
             "replayButton": {"ref": "buttons/Replay"}},
        ],
        # Decorations first, so the texts and buttons draw over them.
        "children": [victory, defeat, title, desc, gift, buttons],
    }


# ---- the rewarded-video offer ---------------------------------------------------------------------

OFFER = (660, 500)


def offer_part(name, title, ribbon_color, ribbon_outline, title_color, info_children, hint):
    return mt.entity(name, components=[rect_transform(OFFER, (0, 0))], children=[
        box("Ribbon", (600, 96), (0, 232), ribbon_color, "RoundedRect", 22, ribbon_outline),
        label("Title", title, 44, (0, 234), (570, 80), title_color, bold=True, shadow=title_color == "uiText"),
        mt.entity("Info", components=[rect_transform((600, 220), (0, 60))], children=info_children),
        label("Hint", hint, 28, (0, -70), (600, 70), "uiTextMuted"),
    ])


def ads_popup():
    # The reward the video doubles, big, and what it becomes beside it ("x2 = +60").
    win = offer_part("win", "Double your reward!", "gold", "goldDark", "uiTextDark", [
        burst("Burst", 190, (-150, 0), PALE_GOLD),
        coin("Coin", 104, (-150, 0)),
        label("RewardText", "+0", 76, (30, 14), (220, 100), "gold", bold=True),
        label("DoubledText", "x2 = +0", 34, (30, -58), (260, 44), "uiText", bold=True),
    ], "Watch a short video to double it.")
    soldier = mt.entity("Soldier", components=[rect_transform((150, 150), (-110, 0))], children=[
        box("Back", (150, 150), (0, 0), "playerBlue", "Circle", outline="playerBlueDark"),
        {"template": "Prefabs/CharacterPrefab/Swordman/UI/1", "name": "Avatar"},
    ])
    lose = offer_part("lose", "Your army has fallen", DEFEAT_RED, DEFEAT_RED_DARK, "uiText", [
        soldier,
        label("ReviveText", "+1", 76, (80, 0), (220, 110), "uiText", bold=True),
    ], "Watch a video: a fresh soldier joins in.")
    buttons = mt.entity("Buttons", components=[rect_transform((620, 90), (0, -180))], children=[
        # The back key declines the offer, as "No thanks" does.
        button("SkipButton", "No thanks", (-150, 0), (270, 84), "uiButtonMuted", "outline", "uiText",
               [{"type": "UIBackKey"}]),
        button("AdsButton", "\u25b6 Watch", (150, 0), (270, 84), "uiButtonAccent", "goldDark", "uiTextDark",
               [{"type": "AdsButton"}]),
    ])
    return {
        "name": "AdsPopup",
        "active": False,
        # The shade reaches past the reference rectangle: in a letterboxed window the bands around
        # it are shaded too, and no click there reaches the level below.
        "components": [rect_transform((2400, 1600), stretch=True), image("uiDim", catches=True), {"type": "AdsPopup"}],
        "children": [
            box("Panel", OFFER, (0, 0), PANEL_SOLID, "RoundedRect", 28, "outline"),
            win, lose, buttons,
        ],
    }


# ---- checks ----------------------------------------------------------------------------------

def check_color(where, value):
    if value in UI_COLORS:
        return
    mt.check_color(where, value)


def check_ui(root, where):
    """Shapes and colours, and every visible box inside the reference screen."""
    def visit(e, path):
        for key in e:
            if key not in mt.ENTITY_KEYS and key != "template":
                raise mt.CheckError("%s%s: unknown key %r" % (where, path, key))
        names = [c.get("name") for c in e.get("children", [])]
        if len(names) != len(set(names)):
            raise mt.CheckError("%s%s: two children share a name" % (where, path))
        for c in e.get("components", []):
            if c["type"] == "UIImage":
                if c["shape"] not in mt.UI_SHAPES:
                    raise mt.CheckError("%s%s: UI shape %r" % (where, path, c["shape"]))
                check_color(where + path, c["color"])
                if "outlineColor" in c:
                    check_color(where + path, c["outlineColor"])
            if c["type"] == "UIText":
                check_color(where + path, c["color"])
                if c["fontSize"] < 22:
                    raise mt.CheckError("%s%s: text below 22 units is unreadable in a small window" % (where, path))
    mt.walk(root, "", visit)


def placed(e):
    for c in e.get("components", []):
        if c["type"] == "RectTransform":
            return c
    return None


def check_inside(root, where, origin):
    """Every pinned box of the tree (turned ones by their diagonal) lies inside the reference screen."""
    w, h = REFERENCE

    def visit(e, at, path):
        rt = placed(e)
        if rt is None or rt["anchorMin"] != rt["anchorMax"]:
            centre = at
        else:
            centre = (at[0] + rt["anchoredPosition"][0], at[1] + rt["anchoredPosition"][1])
            sw, sh = rt["sizeDelta"]
            if e.get("rotation"):
                sw = sh = (sw * sw + sh * sh) ** 0.5
            if abs(centre[0]) + sw / 2 > w / 2 + 0.5 or abs(centre[1]) + sh / 2 > h / 2 + 0.5:
                raise mt.CheckError("%s%s: leaves the %dx%d screen" % (where, path, w, h))
        for ch in e.get("children", []):
            if "template" not in ch:
                visit(ch, centre, path + "/" + ch["name"])

    visit(root, origin, "")


def require(root, where, paths):
    for p in paths:
        if mt.find(root, p) is None:
            raise mt.CheckError("%s: child %r missing" % (where, p))


def check_all():
    menu = TEMPLATES["Prefabs/UI/EndgameMenu"]
    check_ui(menu, "EndgameMenu")
    check_inside(menu, "EndgameMenu", (0, 0))
    require(menu, "EndgameMenu", ("Gift", "Gift/amount", "Desc", "Title", "buttons", "buttons/Home",
                                  "buttons/Next", "buttons/Replay", "Victory", "Defeat"))
    for name, message in (("Home", "HomeButtonPressed"), ("Next", "OnNextButtonPressed"),
                          ("Replay", "ReplayButtonPressed")):
        b = mt.find(menu, "buttons/" + name)
        calls = mt.components(b, "ClickMessage")
        if not mt.components(b, "UIButton") or len(calls) != 1 or calls[0]["message"] != message:
            raise mt.CheckError("EndgameMenu: %s must be a button sending %s" % (name, message))
    offer = TEMPLATES["Prefabs/UI/AdsPopup"]
    check_ui(offer, "AdsPopup")
    check_inside(offer, "AdsPopup", (0, 0))
    require(offer, "AdsPopup", ("win", "lose", "win/Info/RewardText", "Buttons/AdsButton", "Buttons/SkipButton"))
    if not mt.components(mt.find(offer, "Buttons/AdsButton"), "AdsButton"):
        raise mt.CheckError("AdsPopup: the watch button carries the AdsButton")
    if mt.components(mt.find(offer, "Buttons/SkipButton"), "ClickMessage"):
        raise mt.CheckError("AdsPopup: the popup wires its skip button itself; a template binding would skip twice")


# ---- main ----------------------------------------------------------------------------------------

TEMPLATES = {}


def build_all():
    TEMPLATES.clear()
    TEMPLATES["Prefabs/UI/EndgameMenu"] = endgame_menu()
    TEMPLATES["Prefabs/UI/AdsPopup"] = ads_popup()


def main(argv):
    build_all()
    return mt.run_tool("make_endgame_ui", argv, TEMPLATES, check_all, lambda: None)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
