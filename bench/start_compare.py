#!/usr/bin/env python3
"""The start of `truthtable-cli` and its short PLA runs against Espresso, and against another build of ours.

Runs `--version` (Espresso: `-h`) and `minimize --pla` on the small PLAs of bench/pla_families.py, each case
--repeat times, the tools in turn within every round (so a busy moment of the shared machine falls on all of
them alike), and prints per case the median wall time in ms and the median minor page faults of each tool.
/bin/true gives the floor: the cost of starting any process from here. Each PLA result of ours is checked by
`equiv --pla` against the source, and its cost (products, literals) against Espresso's and the baseline's.
With --strip, every tool runs as a stripped copy just written by strip, as the packages install ours: the
page faults of a start depend on how its file was written too (65 to 89 at --version for one binary copied
in blocks of different sizes here), so the build's own binaries may start slower than the installed one.
Run from the repository root, e.g.
  bench/start_compare.py --espresso /work/espresso/espresso --baseline /work/base/truthtable-cli
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import pla_families

SMALL = ["popcount5", "popcount7", "popcount8", "compare4", "mux3", "adder2x3", "7segment"]


def run_once(cmd):
    """Wall seconds and minor page faults of one run, its output to /dev/null."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        actions = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
        start = time.perf_counter()
        pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        seconds = time.perf_counter() - start
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0 and cmd[-1] != "-h":  # Espresso's -h exits with 1
        raise RuntimeError("%s failed" % " ".join(cmd))
    return seconds, usage.ru_minflt


def output(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, check=True).stdout


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default="build/cli/truthtable-cli")
    ap.add_argument("--baseline", help="another truthtable-cli, e.g. main's")
    ap.add_argument("--espresso", default=os.environ.get("ESPRESSO", "espresso"))
    ap.add_argument("--family", default=",".join(SMALL), help="the PLAs, comma-separated")
    ap.add_argument("--repeat", type=int, default=41, help="rounds; the median is given")
    ap.add_argument("--ours-args", help="more options for minimize --pla")
    ap.add_argument("--strip", action="store_true", help="run stripped copies of ours and the baseline")
    args = ap.parse_args()

    tools = [("true", None)]
    if args.baseline:
        tools.append(("baseline", args.baseline))
    tools += [("ours", args.cli), ("espresso", args.espresso)]
    fams = pla_families.families()
    extra = args.ours_args.split() if args.ours_args else []
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        if args.strip:
            for i, (who, path) in enumerate(tools):
                if who != "true":
                    copy = os.path.join(tmp, who)
                    subprocess.run(["strip", "-o", copy, path], check=True)
                    tools[i] = (who, copy)
            args.espresso = tools[-1][1]
        cases = [("--version", {"true": ["/bin/true"], "espresso": [args.espresso, "-h"]}
                  | {who: [path, "--version"] for who, path in tools[1:-1]})]
        for name in args.family.split(","):
            n, outs = fams[name]
            source = os.path.join(tmp, name + ".pla")
            with open(source, "w") as out:
                out.write(pla_families.pla_text(n, outs))
            cmds = {"true": ["/bin/true"], "espresso": [args.espresso, source]}
            cmds |= {who: [path, "minimize", "--pla", source] + extra for who, path in tools[1:-1]}
            costs = {}
            for who in cmds:
                if who == "true":
                    continue
                text = output(cmds[who])
                cubes = pla_families.read_cover(text, n, len(outs))
                if not pla_families.check(n, outs, cubes):
                    faults.append("%s wrong on %s" % (who, name))
                result = os.path.join(tmp, "result.pla")
                with open(result, "w") as out:
                    out.write(text)
                equiv = output([args.cli, "equiv", "--pla", source, result, "--json"])
                if '"equivalent": true' not in equiv:
                    faults.append("equiv --pla rejects %s on %s" % (who, name))
                costs[who] = pla_families.cost(cubes)
            if costs["ours"] > costs["espresso"]:
                faults.append("ours costs %s, Espresso %s on %s" % (costs["ours"], costs["espresso"], name))
            if "baseline" in costs and costs["ours"] != costs["baseline"]:
                faults.append("ours costs %s, the baseline %s on %s" % (costs["ours"], costs["baseline"], name))
            cases.append((name, cmds))

        times = {(case, who): [] for case, cmds in cases for who in cmds}
        faults_per_run = {key: [] for key in times}
        for r in range(args.repeat):
            for case, cmds in cases:
                order = list(cmds)
                k = r % len(order)  # a different tool first in each round
                for who in order[k:] + order[:k]:
                    seconds, minflt = run_once(cmds[who])
                    times[(case, who)].append(seconds)
                    faults_per_run[(case, who)].append(minflt)

    names = [who for who, _ in tools]
    print("| case | " + " | ".join("%s: ms" % w for w in names) + " | " +
          " | ".join("%s: page faults" % w for w in names) + " |")
    print("|---" * (1 + 2 * len(names)) + "|")
    for case, cmds in cases:
        ms = ["%.3f" % (1000 * statistics.median(times[(case, w)])) for w in names]
        pf = ["%d" % statistics.median(faults_per_run[(case, w)]) for w in names]
        print("| %s | %s | %s |" % (case, " | ".join(ms), " | ".join(pf)), flush=True)
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
