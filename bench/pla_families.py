"""Multi-output functions for the PLA comparison: generators, the PLA text, the check of a result.

A function is (n, outputs): outputs is a list of strings of 2^n characters over '0', '1', '-' (row r at
position r, x1 the top bit of r; '-' an unspecified row). Used by espresso_compare.py --pla-families.
"""
import random


def _table(n, m, value):
    """Outputs of value(r) -> int (m bits, output 0 the top bit) or None for an unspecified row."""
    cols = [bytearray(1 << n) for _ in range(m)]
    for r in range(1 << n):
        v = value(r)
        for j in range(m):
            cols[j][r] = ord("-") if v is None else ord("01"[(v >> (m - 1 - j)) & 1])
    return [c.decode() for c in cols]


def _split(r, widths):
    """The fields of row r, the first one in the top bits."""
    parts, shift = [], sum(widths)
    for w in widths:
        shift -= w
        parts.append((r >> shift) & ((1 << w) - 1))
    return parts


def adder(k):
    return 2 * k, _table(2 * k, k + 1, lambda r: sum(_split(r, [k, k])))


def multiplier(k):
    def value(r):
        a, b = _split(r, [k, k])
        return a * b
    return 2 * k, _table(2 * k, 2 * k, value)


def square(k):
    return k, _table(k, 2 * k, lambda r: r * r)


def popcount(k):
    m = k.bit_length()
    return k, _table(k, m, lambda r: bin(r).count("1"))


# Segments a..g of the digits 0..9.
SEGMENTS = ["1111110", "0110000", "1101101", "1111001", "0110011",
            "1011011", "1011111", "1110000", "1111111", "1111011"]


def seven_segment():
    return 4, _table(4, 7, lambda r: int(SEGMENTS[r], 2) if r < 10 else None)


def bcd_to_binary():
    def value(r):
        tens, ones = _split(r, [4, 4])
        return tens * 10 + ones if tens < 10 and ones < 10 else None
    return 8, _table(8, 7, value)


def comparator(k):
    def value(r):
        a, b = _split(r, [k, k])
        return 4 if a < b else 2 if a == b else 1
    return 2 * k, _table(2 * k, 3, value)


def multiplexer(s):
    """s select inputs (x1 first, the top bits), then 2^s data inputs; one output."""
    d = 1 << s

    def value(r):
        sel, data = _split(r, [s, d])
        return (data >> (d - 1 - sel)) & 1
    return s + d, _table(s + d, 1, value)


def random_pla(n, m, dc, seed):
    rng = random.Random("%d-%d-%g-%d" % (n, m, dc, seed))
    outs = []
    for _ in range(m):
        col = bytearray(b"01"[rng.random() < 0.5] for _ in range(1 << n))
        for r in rng.sample(range(1 << n), round(dc * (1 << n))):
            col[r] = ord("-")
        outs.append(col.decode())
    return n, outs


def families(seed=1):
    """Name -> (n, outputs) for every family of the comparison."""
    fams = {
        "adder2x3": adder(3), "adder2x4": adder(4),
        "mult3x3": multiplier(3), "mult4x4": multiplier(4),
        "square5": square(5), "square6": square(6),
        "popcount5": popcount(5), "popcount7": popcount(7), "popcount8": popcount(8),
        "7segment": seven_segment(), "bcd2bin": bcd_to_binary(),
        "compare4": comparator(4), "compare5": comparator(5),
        "mux3": multiplexer(3),
    }
    for n, m, dc in [(8, 4, 0.0), (8, 6, 0.2), (10, 5, 0.4), (10, 8, 0.1), (12, 4, 0.3),
                     (12, 6, 0.0), (14, 4, 0.2), (14, 8, 0.4), (13, 6, 0.3), (16, 4, 0.1)]:
        fams["rand%d-%d-%d" % (n, m, round(dc * 100))] = random_pla(n, m, dc, seed)
    return fams


def pla_text(n, outs):
    """Type fd: the rows where some output is 1 or unspecified; the rest are OFF."""
    lines = [".i %d" % n, ".o %d" % len(outs), ".type fd"]
    width = "0%db" % n
    for r in range(1 << n):
        part = "".join(o[r] for o in outs)
        if "1" in part or "-" in part:
            lines.append(format(r, width) + " " + part)
    if len(lines) == 3:  # a PLA needs a cube
        lines.append("-" * n + " " + "0" * len(outs))
    return "\n".join(lines) + "\n.e\n"


def read_cover(text, n, m):
    """The cubes of a result PLA (type f): (input part, output part), other lines skipped."""
    cubes = []
    for line in text.splitlines():
        f = line.split()
        if len(f) == 2 and not f[0].startswith(".") and len(f[0]) == n and len(f[1]) == m:
            cubes.append((f[0], f[1]))
    return cubes


def cube_mask(cube):
    """Rows covered by a cube over '01-', x1 first: bit r of the result is row r."""
    mask, width = 1, 1
    for c in reversed(cube):
        if c == "-":
            mask |= mask << width
        elif c == "1":
            mask <<= width
        width <<= 1
    return mask


def value_mask(col, value):
    return int("".join("1" if c == value else "0" for c in reversed(col)), 2)


def check(n, outs, cubes):
    """True when every output covers its ON rows and no OFF row."""
    covered = [0] * len(outs)
    for inp, out in cubes:
        mask = cube_mask(inp)
        for j, c in enumerate(out):
            if c in "14":
                covered[j] |= mask
    return all((value_mask(o, "1") & ~covered[j]) == 0 and (value_mask(o, "0") & covered[j]) == 0
               for j, o in enumerate(outs))


def cost(cubes):
    """Espresso's: products, then literals of the input and output parts."""
    lits = sum(len(i) - i.count("-") + o.count("1") + o.count("4") for i, o in cubes)
    return len(cubes), lits


def self_test():
    n, outs = adder(3)
    for r in range(1 << n):
        a, b = r >> 3, r & 7
        assert int("".join(o[r] for o in outs), 2) == a + b
    n, outs = multiplier(4)
    assert int("".join(o[0xD7] for o in outs), 2) == 13 * 7
    n, outs = square(6)
    assert int("".join(o[63] for o in outs), 2) == 63 * 63
    n, outs = popcount(7)
    assert int("".join(o[0b1011011] for o in outs), 2) == 5
    n, outs = seven_segment()
    assert "".join(o[8] for o in outs) == "1111111" and all(o[12] == "-" for o in outs)
    n, outs = bcd_to_binary()
    assert int("".join(o[0x47] for o in outs), 2) == 47 and outs[0][0x4A] == "-"
    n, outs = comparator(4)
    assert "".join(o[0x35] for o in outs) == "100" and "".join(o[0x55] for o in outs) == "010"
    n, outs = multiplexer(3)
    assert n == 11 and outs[0][(5 << 8) | (1 << (7 - 5))] == "1" and outs[0][(5 << 8) | 0xFF ^ (1 << 2)] == "0"
    n, outs = random_pla(10, 5, 0.4, 1)
    assert all(o.count("-") == round(0.4 * 1024) for o in outs)
    # The check itself: the exact ON cover passes, a cube into OFF fails.
    n, outs = popcount(5)
    exact = [(format(r, "05b"), "".join("1" if o[r] == "1" else "0" for o in outs)) for r in range(32)]
    assert check(n, outs, exact) and not check(n, outs, exact + [("-----", "100")])
    print("pla families: self-test passed")
