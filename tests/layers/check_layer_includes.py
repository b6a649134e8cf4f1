#!/usr/bin/env python3
"""Checks that the layers' sources depend downwards only.

    check_layer_includes.py ROOT                    every fault under ROOT, exit 1 if there is one
    check_layer_includes.py ROOT --expect FILE      exit 0 only if the faults are exactly FILE's lines

A file of platform/, framework/, game/ or app/ may include its own layer and the layers below it
(app -> game -> framework -> platform), never one above it nor tests/, bench/ or fuzz/. Above
platform/ and below app/ (framework/ and game/) only the C++ standard library's headers may be
included in angle brackets, and glm and fmt, which the engine's headers include and wrap
(platform/core/Math.h, platform/core/Format.h), are not named directly.
The compiler's include roots already refuse an upward include; this check also sees the ones in
code the current build leaves out (#if branches, the web's or the window's sources).
"""

import argparse
import pathlib
import re
import sys

LAYERS = ["platform", "framework", "game", "app"]
ABOVE_ALL = ["tests", "bench", "fuzz"]
WRAPPED_LAYERS = {"framework", "game"}  # third-party code reaches them only through platform/
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}

# The headers of the C++ standard library (C++20) and its C compatibility headers, and the C++
# ABI's <cxxabi.h>, which every compiler this builds with ships with its runtime.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution filesystem format forward_list fstream functional future initializer_list
iomanip ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource
mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator
semaphore set shared_mutex source_location span sstream stack stdexcept stop_token streambuf
string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version cxxabi.h
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
WRAPPED_NAME = re.compile(r"\b(glm|fmt)::")
WRAPPER = {"glm": "platform/core/Math.h", "fmt": "platform/core/Format.h"}


def strip_comment(line):
    return line.split("//", 1)[0]


def faults_of(root, path):
    layer = path.relative_to(root).parts[0]
    rank = LAYERS.index(layer)
    shown = path.relative_to(root).as_posix()
    faults = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), start=1):
        code = strip_comment(line)
        where = f"{shown}:{number}"
        match = INCLUDE.match(code)
        if match:
            quote, header = match.groups()
            top = header.split("/", 1)[0]
            if quote == '"' and top in LAYERS and LAYERS.index(top) > rank:
                faults.append(f"{where}: {layer}/ includes {header} from the layer above it")
            elif quote == '"' and top in ABOVE_ALL:
                faults.append(f"{where}: {layer}/ includes {header} from {top}/")
            elif quote == "<" and layer in WRAPPED_LAYERS and header not in STANDARD_HEADERS:
                faults.append(f"{where}: {layer}/ includes the third-party header <{header}>")
        elif layer in WRAPPED_LAYERS and (name := WRAPPED_NAME.search(code)):
            library = name.group(1)
            faults.append(f"{where}: {layer}/ names {library}:: directly ({WRAPPER[library]} wraps it)")
    return faults


def all_faults(root):
    faults = []
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                faults.extend(faults_of(root, path))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", type=pathlib.Path, help="the folder holding platform/, framework/, game/, app/")
    parser.add_argument("--expect", type=pathlib.Path, help="the faults ROOT must have, one a line")
    args = parser.parse_args()
    if not all((args.root / layer).is_dir() for layer in LAYERS):
        print(f"{args.root}: no {', '.join(LAYERS)} folders to check", file=sys.stderr)
        return 2
    faults = all_faults(args.root)
    if args.expect is None:
        for fault in faults:
            print(fault)
        print(f"{len(faults)} layer faults")
        return 1 if faults else 0
    expected = [line for line in args.expect.read_text(encoding="utf-8").splitlines() if line.strip()]
    missed = [f for f in expected if f not in faults]
    unexpected = [f for f in faults if f not in expected]
    for fault in missed:
        print(f"not found: {fault}")
    for fault in unexpected:
        print(f"not expected: {fault}")
    print(f"{len(faults)} faults found, {len(expected)} expected")
    return 1 if missed or unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
