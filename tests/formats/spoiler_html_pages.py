#!/usr/bin/python3
"""The HTML spoiler of every run of the golden table, written by the command line: each page
parses as HTML5 without a single parse error, holds the same facts as the JSON spoiler of the same
run (read from both and compared), and batch --spoiler writes the same bytes for the same code.

usage: spoiler_html_pages.py RANDOMIZER SAMPLE_ROM GOLDEN_TABLE OUT_DIR
The pages stay in OUT_DIR for the browser check (spoiler_html_browser.mjs)."""
import collections
import csv
import json
import os
import subprocess
import sys

try:
    import html5lib
except ImportError:
    sys.exit("python3-html5lib is missing: scripts/setup installs it")

randomizer, sample_rom, table, out = sys.argv[1:5]
os.makedirs(out, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(args)}: exit {done.returncode}\n{done.stderr}")
    return done.stdout


def text(element):
    return "".join(element.itertext()).strip()


def hex_text(value, digits):
    return "0x%0*X" % (digits, value)


ATTRIBUTE_WORDS = {
    "health": "health", "damage": "damage", "length": "length",
    "attackPattern": "attack pattern", "choice": "choice", "timing": "timing",
    "speed": "speed", "movement": "movement word", "runningSpeed": "running speed",
    "secondSpeed": "second speed", "movementScale": "movement scale", "gravity": "gravity",
    "fixed": "fixed", "runningSpeedWord": "running speed word",
    "secondSpeedWord": "second speed word", "movementWord": "movement word",
    "cleared": "cleared word", "mask": "length mask", "lengthFlag": "length flag",
}
PREFIX = {"whip": "Whip entry %d ", "items": "Item entry %d ", "enemies": "Enemy %d "}


def expected_row(kind, entry):
    """What the page's row of one JSON entry reads: label, old, new, factor."""
    label = ""
    if "index" in entry and kind in PREFIX:
        label = PREFIX[kind] % entry["index"]
    label += ATTRIBUTE_WORDS.get(entry.get("attribute"), "setting")
    if "step" in entry:
        label += " (speed step %d)" % entry["step"]
    if "multiple" in entry:
        label += " (multiple %d)" % entry["multiple"]
    if "address" in entry:
        label += " at " + hex_text(entry["address"], 6)
    label = label[0].upper() + label[1:]
    if "old" in entry:
        old, new = str(entry["old"]), str(entry["new"])
    elif "whole" in entry:
        old, new = "\u2014", "%d + %s/0x8000" % (entry["whole"], hex_text(entry["fraction"], 4))
    elif isinstance(entry["new"], float):
        old, new = "\u2014", "%.3f" % entry["new"]
    elif entry.get("attribute") == "gravity":
        old, new = "\u2014", hex_text(entry["new"], 4)
    else:
        old, new = "\u2014", str(entry["new"])
    factor = "x%.3f" % entry["factor"] if "factor" in entry else ""
    return (label, old, new, factor)


def page_rows(root, prefix):
    """The rows of the page's tables whose tick starts with `prefix`, as cell texts."""
    rows = []
    for tr in root.iter("tr"):
        if not tr.get("data-t", "").startswith(prefix):
            continue
        cells = {td.get("data-k"): text(td) for td in tr.findall("td") if td.get("data-k")}
        row = [text(tr.find("th"))] + [text(td) for td in tr.findall("td")]
        rows.append((row, cells))
    return rows


def compare_page(html_path, json_path, name):
    with open(html_path, "rb") as f:
        raw = f.read()
    parser = html5lib.HTMLParser(strict=True,
                                 tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
    try:
        root = parser.parse(raw)
    except html5lib.html5parser.ParseError as e:
        failures.append(f"{name}: not valid HTML5: {e}")
        return
    with open(json_path) as f:
        j = json.load(f)

    # The header: the run's fields, the program and its version, the options with their states.
    header = root.find(".//header")
    terms = [text(e) for e in header.find(".//dl")]
    facts = dict(zip(terms[0::2], terms[1::2]))
    check(facts.get("Code") == j["code"], f"{name}: code {facts.get('Code')}")
    check(facts.get("Seed") == j["seedText"], f"{name}: seed")
    check(facts.get("Difficulty") == j["difficulty"], f"{name}: difficulty")
    check(facts.get("Random mode") == j["mode"], f"{name}: mode")
    check(facts.get("Program") == "QuelmRandomizer", f"{name}: program")
    check(facts.get("Version") == j["code"].split("-")[0], f"{name}: version")
    settings = [(text(li.find("span")), text(li.find("b"))) for li in header.iter("li")]
    check(settings == [(s["name"], s["stateText"]) for s in j["settings"]], f"{name}: settings")

    # Every section of the report under its own fold, with its lines as the text report has them.
    folds = {text(d.find("summary")): d for d in root.iter("details")
             if d.get("id", "").startswith("s-")}
    for section in j["sections"]:
        if section["title"] == "Run":
            continue
        fold = folds.get(section["title"])
        check(fold is not None, f"{name}: no fold for {section['title']}")
        if fold is None:
            continue
        check(fold.get("open") is None, f"{name}: {section['title']} is open")
        lines = [text(pre) for pre in fold.iter("pre")]
        check(lines == ["\n".join(section["lines"]).strip()],
              f"{name}: the lines of {section['title']}")

    # The route: the stages in play order, reversed ones marked as the JSON has them.
    nodes = [(int(g.get("data-stage")), "reversed" in g.get("class").split(),
              "layout" in g.get("class").split())
             for g in root.iter("{http://www.w3.org/2000/svg}g") if g.get("data-stage")]
    check(nodes == [(s["stage"], s["reversed"], s["layoutReversed"] and not s["reversed"])
                    for s in j["stageOrder"]], f"{name}: stage order")

    # The value tables: one row per changed value, old and new and factor as the JSON has them.
    expected = collections.Counter()
    for kind in ("player", "whip", "items", "bosses", "enemies", "crushers"):
        for entry in j[kind]:
            if entry.get("attribute") != "healthChange":
                expected[expected_row(kind, entry)] += 1
    found = collections.Counter()
    for row, cells in page_rows(root, "r"):
        if row[0].startswith(("Drop ", "Picture ")):
            continue
        found[(row[0], row[1], row[2], cells.get("factor", ""))] += 1
    check(found == expected, f"{name}: value rows differ: {(found - expected) + (expected - found)}")

    # Dynamic enemy health: each enemy's health and the changes the game picks from, in order.
    changes = collections.OrderedDict()
    for entry in j["enemies"]:
        if entry["attribute"] == "healthChange":
            changes.setdefault(entry["index"], (entry["old"], []))[1].append(entry["new"])
    page_changes = [(row[0], cells["old"], cells["new"]) for row, cells in page_rows(root, "e")]
    check(page_changes == [("Enemy %d" % i, str(h), ", ".join("%+d" % c if c else "0" for c in cs))
                           for i, (h, cs) in changes.items()], f"{name}: enemy health changes")

    # Candles per stage (Static), drop shares (Dynamic), pictures.
    drops = collections.OrderedDict()
    for c in j["candles"]:
        drops.setdefault(c["stage"], []).append(str(c["drop"]))
    check([(row[0], cells["drop"]) for row, cells in page_rows(root, "c")] ==
          [("Stage %d" % s, ", ".join(d)) for s, d in drops.items()], f"{name}: candles")
    shares = [(row[0], cells["count"], cells["of"]) for row, cells in page_rows(root, "r")
              if row[0].startswith("Drop ")]
    check(shares == [("Drop %d" % s["drop"], str(s["count"]), str(s["of"]))
                     for s in j["candleDropShares"]], f"{name}: drop shares")
    pictures = [(row[0], cells["picture"]) for row, cells in page_rows(root, "r")
                if row[0].startswith("Picture ")]
    check(pictures == [("Picture %d" % p["position"], str(p["picture"])) for p in j["itemPictures"]],
          f"{name}: pictures")


with open(table) as f:
    rows = list(csv.DictReader(f))
# Beside the table's runs, one with every option on and Reverse in its third state, Static.
rows.append({"sample_seed": "7", "headered": "no",
             "code": "0.0.2.9-00001a2b-Furious-Static-111111112111111111111"})
for number, row in enumerate(rows):
    rom = os.path.join(out, "rom-%s-%s.smc" % (row["sample_seed"], row["headered"]))
    if not os.path.exists(rom):
        run(sample_rom, row["sample_seed"], rom, *(["--headered"] if row["headered"] == "yes" else []))
    name = "run%02d" % number
    html = os.path.join(out, name + ".html")
    spoiler_json = os.path.join(out, name + ".json")
    run(randomizer, "randomize", rom, "--code", row["code"], "-o", os.path.join(out, name + ".smc"),
        "--spoiler-html", html, "--spoiler-json", spoiler_json)
    compare_page(html, spoiler_json, f"{name} ({row['code']})")

    # batch --spoiler writes the same page for the same code.
    if number in (0, 2, len(rows) - 1):
        version, seed, difficulty, mode, digits = row["code"].split("-")
        folder = os.path.join(out, name + "-batch")
        run(randomizer, "batch", rom, "--out-dir", folder, "--first-seed", seed, "--count", "1",
            "--difficulty", difficulty, "--mode", mode, "--options", digits, "--spoiler",
            "--force", "--jobs", "1")
        with open(html, "rb") as a, open(os.path.join(folder, row["code"] + ".spoiler.html"), "rb") as b:
            check(a.read() == b.read(), f"{name}: batch wrote other bytes")

for failure in failures:
    print("FAIL", failure)
print(f"{len(rows)} pages checked, {len(failures)} failures")
sys.exit(1 if failures else 0)
