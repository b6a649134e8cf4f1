"""The content's JSON Schema, checked by an independent validator (Debian's python3-jsonschema).

Usage: schema_test.py KICKCHAIN SOURCE_DIR

- the shipped content validates against the schema `kickchain schema` writes;
- broken copies of shipped files are rejected by the schema and by `kickchain validate` alike;
- the schema and `kickchain types` list the same types and fields.
"""
import copy
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import jsonschema

KICKCHAIN, SOURCE = sys.argv[1], pathlib.Path(sys.argv[2])
CONTENT = SOURCE / "content"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def load(path):
    return json.loads(pathlib.Path(path).read_text())


def validator(schema):
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def errors(v, document):
    return [e.message for e in v.iter_errors(document)]


def content_files():
    for folder in ("scenes", "templates", "assets"):
        for path in sorted((CONTENT / folder).rglob("*.json")):
            yield folder, path


work = pathlib.Path(tempfile.mkdtemp())
try:
    out = work / "schema"
    subprocess.run([KICKCHAIN, "schema", "--out", str(out)], check=True, capture_output=True)
    objects = validator(load(out / "objects.schema.json"))
    any_asset = validator(load(out / "asset.schema.json"))
    per_type = {p.name.removesuffix(".schema.json"): validator(load(p)) for p in (out / "assets").glob("*.json")}

    # The shipped content is valid: every file against its folder's schema, each asset also
    # against its own type's schema.
    counted = 0
    for folder, path in content_files():
        document = load(path)
        v = any_asset if folder == "assets" else objects
        found = errors(v, document)
        check(not found, f"{path.relative_to(SOURCE)} is refused by the schema: {found[:3]}")
        if folder == "assets":
            check(document["type"] in per_type, f"{path.relative_to(SOURCE)}: no schema of its own type")
            found = errors(per_type.get(document["type"], any_asset), document)
            check(not found, f"{path.relative_to(SOURCE)} is refused by its type's schema: {found[:3]}")
        counted += 1
    check(counted > 20, f"only {counted} content files were checked")

    # Broken copies: each refused by the schema and by validate.
    def set_at(document, pointer, value):
        *parents, last = pointer
        node = document
        for key in parents:
            node = node[key]
        node[last] = value

    ball = "templates/kicking/ball.json"
    cases = [
        ("an unknown field", ball, ("components", 1, "massive"), 1.0),
        ("a wrong kind", ball, ("components", 1, "mass"), "heavy"),
        ("a misspelt type", ball, ("components", 2, "type"), "SphereColider"),
        ("an enum value not listed", ball, ("components", 0, "kind"), "Cube"),
        ("a vector of two", ball, ("components", 0, "size"), [0.44, 0.44]),
        ("an unknown object key", ball, ("colour",), "#ffffff"),
        ("a whole number with a fraction", ball, ("layer",), 8.5),
        ("an unknown field of an asset", "assets/upgrades/level1_force.json", ("prices",), []),
        ("a wrong kind in a record", "assets/upgrades/level1_force.json", ("elements", 0, "price"), "cheap"),
    ]
    def pointer_of(node, key, path=()):
        """The pointer of the first member named `key` in `node`."""
        if isinstance(node, dict):
            if key in node:
                return path + (key,)
            items = node.items()
        elif isinstance(node, list):
            items = enumerate(node)
        else:
            return None
        for name, child in items:
            found = pointer_of(child, key, path + (name,))
            if found:
                return found
        return None

    level = "templates/level_1.json"
    scored = pointer_of(load(CONTENT / level), "OnBallScored")
    cases += [
        ("a wired call to an operation its component lacks", level, scored + (0, "operation"), "AddUnlimitedShake"),
        ("a wired call with two targets", level, scored + (0, "object"), "Level"),
    ]
    for what, file, pointer, value in cases:
        document = load(CONTENT / file)
        broken = copy.deepcopy(document)
        set_at(broken, pointer, value)
        v = any_asset if file.startswith("assets/") else objects
        check(errors(v, broken), f"the schema accepts {what} ({file} at /{'/'.join(map(str, pointer))})")
        copy_dir = work / "content"
        if copy_dir.exists():
            shutil.rmtree(copy_dir)
        shutil.copytree(CONTENT, copy_dir)
        (copy_dir / file).write_text(json.dumps(broken))
        result = subprocess.run([KICKCHAIN, "validate", "--content", str(copy_dir)], capture_output=True, text=True)
        check(result.returncode == 2, f"validate accepts {what}: exit {result.returncode}")
        check(file in result.stderr, f"validate's error for {what} does not name {file}: {result.stderr[:200]}")

    # The schema and `kickchain types` list the same types and fields.
    types_text = subprocess.run([KICKCHAIN, "types"], check=True, capture_output=True, text=True).stdout
    listed = {}
    current = None
    for line in types_text.splitlines():
        header = re.match(r"^(component|asset|record) (\S+)$", line)
        if header:
            current = (header.group(1), header.group(2))
            listed[current] = set()
        elif current and re.match(r"^  (?!operation |button )([A-Za-z_]\w*):", line):
            listed[current].add(line.split(":")[0].strip())
        elif not line.strip():
            current = None
    defs = dict(load(out / "objects.schema.json")["$defs"])
    defs.update(load(out / "asset.schema.json")["$defs"])
    in_schema = {}
    for name, schema in defs.items():
        kind, _, type_name = name.partition(".")
        if kind in ("component", "asset", "record") and type_name:
            in_schema[(kind, type_name)] = set(schema["properties"]) - {"type", "enabled"}
    check(len(listed) > 50, f"only {len(listed)} types read from kickchain types")
    check(set(listed) == set(in_schema),
          f"types only in `kickchain types`: {sorted(set(listed) - set(in_schema))}; "
          f"only in the schema: {sorted(set(in_schema) - set(listed))}")
    for key in sorted(set(listed) & set(in_schema)):
        check(listed[key] == in_schema[key], f"{key[0]} {key[1]}: fields differ: types {sorted(listed[key])}, "
              f"schema {sorted(in_schema[key])}")
finally:
    shutil.rmtree(work, ignore_errors=True)

print(f"{counted} content files and the broken copies checked; {len(failures)} failed")
sys.exit(1 if failures else 0)
