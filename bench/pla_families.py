"""Multi-output functions for the PLA comparison: generators, the PLA text, the check of a result.

A function is (n, outputs): outputs is a list of strings of 2^n characters over '0', '1', '-' (row r at
position r, x1 the top bit of r; '-' an unspecified row). Used by espresso_compare.py --pla-families.
"""
import random
import re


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


def check_fr(n, outs, cubes):
    """A result of type fr: per output its ON cubes ('1') cover the ON rows and no OFF row, its OFF cubes ('0')
    cover the OFF rows and no ON row, and the two never meet (on a don't-care row either)."""
    on, off = [0] * len(outs), [0] * len(outs)
    for inp, out in cubes:
        mask = cube_mask(inp)
        for j, c in enumerate(out):
            if c in "14":
                on[j] |= mask
            elif c == "0":
                off[j] |= mask
    for j, o in enumerate(outs):
        ones, zeros = value_mask(o, "1"), value_mask(o, "0")
        if ones & ~on[j] or zeros & on[j] or zeros & ~off[j] or ones & off[j] or on[j] & off[j]:
            return False
    return True


def cost(cubes):
    """Espresso's: products, then literals of the input and output parts."""
    lits = sum(len(i) - i.count("-") + o.count("1") + o.count("4") for i, o in cubes)
    return len(cubes), lits


def _row(outs, r):
    return "".join(o[r] for o in outs)


def _expect(name, fam, n, m, value):
    """Every row of fam against value(bits) -> the output string (None: all '-'), bits the row as '0'/'1', x1 first."""
    got_n, outs = fam
    assert got_n == n and len(outs) == m and all(len(o) == 1 << n for o in outs), name
    for r in range(1 << n):
        want = value(format(r, "0%db" % n))
        want = "-" * m if want is None else want
        assert _row(outs, r) == want, "%s row %d: %s, not %s" % (name, r, _row(outs, r), want)


def _bits(v, m):
    assert 0 <= v < 1 << m
    return format(v, "0%db" % m)


# Lit segments of each digit, by letter, for the check of the decoder.
DIGIT_SEGMENTS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]


def self_test():
    fams = families()
    for k in (3, 4):
        _expect("adder2x%d" % k, fams["adder2x%d" % k], 2 * k, k + 1,
                lambda b, k=k: _bits(int(b[:k], 2) + int(b[k:], 2), k + 1))
        _expect("mult%dx%d" % (k, k), fams["mult%dx%d" % (k, k)], 2 * k, 2 * k,
                lambda b, k=k: _bits(int(b[:k], 2) * int(b[k:], 2), 2 * k))
    for k in (5, 6):
        _expect("square%d" % k, fams["square%d" % k], k, 2 * k, lambda b, k=k: _bits(int(b, 2) ** 2, 2 * k))
    for k, m in ((5, 3), (7, 3), (8, 4)):
        _expect("popcount%d" % k, fams["popcount%d" % k], k, m, lambda b, m=m: _bits(b.count("1"), m))
    _expect("7segment", fams["7segment"], 4, 7,
            lambda b: "".join("1" if s in DIGIT_SEGMENTS[int(b, 2)] else "0" for s in "abcdefg")
            if int(b, 2) < 10 else None)
    _expect("bcd2bin", fams["bcd2bin"], 8, 7,
            lambda b: _bits(10 * int(b[:4], 2) + int(b[4:], 2), 7) if max(int(b[:4], 2), int(b[4:], 2)) < 10 else None)
    for k in (4, 5):  # outputs a < b, a = b, a > b
        _expect("compare%d" % k, fams["compare%d" % k], 2 * k, 3,
                lambda b, k=k: "".join("1" if c else "0" for c in
                                       (int(b[:k], 2) < int(b[k:], 2), b[:k] == b[k:], int(b[:k], 2) > int(b[k:], 2))))
    _expect("mux3", fams["mux3"], 11, 1, lambda b: b[3 + int(b[:3], 2)])  # x1..x3 select among x4..x11
    for name, (n, outs) in fams.items():
        f = re.fullmatch(r"rand(\d+)-(\d+)-(\d+)", name)
        if not f:
            continue
        want_n, m, dc = map(int, f.groups())
        assert n == want_n and len(outs) == m and all(len(o) == 1 << n for o in outs), name
        for o in outs:  # the named share of don't-cares; the rest about half ON
            assert set(o) <= set("01-") and o.count("-") == round(dc / 100 * (1 << n)), name
            assert abs(o.count("1") - o.count("0")) < 6 * (1 << n) ** 0.5, name
        assert len(set(outs)) == m, name
    assert families() == fams and random_pla(10, 5, 0.4, 2) != fams["rand10-5-40"]
    # The PLA text gives back every row: listed rows as written, the others all OFF.
    for name in ("7segment", "bcd2bin", "rand8-6-20", "mux3"):
        n, outs = fams[name]
        text = pla_text(n, outs)
        assert text.splitlines()[:3] == [".i %d" % n, ".o %d" % len(outs), ".type fd"], name
        rows = dict(read_cover(text, n, len(outs)))
        assert len(rows) == len(read_cover(text, n, len(outs))), name
        for r in range(1 << n):
            assert rows.get(format(r, "0%db" % n), "0" * len(outs)) == _row(outs, r), name
    # The check itself: the exact ON cover passes, a cube into OFF fails, one ON row missing fails,
    # a cube over don't-cares only passes.
    n, outs = popcount(5)
    exact = [(format(r, "05b"), "".join("1" if o[r] == "1" else "0" for o in outs)) for r in range(32)]
    assert check(n, outs, exact) and not check(n, outs, exact + [("-----", "100")])
    assert not check(n, outs, exact[:-1])
    n, outs = seven_segment()
    cover = [(format(r, "04b"), _row(outs, r)) for r in range(10)]
    assert check(n, outs, cover + [("11--", "1111111")]) and not check(n, outs, cover + [("1---", "0000100")])
    # Type fr: the ON and the OFF rows each covered, and nothing else.
    fr = [("1---", "~~~~~~~")] + [(i, "".join("~" if c == "1" else "0" for c in o)) for i, o in cover]
    fr += [(i, o.replace("0", "~")) for i, o in cover]
    assert check_fr(n, outs, fr) and not check_fr(n, outs, fr[2:]) and not check_fr(n, outs, fr[:-1])
    assert not check_fr(n, outs, fr + [("1---", "~~~~~~0")]) and not check_fr(n, outs, fr + [("0000", "~~~~~~1")])
    assert check_fr(n, outs, fr + [("11--", "~~~~~~1")]) and check_fr(n, outs, fr + [("11--", "~~~~~~0")])
    assert not check_fr(n, outs, fr + [("11--", "~~~~~~1"), ("111-", "~~~~~~0")])
    # Espresso's literals: input literals plus the 1s of the output parts.
    assert cost([("1-0-", "101"), ("----", "010"), ("0011", "111")]) == (3, 2 + 2 + 0 + 1 + 4 + 3)
    print("pla families: self-test passed")
