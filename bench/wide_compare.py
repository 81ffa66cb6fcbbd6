#!/usr/bin/env python3
"""Minimal DNFs of wide functions (24 to 30 variables) given as unions of random cubes.

`truthtable-cli minimize N FORMULA --json` against Espresso 2.3 (which gets the same cubes as a
.pla, its natural input) and, optionally, against another build of truthtable-cli (--baseline),
side by side in one run. Every cover is checked with `truthtable-cli equiv` against the formula.
Espresso is not part of the product; see bench/espresso_compare.py for how to build it.

  bench/wide_compare.py --espresso /path/to/espresso --cli build/cli/truthtable-cli \\
      --cases 24:400:6:10,26:300:5:10,28:600:8:13,30:100:4:7,30:300:6:11 --count 2

A case N:M:LO:HI is M random cubes of LO to HI literals over N variables. The table goes to
stdout, one line per function to stderr; the exit code is 1 if any cover is wrong.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def random_union(n, m, lo, hi, rng):
    cubes = []
    for _ in range(m):
        k = rng.randint(lo, hi)
        cube = ["-"] * n
        for v in rng.sample(range(n), k):
            cube[v] = "0" if rng.random() < 0.5 else "1"
        cubes.append("".join(cube))
    return cubes


def formula_of(cubes):
    terms = []
    for c in cubes:
        lits = [("!" if ch == "0" else "") + "x%d" % (i + 1) for i, ch in enumerate(c) if ch != "-"]
        terms.append("(" + "^".join(lits) + ")" if lits else "(x1v!x1)")
    return "v".join(terms) if terms else "(x1^!x1)"


def literals(cubes):
    return sum(len(c) - c.count("-") for c in cubes)


def run(cmd, timeout=None):
    start = time.monotonic()
    p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    return p, time.monotonic() - start


def equivalent(cli, n, a, b, tmp):
    # Long formulas go through files: the argument list has a limit.
    fa, fb = os.path.join(tmp, "a.txt"), os.path.join(tmp, "b.txt")
    with open(fa, "w") as f:
        f.write(a)
    with open(fb, "w") as f:
        f.write(b)
    p = subprocess.run(["sh", "-c", '"$0" equiv "$1" "$(cat "$2")" "$(cat "$3")"', cli, str(n), fa, fb],
                       capture_output=True, text=True)
    return p.returncode == 0 and p.stdout.startswith("Формулы равносильны")


def run_ours(cli, n, formula, tmp, time_limit):
    path = os.path.join(tmp, "f.txt")
    with open(path, "w") as f:
        f.write(formula)
    cmd = ["sh", "-c", '"$0" minimize "$1" "$(cat "$2")" --json' + (" --time-limit " + time_limit if time_limit else ""),
           cli, str(n), path]
    p, seconds = run(cmd)
    if p.returncode != 0:
        raise SystemExit("truthtable-cli failed: " + p.stderr[:300])
    doc = json.loads(p.stdout)
    return doc["literals"], seconds, doc["exact"], doc["formula"]


def run_espresso(espresso, n, cubes, tmp, timeout):
    pla = os.path.join(tmp, "in.pla")
    with open(pla, "w") as f:
        f.write(".i %d\n.o 1\n.type f\n.p %d\n" % (n, len(cubes)))
        for c in cubes:
            f.write(c + " 1\n")
        f.write(".e\n")
    try:
        p, seconds = run([espresso, pla], timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, None, None
    out = [line.split()[0] for line in p.stdout.splitlines() if line and line[0] in "01-"]
    return literals(out), seconds, formula_of(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cases", default="24:400:6:10,26:300:5:10,28:600:8:13,30:100:4:7,30:300:6:11")
    ap.add_argument("--count", type=int, default=2, help="functions per case")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--time-limit", help="passed to truthtable-cli (default: its own)")
    ap.add_argument("--espresso", default=os.environ.get("ESPRESSO", "espresso"))
    ap.add_argument("--espresso-timeout", type=float, default=120.0, help="seconds per function")
    ap.add_argument("--cli", default="build/cli/truthtable-cli")
    ap.add_argument("--baseline", help="another truthtable-cli to run on the same functions")
    args = ap.parse_args()

    wrong = False
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for case in args.cases.split(","):
            n, m, lo, hi = (int(x) for x in case.split(":"))
            written, ours, base, esp = [], [], [], []
            for index in range(args.count):
                rng = random.Random("%s/%s/%d" % (args.seed, case, index))
                cubes = random_union(n, m, lo, hi, rng)
                formula = formula_of(cubes)
                written.append(literals(cubes))
                lits, secs, exact, form = run_ours(args.cli, n, formula, tmp, args.time_limit)
                ok = equivalent(args.cli, n, formula, form, tmp)
                wrong |= not ok
                ours.append((lits, secs, exact))
                line = "%s/%d  written %6d | ours %6d lit %6.2f s%s%s" % (
                    case, index, written[-1], lits, secs, " proven" if exact else "", "" if ok else " WRONG")
                if args.baseline:
                    blits, bsecs, _, bform = run_ours(args.baseline, n, formula, tmp, args.time_limit)
                    bok = equivalent(args.cli, n, formula, bform, tmp)
                    wrong |= not bok
                    base.append((blits, bsecs))
                    line += " | baseline %6d lit %6.2f s%s" % (blits, bsecs, "" if bok else " WRONG")
                elits, esecs, eform = run_espresso(args.espresso, n, cubes, tmp, args.espresso_timeout)
                if elits is None:
                    esp.append(None)
                    line += " | espresso: no answer in %g s" % args.espresso_timeout
                else:
                    eok = equivalent(args.cli, n, formula, eform, tmp)
                    wrong |= not eok
                    esp.append((elits, esecs))
                    line += " | espresso %6d lit %6.2f s%s" % (elits, esecs, "" if eok else " WRONG")
                print(line, file=sys.stderr, flush=True)
            rows.append((n, m, lo, hi, written, ours, base, esp))

    header = "| N | cubes (literals) | written | ours: literals | ours: median s | proven |"
    rule = "|---|---|---|---|---|---|"
    if args.baseline:
        header += " baseline: literals | baseline: median s |"
        rule += "---|---|"
    header += " Espresso: literals | Espresso: median s |"
    rule += "---|---|"
    print(header)
    print(rule)
    for n, m, lo, hi, written, ours, base, esp in rows:
        cells = [str(n), "%d (%d–%d)" % (m, lo, hi), "{:,}".format(sum(written)),
                 "{:,}".format(sum(o[0] for o in ours)), "%.2f" % statistics.median(o[1] for o in ours),
                 "%d of %d" % (sum(o[2] for o in ours), len(ours))]
        if args.baseline:
            cells += ["{:,}".format(sum(b[0] for b in base)), "%.2f" % statistics.median(b[1] for b in base)]
        done = [e for e in esp if e is not None]
        if len(done) == len(esp):
            cells += ["{:,}".format(sum(e[0] for e in done)), "%.2f" % statistics.median(e[1] for e in done)]
        else:
            cells += ["%d of %d unfinished" % (len(esp) - len(done), len(esp)), "> %g" % args.espresso_timeout]
        print("| " + " | ".join(cells) + " |")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
