#!/usr/bin/env python3
"""Checks that the includes of src/ point one way, down the layers of docs/architecture.md.

The layers are the table between the markers <!-- include-layers --> and <!-- /include-layers -->
of docs/architecture.md: each row names a unit, the files it holds (folders ending in "/", or
file patterns, relative to src/) and the units it may include. A file belongs to the unit of its
most specific pattern; it may include files of its own unit and of the units its row lists
("platform/*" stands for every unit whose name starts with "platform/"). Every include that
reaches a file of src/ is checked, quoted or angled, named from src/ or from the including file's
folder; includes of other libraries are not the layers' business.

Usage: check_includes.py [--root DIR]   (DIR holds src/ and docs/architecture.md; default: the
repository this script is in). Exit 0 when every include is allowed; 1 with one line per fault
("file:line: ..." naming the include and the rule it breaks); 2 when the table itself is wrong.
"""

from __future__ import annotations

import argparse
import fnmatch
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

RULES_FILE = Path("docs/architecture.md")
BEGIN, END = "<!-- include-layers -->", "<!-- /include-layers -->"
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class RulesError(Exception):
    pass


@dataclass
class Unit:
    name: str
    patterns: list[str]
    allowed: set[str] = field(default_factory=set)  # unit names, wildcards expanded
    written: list[str] = field(default_factory=list)  # as the table writes them


@dataclass
class Fault:
    file: str
    line: int
    text: str

    def __str__(self) -> str:
        return f"{self.file}:{self.line}: {self.text}"


def _cells(row: str) -> list[str]:
    return [c.strip() for c in row.strip().strip("|").split("|")]


def _words(cell: str) -> list[str]:
    # Cells may set names in backticks; a dash or "nothing" is the empty list.
    words = [w.strip("`,") for w in cell.replace(",", " ").split()]
    return [w for w in words if w and w not in ("-", "—", "nothing")]


def parse_rules(text: str) -> list[Unit]:
    """The units of the table between the markers, in the table's order."""
    if BEGIN not in text or END not in text:
        raise RulesError(f"no table between {BEGIN} and {END}")
    body = text.split(BEGIN, 1)[1].split(END, 1)[0]
    rows = [r for r in body.splitlines() if r.strip().startswith("|")]
    units: list[Unit] = []
    wanted: list[tuple[Unit, list[str]]] = []
    for row in rows:
        cells = _cells(row)
        if len(cells) != 3:
            raise RulesError(f"a row of the table needs 3 cells (unit, files, may include): {row.strip()}")
        if cells[0].lower() == "unit" or set(cells[0]) <= set("-: "):
            continue  # the heading and its rule
        name = cells[0].strip("`")
        if any(u.name == name for u in units):
            raise RulesError(f"unit {name} is named twice")
        unit = Unit(name, _words(cells[1]))
        if not unit.patterns:
            raise RulesError(f"unit {name} holds no files")
        units.append(unit)
        wanted.append((unit, _words(cells[2])))
    if not units:
        raise RulesError("the table names no unit")
    names = [u.name for u in units]
    for unit, allowed in wanted:
        for word in allowed:
            if word == "*":
                matched = names
            elif word.endswith("*"):
                matched = [n for n in names if n.startswith(word[:-1])]
            else:
                matched = [n for n in names if n == word]
            if not matched:
                raise RulesError(f"unit {unit.name} may include {word}, which names no unit")
            unit.allowed.update(matched)
        unit.allowed.discard(unit.name)
        unit.written = allowed
    return units


def _specificity(pattern: str, rel: str) -> int:
    """How closely a pattern names a file (its length), or -1 when it does not hold it."""
    if pattern.endswith("/"):
        return len(pattern) if rel.startswith(pattern) else -1
    return len(pattern) if fnmatch.fnmatchcase(rel, pattern) else -1


def unit_of(units: list[Unit], rel: str) -> Unit | None:
    best, score = None, -1
    for unit in units:
        for pattern in unit.patterns:
            s = _specificity(pattern, rel)
            if s > score:
                best, score = unit, s
    return best


def _resolve(src: Path, including: Path, name: str, quoted: bool) -> str | None:
    """The included file as a path relative to src/, or None when it is not a file of src/."""
    candidates = [including.parent / name] if quoted else []
    candidates.append(src / name)
    for c in candidates:
        try:
            resolved = c.resolve()
            rel = resolved.relative_to(src.resolve())
        except (OSError, ValueError):
            continue
        if resolved.is_file():
            return rel.as_posix()
    return None


def _allowed_text(unit: Unit) -> str:
    return "only its own files" if not unit.written else "only its own files and " + " ".join(unit.written)


def check(root: Path) -> list[Fault]:
    rules_path = root / RULES_FILE
    try:
        units = parse_rules(rules_path.read_text(encoding="utf-8"))
    except OSError as e:
        raise RulesError(f"cannot read {rules_path}: {e.strerror}") from e
    src = root / "src"
    if not src.is_dir():
        raise RulesError(f"no src/ folder in {root}")
    faults: list[Fault] = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file()):
        rel = path.relative_to(src).as_posix()
        shown = "src/" + rel
        unit = unit_of(units, rel)
        if unit is None:
            faults.append(Fault(shown, 1, f"belongs to no unit of the layers table in {RULES_FILE}: "
                                          "add its folder to a row"))
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = _resolve(src, path, m.group(2), m.group(1) == '"')
            if target is None:
                continue
            to = unit_of(units, target)
            if to is None or to is unit or to.name in unit.allowed:
                continue  # a target in no unit is reported as its own fault
            faults.append(Fault(shown, number,
                                f'includes "{m.group(2)}" (unit {to.name}), but unit {unit.name} may include '
                                f"{_allowed_text(unit)} ({RULES_FILE})"))
    return faults


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Check that the includes of src/ follow the layers.")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the folder holding src/ and docs/architecture.md")
    args = parser.parse_args(argv)
    try:
        faults = check(args.root)
    except RulesError as e:
        print(f"{RULES_FILE}: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    print("includes: every one follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
