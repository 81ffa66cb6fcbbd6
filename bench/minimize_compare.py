#!/usr/bin/env python3
"""`truthtable-cli minimize` of two builds on the same functions, output compared byte for byte.

For a change to the minimiser that must not change its forms: build the old revision's truthtable-cli
in a second worktree and run

  bench/minimize_compare.py --cli build/cli/truthtable-cli --baseline ../old/build/cli/truthtable-cli

Random vectors (3 to 22 variables, sparse to dense), random formulas (3 to 10 variables) and wide
unions of random cubes (24 to 30 variables); each as a DNF and a CNF, in text and JSON. The time
limit is generous so that it does not decide the form; a difference where either form is not proven
minimal is marked "(unproven)": the time may have decided it. With --diff-dir, both outputs of each
difference are written there. Exit code 1 on any difference.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time


def random_vector(n, density, rng):
    return "".join("1" if rng.random() < density else "0" for _ in range(1 << n))


def random_formula(n, rng, depth=4):
    if depth == 0 or rng.random() < 0.25:
        v = "x%d" % rng.randint(1, n)
        return ("!" + v) if rng.random() < 0.4 else v
    op = rng.choice(["^", "v", "+", ">", "~", "|", "<", "^", "v"])
    return "(" + random_formula(n, rng, depth - 1) + op + random_formula(n, rng, depth - 1) + ")"


def cube_union(n, m, lo, hi, rng):
    terms = []
    for _ in range(m):
        vs = rng.sample(range(n), rng.randint(lo, hi))
        terms.append("(" + "^".join(("!" if rng.random() < 0.5 else "") + "x%d" % (v + 1) for v in vs) + ")")
    return "v".join(terms)


def cases(rng):
    for n in range(3, 13):
        for density in (0.05, 0.2, 0.5, 0.8, 0.95) if n <= 10 else (0.03, 0.05, 0.95, 0.97):
            for _ in range(2):
                yield "vector", n, random_vector(n, density, rng)
    for n in (13, 14, 16, 17, 18, 20, 22):
        for density in (0.002, 0.01, 0.03, 0.97, 0.995):
            yield "vector", n, random_vector(n, density, rng)
    for n in range(3, 11):
        for _ in range(8):
            yield "formula", n, random_formula(n, rng)
    for n, m, lo, hi in ((18, 60, 4, 8), (20, 100, 5, 9), (24, 200, 6, 10), (24, 400, 6, 10), (26, 300, 5, 10),
                         (28, 300, 7, 12), (30, 100, 4, 7)):
        for _ in range(3):
            yield "formula", n, cube_union(n, m, lo, hi, rng)


def run(cli, kind, n, text, flags, tmp, limit):
    path = os.path.join(tmp, "in.txt")
    with open(path, "w") as f:
        f.write(text)
    if kind == "vector":
        cmd = [cli, "minimize", "--vector", "@" + path]
    else:
        cmd = ["sh", "-c", 'c="$0"; n="$1"; f="$2"; shift 2; "$c" minimize "$n" "$(cat "$f")" "$@"', cli, str(n), path]
    p = subprocess.run(cmd + flags + ["--time-limit", str(limit)], capture_output=True)
    return p.returncode, p.stdout, p.stderr


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default="build/cli/truthtable-cli")
    ap.add_argument("--baseline", required=True)
    ap.add_argument("--seed", default="1")
    ap.add_argument("--time-limit", type=int, default=120)
    ap.add_argument("--skip", type=int, default=0, help="start at this function")
    ap.add_argument("--json-only", action="store_true", help="the JSON runs only (DNF and CNF)")
    ap.add_argument("--diff-dir", help="where to write both outputs of each difference")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    differ = runs = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for index, (kind, n, text) in enumerate(cases(rng)):
            if index < args.skip:
                continue
            modes = ([["--json"], ["--cnf", "--json"]] if args.json_only else
                     [[], ["--cnf"], ["--json"], ["--cnf", "--json"]])
            for flags in modes:
                start = time.monotonic()
                ours = run(args.cli, kind, n, text, flags, tmp, args.time_limit)
                mid = time.monotonic()
                base = run(args.baseline, kind, n, text, flags, tmp, args.time_limit)
                runs += 1
                tag = "%d %s n=%d %s" % (index, kind, n, " ".join(flags))
                same = ours == base
                differ += not same
                failed += ours[0] != 0
                proven = b'"exact": false' not in ours[1] + base[1] and "не доказана".encode() not in ours[1] + base[1]
                print("%s%s %s %.2fs %.2fs%s" % ("same" if same else "DIFFER", "" if proven else " (unproven)", tag, mid - start, time.monotonic() - mid,
                                              "" if ours[0] == 0 else " exit %d" % ours[0]), flush=True)
                if not same and args.diff_dir:
                    with open(os.path.join(args.diff_dir, "diff-%d-%s.txt" % (index, "-".join(flags) or "dnf")), "wb") as f:
                        f.write(text.encode() + b"\n--- ours\n" + ours[1] + ours[2] + b"\n--- base\n" + base[1] + base[2])
    print("%d runs, %d differ, %d failed" % (runs, differ, failed))
    return 1 if differ or failed else 0


if __name__ == "__main__":
    sys.exit(main())
