#!/usr/bin/env python3
"""The multi-output minimiser beside Espresso 2.3 on PLAs of whole output vectors.

Espresso is not part of the product; build it outside the repository (see espresso_compare.py) and pass
--espresso. Each family's PLA (.type fd: ON rows and free rows listed) goes to `espresso` (its default,
heuristic mode), `espresso -Dexact` (unless --no-exact) and build/bench/bench_multiout_pla; every cover is
checked against the function. Products are PLA rows; literals are the 0/1 of the input parts plus the 1s of
the output parts. Times are medians of --repeat runs.
  bench/multiout_compare.py --espresso /work/espresso/espresso [--only adder] [--limit-ms 10000]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def vectors(n, m, fn):
    """Rows 0..2^n-1 (x1 the top bit) -> list of m chars each ('0', '1', '-')."""
    return [fn(r) for r in range(1 << n)]


def bits(value, width):
    return ["1" if (value >> (width - 1 - j)) & 1 else "0" for j in range(width)]


def adder(w):
    return 2 * w, w + 1, lambda r: bits((r >> w) + (r & ((1 << w) - 1)), w + 1)


def multiplier(w):
    return 2 * w, 2 * w, lambda r: bits((r >> w) * (r & ((1 << w) - 1)), 2 * w)


def square(w):
    return w, 2 * w, lambda r: bits(r * r, 2 * w)


def popcount(n):
    width = n.bit_length()
    return n, width, lambda r: bits(bin(r).count("1"), width)


SEGMENTS = ["1111110", "0110000", "1101101", "1111001", "0110011", "1011011", "1011111", "1110000", "1111111",
            "1111011"]


def seven_segment():
    return 4, 7, lambda r: list(SEGMENTS[r]) if r < 10 else ["-"] * 7


def bcd_to_binary():
    def fn(r):
        hi, lo = r >> 4, r & 15
        return bits(10 * hi + lo, 7) if hi < 10 and lo < 10 else ["-"] * 7
    return 8, 7, fn


def comparator(w):
    def fn(r):
        a, b = r >> w, r & ((1 << w) - 1)
        return ["1" if a < b else "0", "1" if a == b else "0", "1" if a > b else "0"]
    return 2 * w, 3, fn


def mux3():
    # x1..x3 select one of x4..x11.
    return 11, 1, lambda r: [str((r >> (7 - (r >> 8))) & 1)]


def random_pla(n, m, free, seed):
    rng = random.Random(seed)
    table = [[("-" if rng.random() < free else rng.choice("01")) for _ in range(m)] for _ in range(1 << n)]
    return n, m, lambda r: table[r]


FAMILIES = [
    ("adder2x3", adder(3)), ("adder2x4", adder(4)), ("mult3x3", multiplier(3)), ("mult4x4", multiplier(4)),
    ("square5", square(5)), ("square6", square(6)), ("popcount5", popcount(5)), ("popcount7", popcount(7)),
    ("popcount8", popcount(8)), ("7segment", seven_segment()), ("bcd2bin", bcd_to_binary()),
    ("compare3", comparator(3)), ("compare4", comparator(4)), ("mux3", mux3()),
    ("rand8x4d0", random_pla(8, 4, 0.0, 1)), ("rand9x5d20", random_pla(9, 5, 0.2, 2)),
    ("rand10x6d40", random_pla(10, 6, 0.4, 3)), ("rand11x4d10", random_pla(11, 4, 0.1, 4)),
    ("rand12x8d30", random_pla(12, 8, 0.3, 5)), ("rand13x5d0", random_pla(13, 5, 0.0, 6)),
    ("rand14x6d20", random_pla(14, 6, 0.2, 7)), ("rand16x4d40", random_pla(16, 4, 0.4, 8)),
    ("rand16x8d10", random_pla(16, 8, 0.1, 9)),
]


def write_pla(path, n, m, rows):
    with open(path, "w") as out:
        out.write(f".i {n}\n.o {m}\n.type fd\n")
        lines = []
        for r, outs in enumerate(rows):
            if "1" in outs or "-" in outs:
                lines.append("".join(bits(r, n)) + " " + "".join("~" if c == "0" else c for c in outs))
        out.write(f".p {len(lines)}\n" + "\n".join(lines) + "\n.e\n")


def read_cover(text, n, m):
    cover = []
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2 and not line.startswith((".", "#")) and len(parts[0]) == n and len(parts[1]) == m:
            cover.append((parts[0], parts[1]))
    return cover


def check(cover, n, rows):
    """The first fault, or None: an ON cell not covered or an OFF cell covered."""
    m = len(rows[0])
    for r, outs in enumerate(rows):
        x = bits(r, n)
        got = ["0"] * m
        for inp, out in cover:
            if all(c == "-" or c == x[i] for i, c in enumerate(inp)):
                for j in range(m):
                    if out[j] in "14":
                        got[j] = "1"
        for j in range(m):
            if outs[j] != "-" and outs[j] != got[j]:
                return f"row {r} output {j}: want {outs[j]}"
    return None


def cost(cover):
    return len(cover), sum(sum(c in "01" for c in inp) + sum(c in "14" for c in out) for inp, out in cover)


def run(cmd, timeout):
    start = time.perf_counter()
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, timeout
    return done.stdout, time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--espresso", default=os.environ.get("ESPRESSO", "/work/espresso/espresso"))
    ap.add_argument("--ours", default="build/bench/bench_multiout_pla")
    ap.add_argument("--limit-ms", type=int, default=10000)
    ap.add_argument("--exact-timeout", type=float, default=60)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--only", default="")
    ap.add_argument("--no-exact", action="store_true")
    args = ap.parse_args()
    bad = 0
    print("| PLA | in/out | Espresso rows/lits/s | -Dexact rows/lits/s | ours rows/lits/s | proven/gap |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as tmp:
        for name, (n, m, fn) in FAMILIES:
            if args.only and args.only not in name:
                continue
            rows = vectors(n, m, fn)
            path = os.path.join(tmp, name + ".pla")
            write_pla(path, n, m, rows)
            cells = []
            for cmd, timeout in [([args.espresso, path], 600),
                                 ([args.espresso, "-Dexact", path], args.exact_timeout),
                                 ([args.ours, path, str(args.limit_ms)], args.limit_ms / 1000 * 3 + 30)]:
                if cmd[1] == "-Dexact" and args.no_exact:
                    cells.append(("-", None))
                    continue
                times, text = [], None
                for _ in range(1 if cmd[1] == "-Dexact" else args.repeat):
                    text, t = run(cmd, timeout)
                    times.append(t)
                    if text is None:
                        break
                if text is None:
                    cells.append((f"timeout {timeout:.0f} s", None))
                    continue
                cover = read_cover(text, n, m)
                fault = check(cover, n, rows)
                if fault:
                    bad += 1
                    print(f"{name}: {cmd[0]} wrong: {fault}", file=sys.stderr)
                p, lits = cost(cover)
                extra = None
                if cmd[0] == args.ours:
                    tail = text.strip().splitlines()[-1].split()
                    extra = "proven" if tail[6] == "1" else f"gap {tail[8]}"
                cells.append((f"{p} / {lits} / {statistics.median(times):.3f}", extra))
            print(f"| {name} | {n}/{m} | {cells[0][0]} | {cells[1][0]} | {cells[2][0]} | {cells[2][1]} |", flush=True)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
