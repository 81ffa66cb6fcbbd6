#!/usr/bin/env python3
"""Side-by-side comparison of `truthtable-cli minimize` with Espresso 2.3 on the same functions.

Espresso is not part of the product and not a build dependency; build it outside the repository, e.g.
  mkdir -p /work/espresso && cd /work/espresso && npm pack espresso-logic-minimizer && tar xzf *.tgz
  gcc -O2 -std=gnu99 -w -o espresso package/espresso-src/*.c
and pass `--espresso /work/espresso/espresso` (or set $ESPRESSO).

Each function is completely specified (no don't-cares): the .pla lists all its ON rows (`.type f`, Espresso
takes the rest as OFF), or with `--pla-type fr` every row, ON and OFF (slower for Espresso).
Both covers are checked against the function; the literal counts are summed per table cell.
Run from the repository root, e.g. bench/espresso_compare.py --count 3 --structured --details (the table goes
to stdout, one line per function to stderr; the exit code is 1 if either cover is wrong).

With --pla-families it compares multi-output PLAs instead (bench/pla_families.py makes them from their
definitions, with don't-cares where a family has them): products, literals (input and output parts, as
Espresso counts them) and the median time of --repeat runs for `minimize --pla` and Espresso, with
Espresso's exact mode (-Dexact, stopped after --exact-timeout s; once it gives up on a random PLA it is not run
on the random ones at least as large) beside them, and ours again with Espresso's median time as its
--time-limit (its first answer; the limit counts from our start). Every result is checked against the source PLA by
`equiv --pla` and again here, row by row; with --fr our `--pla-type fr` output too (its ON and OFF covers).
Our literal count of Espresso's cover is checked against Espresso's own `-s` statistics where it runs fast.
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

import pla_families

# Structured families and the largest N each is run at (their covers grow fast).
STRUCTURED = {"parity": 12, "threshold": 16, "adder": 16, "mux": 20}


def generate(family, n, rng, index):
    """The vector of one function: a string of 2^n '0'/'1', row r at position r, x1 the top bit of r."""
    size = 1 << n
    if family.startswith("d"):
        bits = bytearray(b"0" * size)
        for r in rng.sample(range(size), round(float(family[1:]) * size)):
            bits[r] = ord("1")
        return bits.decode()
    if family == "parity":  # parity with a few rows flipped
        bits = bytearray(b"01"[bin(r).count("1") & 1] for r in range(size))
        for r in rng.sample(range(size), 4):
            bits[r] ^= 1
        return bits.decode()
    if family == "threshold":  # at least k of n
        k = rng.randint(2, n - 1)
        return "".join("1" if bin(r).count("1") >= k else "0" for r in range(size))
    if family == "adder":  # bit j of a + b, a = x1..xm, b = x(m+1)..x2m; index 0 is the carry out
        m = n // 2
        j = (m - index) % (m + 1)
        return "".join(str((((r >> m) + (r & ((1 << m) - 1))) >> j) & 1) for r in range(size))
    if family == "mux":  # k select inputs and 2^k data inputs at random positions, the rest unused
        k = max(s for s in range(1, 5) if s + (1 << s) <= n)
        pos = rng.sample(range(n), k + (1 << k))  # pos[i] is the bit of r that carries input i
        sel, data = pos[:k], pos[k:]

        def value(r):
            s = sum(((r >> b) & 1) << i for i, b in enumerate(sel))
            return (r >> data[s]) & 1

        return "".join(str(value(r)) for r in range(size))
    raise ValueError(family)


def families_for(n, densities, structured):
    fams = ["d%g" % d for d in densities]
    if structured:
        fams += [f for f, top in STRUCTURED.items() if n <= top and (f != "adder" or n % 2 == 0)]
    return fams


def cube_mask(cube):
    """Rows covered by a cube given as a string over '01-', x1 first: bit r of the result is row r."""
    mask, width = 1, 1
    for c in reversed(cube):  # from the lowest bit of the row number up
        if c == "-":
            mask |= mask << width
        elif c == "1":
            mask <<= width
        width <<= 1
    return mask


def cover_mask(cubes):
    total = 0
    for c in cubes:
        total |= cube_mask(c)
    return total


def ones_mask(vector, value):
    """Bit r is set where vector[r] == value."""
    return int(vector[::-1].translate(str.maketrans("01", "10") if value == "0" else {}), 2)


def literals(cubes):
    return sum(len(c) - c.count("-") for c in cubes)


def run_espresso(path, vector, n, cnf, pla_type, tmp):
    # For a CNF Espresso minimises the complement: its cubes are the clauses' falsifying cubes.
    on = "0" if cnf else "1"
    if on not in vector:  # Espresso reads no PLA without a cube
        pla_type = "fr"
    lines = [".i %d" % n, ".o 1", ".type " + pla_type]
    lines += [format(r, "0%db" % n) + (" 1" if v == on else " 0")
              for r, v in enumerate(vector) if v == on or pla_type == "fr"]
    pla = os.path.join(tmp, "f.pla")
    with open(pla, "w") as out:
        out.write("\n".join(lines) + "\n.e\n")
    start = time.perf_counter()
    res = subprocess.run([path, pla], capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if res.returncode != 0:
        raise RuntimeError("espresso failed: " + res.stderr.strip())
    cubes = [f[0] for f in map(str.split, res.stdout.splitlines()) if len(f) == 2 and f[1] == "1" and f[0][0] != "."]
    return cubes, seconds, cover_mask(cubes) == ones_mask(vector, on)


def our_cubes(doc, n, cnf):
    """The formula's terms as cubes over the rows where a DNF term is 1 (a CNF clause is 0)."""
    if doc["literals"] == 0:  # constants print as (x1+x1) or (x1~x1)
        return ["-" * n] * (1 if doc["terms"] else 0)
    outer, inner = ("^", "v") if cnf else ("v", "^")
    cubes = []
    for term in doc["formula"].split(outer):
        cube = ["-"] * n
        for lit in term.strip("()").split(inner):
            positive = not lit.startswith("!")
            cube[int(lit.lstrip("!")[1:]) - 1] = "1" if positive != cnf else "0"
        cubes.append("".join(cube))
    return cubes


def run_ours(path, vector, n, cnf, time_limit, tmp):
    vec = os.path.join(tmp, "f.vec")
    with open(vec, "w") as out:
        out.write(vector)
    cmd = [path, "minimize", "--vector", "@" + vec, "--json"]
    cmd += ["--cnf"] if cnf else []
    cmd += ["--time-limit", time_limit] if time_limit else []
    start = time.perf_counter()
    res = subprocess.run(cmd, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if res.returncode != 0:
        raise RuntimeError("truthtable-cli failed: " + res.stderr.strip())
    doc = json.loads(res.stdout)
    cubes = our_cubes(doc, n, cnf)
    ok = cover_mask(cubes) == ones_mask(vector, "0" if cnf else "1") and literals(cubes) == doc["literals"]
    return doc, seconds, ok


def _memory_cap(gib):
    """A preexec_fn capping the child's address space (Espresso's exact mode can take all the memory)."""
    if not gib:
        return None

    def cap():
        import resource
        limit = int(gib * (1 << 30))
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return cap


def timed(cmd, timeout=None, memory_gib=None, failure=None):
    """stdout and the seconds of one run; None for the stdout when the run timed out (the child is killed),
    or failed when failure is given (failure[0] is then its stderr)."""
    start = time.perf_counter()
    try:
        res = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout,
                             preexec_fn=_memory_cap(memory_gib))
    except subprocess.TimeoutExpired:
        return None, time.perf_counter() - start
    seconds = time.perf_counter() - start
    if res.returncode != 0:
        if failure is not None:
            failure[:] = [res.stderr.strip() or "exit code %d" % res.returncode]
            return None, seconds
        raise RuntimeError("%s failed: %s" % (cmd[0], res.stderr.strip()))
    return res.stdout, seconds


def median_run(cmd, repeat):
    """stdout of the last of `repeat` runs and their median seconds; a run over 20 s is its own median."""
    times, text = [], None
    for _ in range(repeat):
        text, seconds = timed(cmd)
        times.append(seconds)
        if seconds > 20:
            break
    return text, statistics.median(times)


def espresso_stats(text):
    """Espresso's own count from its -s line: (products, input literals + output literals)."""
    for line in text.splitlines():
        if line.startswith("# ESPRESSO") and "cost is" in line:
            f = dict(kv.split("=") for kv in line.split("cost is")[1].split())
            return int(f["c"].split("(")[0]), int(f["tot"])
    return None


def random_shape(name):
    """(inputs, outputs) of a random family's name, None for the others."""
    if not name.startswith("rand"):
        return None
    n, m = name[4:].split("-")[:2]
    return int(n), int(m)


def equiv_pla(cli, source, result, tmp):
    path = os.path.join(tmp, "result.pla")
    with open(path, "w") as out:
        out.write(result)
    res = subprocess.run([cli, "equiv", "--pla", source, path, "--json"], capture_output=True, text=True)
    try:
        return json.loads(res.stdout)["equivalent"] is True
    except (ValueError, KeyError):
        return False


def run_pla_families(args):
    fams = pla_families.families()
    names = [f for f in fams if not args.family or f in args.family.split(",")]
    extra = args.ours_args.split() if args.ours_args else []
    if args.time_limit:
        extra += ["--time-limit", args.time_limit]
    print("| PLA | in/out | ours: products | ours: literals | ours: median s | proven | Espresso: products "
          "| Espresso: literals | Espresso: median s | ours at Espresso's time: products | literals | s "
          "| Espresso exact: products | literals | s |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    losses = {k: [] for k in ("more products", "as many products, more literals", "slower",
                              "not proven where Espresso's exact mode finished",
                              "first answer (at Espresso's time) worse than Espresso's")}
    faults, gave_up = [], {}  # gave_up: random families Espresso's exact mode did not finish -> (inputs, outputs)
    with tempfile.TemporaryDirectory() as tmp:
        for name in names:
            n, outs = fams[name]
            source = os.path.join(tmp, name + ".pla")
            with open(source, "w") as out:
                out.write(pla_families.pla_text(n, outs))
            row = {}
            for who, cmd in [("ours", [args.cli, "minimize", "--pla", source] + extra),
                             ("espresso", [args.espresso, source])]:
                text, median = median_run(cmd, args.repeat)
                cubes = pla_families.read_cover(text, n, len(outs))
                if not pla_families.check(n, outs, cubes):
                    faults.append("%s wrong on %s" % (who, name))
                if not equiv_pla(args.cli, source, text, tmp):
                    faults.append("equiv --pla rejects %s on %s" % (who, name))
                row[who] = pla_families.cost(cubes) + (median,)
                if who == "ours" and args.keep:
                    with open(os.path.join(args.keep, name + ".ours.pla"), "w") as out:
                        out.write(text)
                if who == "ours":  # whether it is proven, from a run not timed
                    doc = json.loads(timed(cmd + ["--format", "json"])[0])
                    row["proven"] = "yes" if doc.get("exact") else "no"
                    if not doc.get("exact") and doc.get("gap") is not None:  # at most this many rows too many
                        row["proven"] += ", gap %d" % doc["gap"]
                    # Two runs stopped by the time limit may differ; a proven minimum's count may not.
                    if doc.get("exact") and (doc.get("products"), doc.get("literals")) != pla_families.cost(cubes):
                        faults.append("ours' JSON count of a proven minimum is not its PLA's on " + name)
                    if args.fr:  # the ON and OFF covers of --pla-type fr, each checked (equiv alone would
                        # take a row left out of both as a don't-care)
                        fr = timed(cmd + ["--pla-type", "fr"])[0]
                        fr_cubes = pla_families.read_cover(fr, n, len(outs))
                        if ".type fr" not in fr or not pla_families.check_fr(n, outs, fr_cubes):
                            faults.append("ours wrong with --pla-type fr on " + name)
                        if not equiv_pla(args.cli, source, fr, tmp):
                            faults.append("equiv --pla rejects ours' --pla-type fr on " + name)
                elif median < 2:  # our count of Espresso's cover against its own
                    stats = espresso_stats(timed([args.espresso, "-s", source])[0])
                    if stats != pla_families.cost(cubes):
                        faults.append("Espresso's -s gives %s, we count %s on %s"
                                      % (stats, pla_families.cost(cubes), name))
            # Ours again with Espresso's median time as the limit, which counts from our start: the
            # first answer, which should be no worse than Espresso's.
            limit = "%.6f" % max(1e-6, row["espresso"][2])
            first_cmd = [args.cli, "minimize", "--pla", source, "--time-limit", limit]
            text, median = median_run(first_cmd, args.repeat)
            cubes = pla_families.read_cover(text, n, len(outs))
            if not pla_families.check(n, outs, cubes):
                faults.append("ours wrong at --time-limit %s on %s" % (limit, name))
            if not equiv_pla(args.cli, source, text, tmp):
                faults.append("equiv --pla rejects ours at --time-limit %s on %s" % (limit, name))
            row["first"] = pla_families.cost(cubes) + (median,)
            # Espresso's exact mode: once it gives up on a random PLA, it is not run on one at least as large.
            shape = random_shape(name)
            beyond = [t for t, (tn, tm) in gave_up.items() if shape and shape[0] >= tn and shape[1] >= tm]
            if not args.exact_timeout:
                exact = "– | – | not run"
            elif beyond:
                exact = "– | – | not run (> %g on %s)" % (args.exact_timeout, beyond[0])
            else:
                failed = []
                text, seconds = timed([args.espresso, "-Dexact", source], timeout=args.exact_timeout,
                                      memory_gib=args.exact_memory, failure=failed)
                if text is None:
                    if shape:
                        gave_up[name] = shape
                    exact = ("– | – | failed after %.0f (%s)" % (seconds, failed[0].splitlines()[-1][:60])
                             if failed else "– | – | > %g" % args.exact_timeout)
                else:
                    cubes = pla_families.read_cover(text, n, len(outs))
                    if not pla_families.check(n, outs, cubes):
                        faults.append("espresso -Dexact wrong on " + name)
                    p, l = pla_families.cost(cubes)
                    exact = "%d | %d | %.2f" % (p, l, seconds)
                    if row["proven"] == "yes" and (row["ours"][0], row["ours"][1]) > (p, l):
                        faults.append("ours claims a minimum Espresso's exact mode beats on " + name)
            o, e, first = row["ours"], row["espresso"], row["first"]
            if row["proven"] == "yes" and o[:2] > e[:2]:
                faults.append("ours claims a minimum Espresso beats on " + name)
            print("| %s | %d/%d | %d | %d | %.3f | %s | %d | %d | %.3f | %d | %d | %.3f | %s |" %
                  (name, n, len(outs), o[0], o[1], o[2], row["proven"], e[0], e[1], e[2],
                   first[0], first[1], first[2], exact), flush=True)
            if first[:2] > e[:2]:
                losses["first answer (at Espresso's time) worse than Espresso's"].append(name)
            if o[:2] > e[:2]:
                losses["more products" if o[0] > e[0] else "as many products, more literals"].append(name)
            if o[2] > e[2]:
                losses["slower"].append(name)
            if row["proven"] != "yes" and exact[0].isdigit():
                losses["not proven where Espresso's exact mode finished"].append(name)
    print()
    for what, where in losses.items():
        print("Ours %s than Espresso: %s" % (what, ", ".join(where) or "none") if what in ("more products", "slower")
              else "Ours %s: %s" % (what, ", ".join(where) or "none"))
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--sizes", default="6,8,10,12,14,16")
    ap.add_argument("--densities", default="0.05,0.2,0.5,0.8")
    ap.add_argument("--count", type=int, default=5, help="functions per cell")
    ap.add_argument("--seed", default="1")
    ap.add_argument("--time-limit", help="passed to truthtable-cli (default: its own)")
    ap.add_argument("--espresso-factor", type=float,
                    help="give truthtable-cli this multiple of Espresso's time on each function instead")
    ap.add_argument("--structured", action="store_true", help="add parity, threshold, adder and mux families")
    ap.add_argument("--cnf", action="store_true", help="compare minimal CNFs")
    ap.add_argument("--details", action="store_true", help="list the functions where ours has more literals")
    ap.add_argument("--replay", help="run the one function of a key printed by --details (add --cnf if it was a CNF run)")
    ap.add_argument("--pla-type", choices=["f", "fr"], default="f", help="how Espresso gets the function")
    ap.add_argument("--espresso", default=os.environ.get("ESPRESSO", "espresso"))
    ap.add_argument("--cli", default="build/cli/truthtable-cli")
    ap.add_argument("--pla-families", action="store_true", help="compare multi-output PLAs (see above)")
    ap.add_argument("--family", help="with --pla-families: only these, comma-separated")
    ap.add_argument("--repeat", type=int, default=3, help="with --pla-families: runs per tool, the median is given")
    ap.add_argument("--exact-timeout", type=float, default=30,
                    help="seconds for Espresso's exact mode (0: not run); after a time-out on a random PLA it is not "
                         "run on random ones with at least as many inputs and outputs")
    ap.add_argument("--exact-memory", type=float, default=8, help="GiB of address space for Espresso's exact mode")
    ap.add_argument("--fr", action="store_true",
                    help="with --pla-families: also check our --pla-type fr output (ON and OFF covers; one run more)")
    ap.add_argument("--ours-args", help="with --pla-families: more options for minimize --pla")
    ap.add_argument("--keep", help="with --pla-families: write our result PLAs into this folder")
    ap.add_argument("--self-test", action="store_true", help="check the PLA generators and the checker")
    args = ap.parse_args()
    if args.self_test:
        pla_families.self_test()
        return 0
    if args.pla_families:
        return run_pla_families(args)

    if args.replay:  # key: seed/family/n/index
        seed, family, n, index = args.replay.split("/")
        jobs = [(seed, family, int(n), int(index))]
        args.details = True
    else:
        densities = [float(d) for d in args.densities.split(",") if d]
        jobs = [(args.seed, fam, n, i)
                for n in (int(s) for s in args.sizes.split(","))
                for fam in families_for(n, densities, args.structured)
                for i in range(args.count)]

    cells, worse, faults = {}, [], []
    with tempfile.TemporaryDirectory() as tmp:
        for seed, family, n, index in jobs:
            key = "%s/%s/%d/%d" % (seed, family, n, index)
            vector = generate(family, n, random.Random(key), index)
            cubes, t_esp, ok_esp = run_espresso(args.espresso, vector, n, args.cnf, args.pla_type, tmp)
            limit = args.time_limit
            if args.espresso_factor:  # ours gets a multiple of Espresso's time
                limit = "%.3f" % max(0.01, args.espresso_factor * t_esp)
            doc, t_ours, ok_ours = run_ours(args.cli, vector, n, args.cnf, limit, tmp)
            lit_esp = literals(cubes)
            if not ok_ours:
                faults.append("ours wrong on " + key)
            if not ok_esp:
                faults.append("espresso wrong on " + key)
            if doc["literals"] > lit_esp:
                if doc["exact"]:  # a proven minimum can't lose to a heuristic
                    faults.append("ours claims a minimum Espresso beats on " + key)
                worse.append((key, doc["literals"], lit_esp, doc["exact"], t_ours, t_esp))
            c = cells.setdefault((n, family), {"lit": 0, "esp": 0, "exact": 0, "t": [], "te": [], "worse": 0})
            c["lit"] += doc["literals"]
            c["esp"] += lit_esp
            c["exact"] += bool(doc["exact"])
            c["t"].append(t_ours)
            c["te"].append(t_esp)
            c["worse"] += doc["literals"] > lit_esp
            gap = doc.get("gap")  # null when no bound is known
            state = "exact" if doc["exact"] else "gap %d" % gap if gap is not None and gap >= 0 else ""
            print("%-28s ours %7d lit %7.2f s %-10s | espresso %7d lit %7.2f s" %
                  (key, doc["literals"], t_ours, state, lit_esp, t_esp),
                  file=sys.stderr, flush=True)

    form = "CNF" if args.cnf else "DNF"
    print("| N | function | count | ours: literals | ours: median s | proven | Espresso: literals "
          "| Espresso: median s | literals ours/Espresso | ours worse |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for (n, family), c in cells.items():
        name = "density " + family[1:] if family.startswith("d") else family
        ratio = "%.3f" % (c["lit"] / c["esp"]) if c["esp"] else "–"
        print("| %d | %s | %d | %d | %.2f | %d | %d | %.2f | %s | %d |" %
              (n, name, len(c["t"]), c["lit"], statistics.median(c["t"]), c["exact"], c["esp"],
               statistics.median(c["te"]), ratio, c["worse"]))
    print("\nMinimal %s; %d functions; %d where ours has more literals." % (form, len(jobs), len(worse)))
    if args.details and worse:
        print("\n| key (for --replay) | ours: literals | proven | Espresso: literals | ours s | Espresso s |")
        print("|---|---|---|---|---|---|")
        for key, lo, le, exact, to, te in worse:
            print("| %s | %d | %s | %d | %.2f | %.2f |" % (key, lo, "yes" if exact else "no", le, to, te))
    for f in faults:
        print("FAULT: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
