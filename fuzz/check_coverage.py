#!/usr/bin/env python3
"""Prints the line coverage of the fuzz corpus by file, and fails unless the
corpus reaches the conversion and the copy.

Reads the coverage that `llvm-cov export` wrote for the fuzz target run over
its corpus (fuzz/coverage), prints the lines and functions run in each file,
and checks that every file of src/convert/ with code in it has lines run,
that every function of src/dos/file_copy.cc ran, and that the command
interpreter's COPY ran.

usage: check_coverage.py COVERAGE_JSON SOURCE_DIRECTORY
"""
import json
import os
import sys


def is_test_file(name):
    return name.endswith("_test.cc") or name.endswith("_test_support.h")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_coverage.py COVERAGE_JSON SOURCE_DIRECTORY")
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

    copy = "dos/file_copy.cc"
    if lines_run(copy) is None:
        problems.append(f"{copy} is not in the coverage at all")
    for function in functions:
        files = [os.path.relpath(os.path.realpath(f), source) for f in function["filenames"]]
        if copy in files and function["count"] == 0:
            problems.append(f"{function['name']} of {copy} never ran")

    # The interpreter's COPY (mangled: CommandInterpreter::copyFiles).
    copy_runs = [f["count"] for f in functions if "18CommandInterpreter9copyFiles" in f["name"]]
    print(f"CommandInterpreter::copyFiles (COPY) ran {sum(copy_runs)} times")
    if not copy_runs or sum(copy_runs) == 0:
        problems.append("the command interpreter's COPY never ran")

    for problem in problems:
        print(f"check_coverage: {problem}", file=sys.stderr)
    if problems:
        sys.exit("check_coverage: the corpus does not reach the conversion and the copy")


if __name__ == "__main__":
    main()
