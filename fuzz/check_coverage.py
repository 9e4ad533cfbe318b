#!/usr/bin/env python3
"""Prints the line coverage of a fuzz corpus by file, and fails unless the
corpus reaches what its target is for.

Reads the coverage that `llvm-cov export` wrote for a fuzz target run over
its corpus (fuzz/coverage) and prints the lines and functions run in each
file. For the whole-run target ("runs") it checks that every file of
src/convert/ with code in it has lines run, that every function of
src/dos/files/file_copy.cc ran, and that the command interpreter's COPY ran; for
the keys target ("keys"), that every function of the key decoder, the reply
editor, the number scanner and the number form ran.

For the union of both ("union"), that at least 85 % of the lines of src/
ran; fuzz/README.md names the files that no fuzz input can reach and the
tests that cover them instead.

usage: check_coverage.py COVERAGE_JSON SOURCE_DIRECTORY [runs|keys|union]
"""
import json
import os
import sys


def is_test_file(name):
    return name.endswith("_test.cc") or name.endswith("_test_support.h")


# The share of src/'s lines that both corpora together must run.
UNION_LINES_PERCENT = 85

# The files whose every function the keys target's corpus must run.
KEYS_FILES = ["dos/devices/key_decoder.cc", "console/reply_editor.cc", "console/number_scanner.cc",
              "console/number_form.cc"]


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["runs"], ["keys"], ["union"]):
        sys.exit("usage: check_coverage.py COVERAGE_JSON SOURCE_DIRECTORY [runs|keys|union]")
    target = sys.argv[3] if len(sys.argv) == 4 else "runs"
    with open(sys.argv[1]) as f:
        data = json.load(f)["data"][0]
    source = os.path.realpath(sys.argv[2])
    summaries = {os.path.relpath(os.path.realpath(entry["filename"]), source): entry["summary"]
                 for entry in data["files"]}
    lines = {name: summary["lines"] for name, summary in summaries.items()}
    functions = data["functions"]

    print(f"{'file (src/)':36} {'lines run':>13} {'':>7}  {'functions run':>13}")
    for name, summary in sorted(summaries.items()) + [("total", data["totals"])]:
        run, count = summary["lines"]["covered"], summary["lines"]["count"]
        called = summary["functions"]
        print(f"{name:36} {run:>6} of {count:<4} {100 * run / max(count, 1):6.1f}%"
              f"  {called['covered']:>6} of {called['count']:<4}")

    problems = []

    if target == "union":
        total = data["totals"]["lines"]
        share = 100 * total["covered"] / max(total["count"], 1)
        if share < UNION_LINES_PERCENT:
            problems.append(f"the union covers {share:.1f} % of the lines of src/, "
                            f"below {UNION_LINES_PERCENT} %")
        report(problems, "the corpora together do not cover enough of the program")
        return

    def every_function_ran(name):
        if name not in lines:
            problems.append(f"{name} is not in the coverage at all")
        for function in functions:
            files = [os.path.relpath(os.path.realpath(f), source) for f in function["filenames"]]
            if name in files and function["count"] == 0:
                problems.append(f"{function['name']} of {name} never ran")

    if target == "keys":
        for name in KEYS_FILES:
            every_function_ran(name)
        report(problems, "the corpus does not reach the key decoder, the reply editor, "
                         "the number scanner and the number form")
        return

    def lines_run(name):
        summary = lines.get(name)
        if summary is None:
            return None
        if summary["covered"] == 0:
            problems.append(f"no line of {name} ran")
        return summary

    for name in sorted(os.listdir(os.path.join(source, "convert"))):
        if is_test_file(name):
            continue
        path = f"convert/{name}"
        if lines_run(path) is None:
            if name.endswith(".cc"):
                problems.append(f"{path} is not in the coverage at all")

    every_function_ran("dos/files/file_copy.cc")

    # The interpreter's COPY (mangled: CommandInterpreter::copyFiles).
    copy_runs = [f["count"] for f in functions if "18CommandInterpreter9copyFiles" in f["name"]]
    print(f"CommandInterpreter::copyFiles (COPY) ran {sum(copy_runs)} times")
    if not copy_runs or sum(copy_runs) == 0:
        problems.append("the command interpreter's COPY never ran")

    report(problems, "the corpus does not reach the conversion and the copy")


def report(problems, failure):
    for problem in problems:
        print(f"check_coverage: {problem}", file=sys.stderr)
    if problems:
        sys.exit(f"check_coverage: {failure}")


if __name__ == "__main__":
    main()
