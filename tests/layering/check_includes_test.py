"""The include check against a copy of the real tree with one include planted in it.

Each case plants a single line into a copy of src/ (and the layers table of docs/architecture.md)
and expects the check to fail on exactly that line, naming the file, the line, the include and the
unit whose row it breaks. The untouched copy passes, so a failure is the plant's doing.
"""

import io
import shutil
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))

import check_includes  # noqa: E402


def plant(root: Path, file: str, line: str, at: int = 2) -> int:
    """Inserts line as line number `at` of src/file (a new file when it does not exist)."""
    path = root / "src" / file
    lines = path.read_text().splitlines() if path.exists() else []
    path.parent.mkdir(parents=True, exist_ok=True)
    at = min(at, len(lines) + 1)
    lines.insert(at - 1, line)
    path.write_text("\n".join(lines) + "\n")
    return at


class PlantedIncludesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pristine = Path(tempfile.mkdtemp(prefix="layers-"))
        shutil.copytree(REPO / "src", cls.pristine / "src")
        (cls.pristine / "docs").mkdir()
        shutil.copy(REPO / "docs" / "architecture.md", cls.pristine / "docs")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pristine)

    def setUp(self):
        self.copies = []
        self.fresh()

    def fresh(self):
        """A new copy of the untouched tree, as self.root."""
        self.root = Path(tempfile.mkdtemp(prefix="layers-case-"))
        self.copies.append(self.root)
        shutil.copytree(self.pristine, self.root, dirs_exist_ok=True)

    def tearDown(self):
        for copy in self.copies:
            shutil.rmtree(copy, ignore_errors=True)

    def run_check(self):
        out, err = io.StringIO(), io.StringIO()
        with redirect_stdout(out), redirect_stderr(err):
            code = check_includes.main(["--root", str(self.root)])
        return code, out.getvalue(), err.getvalue()

    def test_the_copy_of_the_tree_passes(self):
        code, out, _ = self.run_check()
        self.assertEqual(code, 0, out)

    def test_a_planted_include_fails_on_its_file_and_line_naming_the_rule(self):
        # file planted into, include, the unit it reaches, the unit whose row it breaks
        cases = [
            ("data/DataGateway.cpp", '#include "ui/UiManager.h"', "play", "core+data"),
            ("core/Global.h", '#include "level/RewardChest.h"', "play", "core+data"),
            ("core/Timer.cpp", '#include "characters/Character.h"', "play", "core+data"),
            ("data/PlayerData.h", '#include "audio/AudioManager.h"', "audio", "core+data"),
            ("audio/AudioManager.cpp", '#include "level/LevelManager.h"', "play", "audio"),
            ("ui/UiManager.cpp", '#include "app/GameApp.h"', "app", "play"),
            # The engine knows nothing of the game.
            ("platform/engine/Entity.cpp", '#include "core/Global.h"', "core+data", "platform/engine"),
            # Input asks the world to end the run (World::requestQuit), never App itself.
            ("platform/input/InputSystem.cpp", '#include "platform/engine/App.h"', "platform/app",
             "platform/input"),
            # Across: two subsystems that stand on the core alone.
            ("platform/render/Camera.cpp", '#include "platform/physics/Physics2D.h"', "platform/physics",
             "platform/render"),
            # Named from the including file's own folder, or in angle brackets: the same file.
            ("data/DataManager.cpp", '#include "../ui/UiManager.h"', "play", "core+data"),
            ("core/Timer.h", "#include <level/LevelManager.h>", "play", "core+data"),
            ("core/Timer.h", '  #  include "ui/Tutorial.h"', "play", "core+data"),
        ]
        for file, include, reached, rule in cases:
            with self.subTest(file=file, include=include):
                self.fresh()
                line = plant(self.root, file, include, at=3)
                code, out, _ = self.run_check()
                self.assertEqual(code, 1, out)
                faults = out.strip().splitlines()
                self.assertEqual(len(faults), 1, out)
                name = include.split("include", 1)[1].strip().strip('<>"')
                self.assertTrue(faults[0].startswith(f"src/{file}:{line}: includes \"{name}\""), faults[0])
                self.assertIn(f"(unit {reached}), but unit {rule} may include only its own files", faults[0])
                self.assertIn("docs/architecture.md", faults[0])

    def test_includes_within_a_unit_and_down_the_layers_pass(self):
        for file, include in [
            ("data/DataGateway.cpp", '#include "core/Global.h"'),  # core and data are one unit
            ("level/LevelManager.cpp", '#include "ui/UiManager.h"'),  # the play's knot, one unit
            ("ui/UiManager.cpp", '#include "audio/AudioManager.h"'),
            ("platform/engine/App.cpp", '#include "platform/ui/Canvas.h"'),
            ("platform/engine/DataFolder.cpp", '#include "platform/web/WebStorage.h"'),
            ("core/Timer.cpp", "#include <SDL.h>"),  # not a file of src/
            ("core/Timer.cpp", '#include "no/such/header.h"'),
        ]:
            with self.subTest(file=file, include=include):
                self.fresh()
                plant(self.root, file, include, at=3)
                code, out, _ = self.run_check()
                self.assertEqual(code, 0, out)

    def test_a_folder_the_table_does_not_place_fails(self):
        plant(self.root, "newthing/Widget.cpp", '#include "core/Global.h"', at=1)
        code, out, _ = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("src/newthing/Widget.cpp:1: belongs to no unit of the layers table", out)

    def test_a_table_naming_an_unknown_unit_is_refused(self):
        doc = self.root / "docs" / "architecture.md"
        doc.write_text(doc.read_text().replace("| `audio` | `audio/` | `core+data`", "| `audio` | `audio/` | `core`"))
        code, _, err = self.run_check()
        self.assertEqual(code, 2)
        self.assertIn("unit audio may include core, which names no unit", err)


class TheCheckAsCiRunsItTest(unittest.TestCase):
    def test_the_script_exits_non_zero_on_a_planted_include(self):
        with tempfile.TemporaryDirectory(prefix="layers-cli-") as tmp:
            root = Path(tmp)
            shutil.copytree(REPO / "src", root / "src")
            (root / "docs").mkdir()
            shutil.copy(REPO / "docs" / "architecture.md", root / "docs")
            line = plant(root, "data/DataGateway.cpp", '#include "ui/UiManager.h"', at=4)
            run = subprocess.run([sys.executable, str(REPO / "tools" / "check_includes.py"), "--root", str(root)],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn(f'src/data/DataGateway.cpp:{line}: includes "ui/UiManager.h" (unit play)', run.stdout)


if __name__ == "__main__":
    unittest.main()
