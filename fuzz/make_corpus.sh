#!/usr/bin/env bash
# Writes the seed corpus into fuzz/corpus/. The table files come from the
# program's own writer (truthtable-cli save), so build it first:
#   fuzz/make_corpus.sh build/cli/truthtable-cli
set -euo pipefail
cli=$(realpath "${1:?usage: fuzz/make_corpus.sh path/to/truthtable-cli}")
cd "$(dirname "$0")"

formula=corpus/fuzz_formula
table=corpus/fuzz_tablefile
pla=corpus/fuzz_pla
rm -rf "$formula" "$table" "$pla"
mkdir -p "$formula" "$table" "$pla"

# A formula seed: options byte, StrToInt text (length byte, text), then the formula.
# Options: N = 1 + (low three bits), 0x08 fill a larger table first (0x10,
# 0x20 say how much larger), 0x80 hand-written cells follow the integer text.
seed() {  # name options int-text formula-bytes (printf format)
    local name=$1 options=$2 int=$3 rest=$4
    {
        printf "\\x$(printf %02x "$options")\\x$(printf %02x "${#int}")"
        printf '%s' "$int"
        printf "$rest"
    } >"$formula/$name"
}
seed worked-example 1 2 '(x1^x2)~x1'
seed chain-implication 3 4 'x1>x2>x3>x4'
seed chain-sheffer 3 4 'x1|x2|x3|x4'
seed sheffer-3 2 3 'x1|x2|x3'
seed peirce-3 2 3 'x1<x2<x3'
seed xor-3 2 3 'x1+x2+x3'
seed double-negation 0 1 '!!x1'
seed negated-group 0 1 '!(!x1)'
seed single-variable 1 2 'x2'
seed two-digit-variable $((7 | 0x08 | 0x10)) 8 'x10^x1'
seed without-x 1 2v 1v2
seed all-operators 7 '$7FFFFFFF' '!(x1^x2)+(x3vx4)>(x5~x6)|(x7<x8)'
seed two-formulas 2 -0x10 'x1^x2\nx1vx2vx3'
seed deep-brackets 3 ' +12' '((((x1^x2)vx3)>x4)~(x1|(x2<x3)))'
seed missing-right 1 2147483648 'x1^'
seed missing-left 1 -2147483648 '^x1'
seed empty-group 0 '' '()'
seed unclosed 1 ' ' '(x1^x2'
seed stray-close 1 '12 ' 'x1^x2)'
seed variable-zero 1 '0x' 'x0vx1'
seed three-digits 1 '$' 'x123'
seed no-value 1 X1f 'x1^x3'
seed hand-cells $((2 | 0x80)) '' '\x03\x00\x05\x03\x01\x02\x08\x02\x07\x06x1^x2vx3'
seed hand-cells-beyond $((1 | 0x80 | 0x08)) 7 '\x01\x02\x01\x00x3>x1'
seed long-chain 0 '' 'x1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1vx1'

# Valid tables of each size up to N = 4, and cut or bent copies.
"$cli" save 1 '!x1' "$table/n1.tabl"
"$cli" save 2 '(x1^x2)~x1' "$table/n2.tabl"
"$cli" save 3 'x1|x2|x3' "$table/n3.tabl"
"$cli" save 4 'x1>x2>x3>x4' "$table/n4.tabl"
"$cli" save 2 '!!x1' "$table/two-char-results.tabl"
head -c 100 "$table/n2.tabl" >"$table/shorter-than-a-record.tabl"
head -c 212 "$table/n2.tabl" >"$table/header-only.tabl"
head -c $((212 * 3 + 50)) "$table/n3.tabl" >"$table/partial-last-record.tabl"
head -c $((212 * 3)) "$table/n4.tabl" >"$table/fewer-records-than-rows.tabl"
cat "$table/n1.tabl" "$table/n1.tabl" >"$table/more-records-than-rows.tabl"
# A length byte above its field's capacity, rows and N far out of range.
{
    printf '\x05\x31\xff'
    head -c 201 /dev/zero | tr '\0' 'v'
    printf '\xff\xff\xff\x7f\x00\x00\x00\x80'
    printf '\x07\x30\xc8'
    head -c 201 /dev/zero | tr '\0' '1'
    printf '\x00\x00\x00\x00\xfe\xff\xff\xff'
} >"$table/odd-lengths.tabl"
: >"$table/empty.tabl"

# PLA texts, each after the byte that sets where the target cuts it into
# blocks: every type, names, the older digits, CRLF, a wrong character.
printf '\x05.i 3\n.o 2\n.ilb a b c\n.ob p q\n.p 3\n1-0 10\n-11 01\n000 11\n.e\n' >"$pla/f-two-outputs"
printf '\x11.i 4\n.o 1\n.type fd\n1--- 1\n-1-1 -\n.e\n' >"$pla/fd"
printf '\x02.i 2\n.o 3\n.type fr\n11 1~0\n0- 0-~\r\n' >"$pla/fr-crlf"
printf '\x20.i 3\n.o 2\n.type fdr\n# comment\n1-0 |1 4\n--1 2-\n0-0 0~\n.end\n' >"$pla/fdr-2-4"
printf '\x01.i 2\n.o 1\n1x 1\n' >"$pla/bad-char"
