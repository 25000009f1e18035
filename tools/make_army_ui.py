#!/usr/bin/env python3
"""Writes the army popup's templates under assets/resources/Prefabs/UI/: the popup itself
(ArmyPopup, instanced by UiRoot as its child "ArmyPopup") and the row of the trained-army list
(ArmyInfoRow). Run it again after changing anything here; it rewrites the files it owns and
nothing else:

    python3 tools/make_army_ui.py            # writes the JSON files
    python3 tools/make_army_ui.py --check    # only builds and checks them, writes nothing

The layout, in reference units of the 1280x720 canvas (y up, the popup centred):
- the popup dims the whole screen and catches every click, so nothing behind it is pressed;
- a header with the title, the player's gold (the popup covers the gold display) and the close
  button;
- the two shops side by side, each with its title, the current-level card (avatar, name
  "(Lvl.N)", ATK/DEF/HP, the TRAIN button and its price), the next-level card (the lock over it
  until the three enhancements are owned, then UNLOCK and its price) and a column of the three
  enhancement boxes;
- along the bottom the trained list (one row per kind with soldiers) and the population line
  with the add-slot button.
The child paths the code reads are checked below; everything else is free to change.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_templates as mt  # noqa: E402  (shares the entity helpers, the checks and the runner)

CheckError = mt.CheckError

# ---- look --------------------------------------------------------------------------------------

PANEL = "#2f3542"
CARD = "#3a4252"
AVATAR_BACK = "#cfe8f6"
LOCK_SHADE = "#151921c8"
BOX_OFF = "#4a5266"     # an enhancement not owned yet
BOX_ON = "#3d8b4a"      # an owned one: green, and it says OWNED too
ATK_COLOUR = "#ff8a7a"
DEF_COLOUR = "#8fbaff"
HP_COLOUR = "#8fdc6e"

# The smallest text is 24 units: 15 pixels at 800x600 (the canvas drawn at 0.625), 9 at 480x320.
SMALL = 24
BODY = 24
LABEL = 26

POPUP = (1256, 700)
SHOP = (606, 440)
SHOP_X = 313
SHOP_Y = 34          # centre of the shops, above the popup's centre
BOTTOM = (606, 160)
BOTTOM_Y = -256
CARD_SIZE = (190, 376)
BOX_SIZE = (176, 116)
PAD = 10
GAP = 15


# ---- entity helpers ----------------------------------------------------------------------------

def rect_transform(a_min=(0.5, 0.5), a_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    a_max = a_min if a_max is None else a_max
    return {"type": "RectTransform", "anchorMin": mt.vec(a_min), "anchorMax": mt.vec(a_max),
            "pivot": mt.vec(pivot), "anchoredPosition": mt.vec(pos), "sizeDelta": mt.vec(size)}


def stretch(margin=0.0):
    return rect_transform((0, 0), (1, 1), size=(-2 * margin, -2 * margin))


def top_left(x, y, w, h):
    """A box whose top-left corner is (x, y) below and right of the parent's top-left corner."""
    return rect_transform((0, 1), pivot=(0, 1), pos=(x, -y), size=(w, h))


def image(color, shape="RoundedRect", radius=None, outline="outline", width=3, catch=False):
    c = {"type": "UIImage", "shape": shape, "color": color, "raycastTarget": catch}
    if radius is not None:
        c["cornerRadius"] = radius
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = width
    return c


def text(value, size, color="uiText", bold=True, align="Center", valign="Middle", shadow=False):
    c = {"type": "UIText", "text": value, "fontSize": size, "bold": bold, "color": color,
         "alignment": align, "verticalAlignment": valign}
    if shadow:
        c["shadowColor"] = "uiTextShadow"
    return c


def node(name, transform, *more, children=None, active=None):
    e = {"name": name}
    if active is not None:
        e["active"] = active
    e["components"] = [transform] + list(more)
    if children:
        e["children"] = children
    return e


def coin(name, x, y, d=22):
    """A coin d units across, its centre x from the parent's left edge and y above its middle."""
    return node(name, rect_transform((0, 0.5), pos=(x, y), size=(d, d)),
                image("gold", "Circle", outline="goldDark", width=2))


def priced_label(price_name, price_text, y, h, size, color, shift=0):
    """A coin with the price on its right, roughly centred on the button's width, `y` above the
    button's bottom edge. Both are the button's own children, where the code finds the price."""
    return [node("Coin", rect_transform((0.5, 0), pos=(shift - 24, y + h / 2), size=(24, 24)),
                 image("gold", "Circle", outline="goldDark", width=2)),
            node(price_name, rect_transform((0.5, 0), pivot=(0, 0.5), pos=(shift - 6, y + h / 2), size=(90, h)),
                 text(price_text, size, color, align="Left"))]


# ---- the shop ----------------------------------------------------------------------------------

def stat_row(name, label, colour, y):
    return node(name, top_left(12, y, CARD_SIZE[0] - 24, 32), children=[
        node("Label", rect_transform((0, 0), (0.5, 1), size=(0, 0)), text(label, SMALL + 2, colour, align="Left")),
        node("Info", rect_transform((0.4, 0), (1, 1), size=(0, 0)), children=[
            node("Value", stretch(), text("0", BODY, "uiText", align="Right")),
        ]),
    ])


def card(name, x, caption, kind, level):
    w, h = CARD_SIZE
    button_w, button_h = w - 20, 70
    return node(name, top_left(x, 54, w, h), image(CARD, radius=16, catch=True),
                {"type": "ArmyCard", "trainButtonColor": "uiButton", "trainTextColor": "uiText",
                 "upgradeButtonColor": "uiButtonAccent", "upgradeTextColor": "uiTextDark"},
                children=[
        node("Caption", top_left(0, 1, w, 30), text(caption, SMALL, "uiTextMuted")),
        node("Name", top_left(8, 30, w - 16, 58), text("%s (Lvl.%d)" % (kind, level), BODY)),
        node("AvatarBackdrop", top_left((w - 92) / 2, 90, 92, 92),
             image(AVATAR_BACK, "Circle", outline="outline", width=3)),
        node("AvatarContainer", top_left((w - 82) / 2, 95, 82, 82)),
        node("InfoContainer", top_left(0, 188, w, 96), children=[
            stat_row("Atk", "ATK", ATK_COLOUR, 0),
            stat_row("Def", "DEF", DEF_COLOUR, 31),
            stat_row("Hp", "HP", HP_COLOUR, 62),
        ]),
        node("Button", rect_transform((0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(button_w, button_h)),
             image("uiButton", radius=14, outline="uiButtonOutline", catch=True),
             {"type": "UIButton"}, {"type": "ButtonUI"}, children=[
            node("Text", rect_transform((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -4), size=(0, 34)),
                 text("TRAIN", LABEL)),
        ] + priced_label("price", "100", 4, 30, SMALL + 2, "uiText")),
        # Over the whole card while the next level waits for the three enhancements.
        node("LockOverlay", stretch(), image(LOCK_SHADE, radius=16, outline=None, catch=True), active=False,
             children=[
            node("Shackle", top_left((w - 60) / 2, 92, 60, 70),
                 image("#00000000", "RoundedRect", radius=28, outline="gold", width=9)),
            node("Body", top_left((w - 92) / 2, 132, 92, 72), image("gold", radius=12, outline="goldDark")),
            node("Keyhole", top_left((w - 16) / 2, 154, 16, 28), image("outline", radius=8, outline=None)),
            node("Hint", rect_transform((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 4), size=(-16, 92)),
                 text("Buy all 3 upgrades to unlock", SMALL, "uiText")),
        ]),
    ])


def enhance_box(kind, label, y):
    w, h = BOX_SIZE
    return node(label.capitalize(), top_left(0, y, w, h), {"type": "EnhanceInfoBox", "enhanceType": kind,
                                                           "inactiveColor": BOX_OFF, "activeColor": BOX_ON,
                                                           "buttonColor": "uiButtonAccent",
                                                           "buttonTextColor": "uiTextDark"},
                children=[
        node("bg", stretch(), image(BOX_OFF, radius=14, catch=True)),
        # Tinted with the background: the outlines draw the lines.
        node("LineContainer", stretch(), image(BOX_OFF, radius=8, outline=None), children=[
            node("Line", top_left(10, 36, w - 20, 4), image(BOX_OFF, "Rect", outline="outline", width=2)),
        ]),
        node("Label", top_left(10, 4, w - 20, 30), text(label, SMALL + 2, "uiText", align="Left")),
        # Where the buy button was: an owned box says so in words too.
        node("Owned", rect_transform((0.5, 0), pivot=(0.5, 0), pos=(0, 8), size=(w - 20, 36)),
             text("OWNED", SMALL + 2, "uiText"), active=False),
        node("Text", top_left(10, 42, w - 20, 30), text("+13", LABEL, "uiText", align="Left")),
        node("Rate", top_left(10, 42, w - 20, 30), text("+10%", SMALL, "uiTextMuted", align="Right")),
        node("UpgradeButton", rect_transform((0.5, 0), pivot=(0.5, 0), pos=(0, 8), size=(w - 20, 36)),
             image("uiButtonAccent", radius=12, outline="goldDark", catch=True), {"type": "UIButton"},
             {"type": "ButtonUI"},
             children=priced_label("GoldText", "10", 2, 32, SMALL + 2, "uiTextDark", shift=6)),
    ])


def shop(name, kind, x):
    w, h = SHOP
    cards_w = 2 * CARD_SIZE[0] + GAP
    return node(name, rect_transform(pos=(x, SHOP_Y), size=SHOP), image("uiPanelLight", radius=18),
                {"type": "ArmyShop", "armyType": kind, "maxLevel": 6, "shopTitle": {"ref": name + "/Title"}},
                children=[
        node("Title", top_left(16, 6, w - 32, 44), text(kind.upper(), 32, "uiText", align="Left", shadow=True)),
        node("Help", top_left(16, 6, w - 32, 44), text("train, upgrade, unlock", SMALL, "uiTextMuted",
                                                        bold=False, align="Right")),
        card("CurrentLevelCard", PAD, "NOW", kind, 1),
        card("NextLevelCard", PAD + CARD_SIZE[0] + GAP, "NEXT LEVEL", kind, 2),
        node("Enhancements", top_left(PAD + cards_w + GAP, 54, BOX_SIZE[0], CARD_SIZE[1]), children=[
            enhance_box("Atk", "ATTACK", 0),
            enhance_box("Def", "DEFENCE", BOX_SIZE[1] + 14),
            enhance_box("Hp", "HEALTH", 2 * (BOX_SIZE[1] + 14)),
        ]),
    ])


# ---- the rest of the popup ---------------------------------------------------------------------

ROW = (280, 110)


def army_row():
    w, h = ROW
    return node("ArmyInfoRow", rect_transform((0, 0.5), pivot=(0, 0.5), size=ROW), image(CARD, radius=14),
                {"type": "ArmyInfo"}, children=[
        node("AvatarBackdrop", rect_transform((0, 0.5), pos=(56, 0), size=(92, 92)),
             image(AVATAR_BACK, "Circle")),
        node("AvatarContainer", rect_transform((0, 0.5), pos=(56, 0), size=(84, 84))),
        node("Name", rect_transform((0, 0.5), pivot=(0, 0.5), pos=(112, 20), size=(w - 120, 36)),
             text("Swordman", BODY, align="Left")),
        node("Amount", rect_transform((0, 0.5), pivot=(0, 0.5), pos=(112, -20), size=(w - 120, 40)),
             text("x1", 34, "gold", align="Left", shadow=True)),
    ])


def header():
    w = POPUP[0] - 2 * 14
    return node("Header", rect_transform(pos=(0, POPUP[1] / 2 - 40), size=(w, 60)), children=[
        node("Title", rect_transform((0, 0), (0.6, 1), pivot=(0, 0.5), pos=(14, 0), size=(0, 0)),
             text("YOUR ARMY", 40, "uiText", align="Left", shadow=True)),
        node("Gold", rect_transform((1, 0.5), pivot=(1, 0.5), pos=(-84, 0), size=(190, 52)),
             image("#00000066", radius=20, outline=None), children=[
            coin("Coin", 30, 0, 34),
            node("Text", rect_transform((0, 0), (1, 1), pos=(20, 0), size=(-64, 0)),
                 text("0", 32, "uiText", align="Right")),
        ]),
        node("CloseButton", rect_transform((1, 0.5), pivot=(1, 0.5), size=(60, 56)),
             image("uiButtonDanger", radius=14, outline="hazardStripe", catch=True), {"type": "UIButton"},
             {"type": "ButtonUI"}, {"type": "UIBackKey"},
             children=[node("Text", stretch(), text("X", 34, "uiText"))]),
    ])


def trained_army():
    return node("TrainedArmy", rect_transform(pos=(-SHOP_X, BOTTOM_Y), size=BOTTOM), image("uiPanelLight", radius=18),
                {"type": "TrainedArmy", "armyInfoPrefab": "Prefabs/UI/ArmyInfoRow", "spacing": 16},
                children=[
        node("Label", top_left(16, 4, 400, 30), text("TRAINED SOLDIERS", SMALL + 2, "uiTextMuted", align="Left")),
        node("Content", rect_transform((0, 0), (1, 1), pivot=(0.5, 0.5), pos=(0, -14), size=(-24, -44))),
    ])


def limit_info():
    w, h = BOTTOM
    return node("LimitInfo", rect_transform(pos=(SHOP_X, BOTTOM_Y), size=BOTTOM), image("uiPanelLight", radius=18),
                children=[
        node("Label", top_left(16, 4, 300, 30), text("ARMY SIZE", SMALL + 2, "uiTextMuted", align="Left")),
        node("PopulationInfo", rect_transform((0, 0.5), pos=(160, -6), size=(290, 70)),
             text("2/5", 50, "uiText", shadow=True)),
        node("Caption", rect_transform((0, 0), pivot=(0.5, 0), pos=(160, 4), size=(260, 32)),
             text("trained / slots", SMALL, "uiTextMuted", bold=False)),
        node("AddSlotButton", rect_transform((1, 0.5), pivot=(1, 0.5), pos=(-16, -8), size=(250, 110)),
             image("uiButtonAccent", radius=16, outline="goldDark", catch=True), {"type": "UIButton"},
             {"type": "ButtonUI"},
             children=[
            node("Text", rect_transform((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, -10), size=(0, 44)),
                 text("+1 SLOT", 34, "uiTextDark")),
        ] + priced_label("Price", "200", 12, 36, LABEL, "uiTextDark", shift=-6)),
    ])


def army_popup():
    # The dim reaches well past the canvas's reference rectangle, so that it darkens (and takes
    # the clicks of) the bands a letterboxed window has around it too.
    return node("ArmyPopup", rect_transform((0, 0), (1, 1), size=(4000, 4000)),
                image("uiDim", "Rect", outline=None, catch=True),
                {"type": "ArmyPopupHandler", "populationFormat": "{0}/{1}",
                 "addButtonColor": "uiButtonAccent", "addButtonTextColor": "uiTextDark"},
                active=False, children=[
        # Opaque, so that the gold display behind it does not show through: the header has its own.
        node("Panel", rect_transform(size=POPUP), image(PANEL, radius=24, outline="outline", catch=True)),
        header(),
        shop("SwordmanArmyShop", "Swordman", -SHOP_X),
        shop("ArcherArmyShop", "Archer", SHOP_X),
        trained_army(),
        limit_info(),
    ])


# ---- checks ------------------------------------------------------------------------------------

POPUP_PATHS = ["SwordmanArmyShop", "ArcherArmyShop", "TrainedArmy", "TrainedArmy/Content",
               "LimitInfo/PopulationInfo", "LimitInfo/AddSlotButton", "LimitInfo/AddSlotButton/Price",
               "Header/Gold/Text", "Header/CloseButton"]
CARD_PATHS = ["Button", "Button/Text", "Button/price", "LockOverlay", "Name", "AvatarContainer",
              "InfoContainer/Atk/Info/Value", "InfoContainer/Def/Info/Value", "InfoContainer/Hp/Info/Value"]
BOX_PATHS = ["LineContainer", "UpgradeButton", "UpgradeButton/GoldText", "bg", "Text"]
ROW_PATHS = ["Name", "Amount", "AvatarContainer"]


def check_colours(root, where):
    """Texts' colours too: the shared shape check only looks at images."""
    def visit(e, path):
        for c in e.get("components", []):
            for key in ("color", "outlineColor", "shadowColor"):
                if key in c:
                    mt.check_color(where + path + "." + key, c[key])
    mt.walk(root, "", visit)


def need(root, where, paths):
    for p in paths:
        if mt.find(root, p) is None:
            raise CheckError("%s: no child %r" % (where, p))


def check_all():
    popup, row = TEMPLATES["Prefabs/UI/ArmyPopup"], TEMPLATES["Prefabs/UI/ArmyInfoRow"]
    for path, doc in TEMPLATES.items():
        mt.check_entity_shape(doc, path)
        check_colours(doc, path)
    need(popup, "ArmyPopup", POPUP_PATHS)
    for kind in ("Swordman", "Archer"):
        shop_node = mt.find(popup, kind + "ArmyShop")
        if [c.get("armyType") for c in mt.components(shop_node, "ArmyShop")] != [kind]:
            raise CheckError("ArmyPopup/%sArmyShop: sells %s" % (kind, kind))
        for c in ("CurrentLevelCard", "NextLevelCard"):
            need(mt.find(shop_node, c), "ArmyPopup/%sArmyShop/%s" % (kind, c), CARD_PATHS)
        kinds = []
        for box_name in ("Attack", "Defence", "Health"):
            box = mt.find(shop_node, "Enhancements/" + box_name)
            need(box, "ArmyPopup/%sArmyShop/Enhancements/%s" % (kind, box_name), BOX_PATHS)
            kinds += [c["enhanceType"] for c in mt.components(box, "EnhanceInfoBox")]
        if kinds != ["Atk", "Def", "Hp"]:
            raise CheckError("ArmyPopup/%sArmyShop: boxes for %s" % (kind, kinds))
    need(row, "ArmyInfoRow", ROW_PATHS)
    if not mt.components(row, "ArmyInfo"):
        raise CheckError("ArmyInfoRow: no ArmyInfo")


# ---- main ----------------------------------------------------------------------------------------

TEMPLATES = {}


def build_all():
    TEMPLATES.clear()
    TEMPLATES["Prefabs/UI/ArmyPopup"] = army_popup()
    TEMPLATES["Prefabs/UI/ArmyInfoRow"] = army_row()


def main(argv):
    build_all()
    return mt.run_tool("make_army_ui", argv, TEMPLATES, check_all, lambda: None)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
