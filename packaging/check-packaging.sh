#!/usr/bin/env bash
# Checks the files the package installs besides the programs: the desktop
# entry, the AppStream metainfo, the MIME type, the manual pages (groff
# warnings, hyphens in option names) and the bash completion against what
# truthtable-cli --help lists.
# Usage: check-packaging.sh PACKAGING_DIR [TRUTHTABLE_CLI]
set -uo pipefail
dir=$1
cli=${2:-}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Desktop entry: not even a hint.
out=$(desktop-file-validate "$dir/truthtable.desktop" 2>&1)
[[ $? -eq 0 && -z $out ]] || fail "desktop-file-validate: $out"

# AppStream metainfo, without looking anything up on the network.
out=$(appstreamcli validate --no-net --pedantic "$dir/truthtable.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"

# What software centres rely on and the validator leaves optional.
for needed in '<content_rating type="oars-1.1"' '<launchable type="desktop-id">truthtable.desktop<' \
    '<project_license>GPL-3.0-or-later<' '<summary xml:lang="ru">' '<p xml:lang="ru">' \
    '<binary>truthtable</binary>' '<binary>truthtable-cli</binary>' '<mediatype>application/x-truthtable<'; do
    grep -qF -- "$needed" "$dir/truthtable.metainfo.xml" || fail "truthtable.metainfo.xml lacks $needed"
done

# The icons beside the SVG: PNGs of the size their name gives.
for size in 16 24 32 48 64 128 256; do
    png=$dir/icons/truthtable-$size.png
    header=$(od -An -tx1 -j12 -N12 "$png" 2>/dev/null | tr -d ' \n')
    printf -v expected '49484452%08x%08x' "$size" "$size"
    [[ $header == "$expected" ]] || fail "$png is not a $size x $size PNG"
done

# MIME type: well-formed, and read by update-mime-database without a complaint.
for xml in truthtable-mime.xml truthtable.metainfo.xml; do
    xmllint --noout "$dir/$xml" || fail "xmllint $xml"
done
mkdir -p "$tmp/mime/packages"
cp "$dir/truthtable-mime.xml" "$tmp/mime/packages/truthtable.xml"
out=$(update-mime-database "$tmp/mime" 2>&1)
if grep -qiE "error|warning|unknown" <<<"$out" || ! grep -q "Truth table file" "$tmp/mime/application/x-truthtable.xml"; then
    fail "update-mime-database: $out"
fi

# Manual pages: no groff warning, no hyphenation (it splits option names),
# and no option written with a plain "-" (groff may print it as a hyphen).
pages=(truthtable.1 truthtable-cli.1 truthtable.en.1 truthtable-cli.en.1)
for page in "${pages[@]}"; do
    for width in 60 80 120; do
        out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=$width man --warnings -E UTF-8 -l -Tutf8 -Z "$dir/$page" 2>&1 >/dev/null)
        [[ -z $out ]] || fail "$page at width $width: $out"
        out=$(LC_ALL=C.UTF-8 MANWIDTH=$width man -E UTF-8 -l "$dir/$page" 2>/dev/null)
        grep -q "‐" <<<"$out" && fail "$page at width $width: a word is hyphenated"
    done
    if grep -nE '(^|[[:space:]([|])-' "$dir/$page" | grep -v '^[0-9]*:\.\\"'; then
        fail "$page: an option written with a plain hyphen (write \\-)"
    fi
done

# The completion, run as bash runs it: COMPREPLY for the words before the cursor.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _truthtable_cli; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$dir/truthtable-cli.bash" truthtable-cli "$@"
}
offers() {  # offers WORD WORDS...: the completion of WORDS includes WORD
    local word=$1
    shift
    local got
    got=$(complete_words "$@")
    grep -qxF -- "$word" <<<"$got"
}
bash -n "$dir/truthtable-cli.bash" || fail "truthtable-cli.bash: syntax"

# Files: .tabl files and folders for --file and the file argument of show and
# save, any file for --output and for --vector @FILE.
mkdir -p "$tmp/files/sub"
touch "$tmp/files/a.tabl" "$tmp/files/b.txt"
f=$tmp/files/
while IFS='|' read -r words tabl txt; do
    read -ra w <<<"$words"
    got=$(complete_words "${w[@]}" "$f")
    for name in $tabl; do grep -qxF "$f$name" <<<"$got" || fail "completion of '$words': no $name"; done
    for name in $txt; do grep -qxF "$f$name" <<<"$got" && fail "completion of '$words': offers $name"; done
done <<'EOF'
analyze --file|a.tabl sub|b.txt
minimize --file|a.tabl sub|b.txt
explain --file|a.tabl sub|b.txt
show|a.tabl sub|b.txt
show --csv|a.tabl sub|b.txt
save 3 x1vx2|a.tabl sub|b.txt
save 3 -x1|a.tabl sub|b.txt
save -- -3 x1|a.tabl sub|b.txt
explain 2 x1 --output|a.tabl b.txt|
EOF
offers "@${f}b.txt" minimize --vector "@$f" || fail "completion of --vector @FILE"
# "--format=ht" reaches the completion as "--format" "=" "ht".
offers html post --format = || fail "completion of --format="
offers html post --format = ht || fail "completion of --format=ht"

# Against the program: every command, every option of each, the values of
# --format, in the completion and in both manual pages of truthtable-cli.
if [[ -n $cli ]]; then
    option_names() { sed -nE 's/^ +(-[a-zA-Z], ?)?(--[a-z][a-z-]*).*/\1\n\2/p' | sed -E 's/, ?$//' | grep .; }
    in_pages() {  # in_pages OPTION|COMMAND: both truthtable-cli pages describe it
        local pattern page
        if [[ $1 == -* ]]; then pattern=${1//-/\\\\-}; else pattern="truthtable\\\\?-cli $1\\b"; fi
        for page in truthtable-cli.1 truthtable-cli.en.1; do
            grep -qE -- "$pattern" "$dir/$page" || fail "$page does not mention $1"
        done
    }
    top=$("$cli" --help) || fail "$cli --help"
    subs=$(sed -nE 's/^  ([a-z][a-z-]*)( {2,}.*)?$/\1/p' <<<"$top")
    [[ -n $subs ]] || fail "no command found in $cli --help"
    for opt in $(option_names <<<"$top"); do
        offers "$opt" "" || fail "completion of the first word: no $opt"
        in_pages "$opt"
    done
    for sub in $subs; do
        offers "$sub" "" || fail "completion of the first word: no $sub"
        in_pages "$sub"
        help=$("$cli" "$sub" --help) || fail "$cli $sub --help"
        for opt in $(option_names <<<"$help"); do
            offers "$opt" "$sub" - || fail "completion of $sub: no $opt"
            in_pages "$opt"
        done
        # --format: the words of its help that the program takes as a format
        # are completed, and every completed value is taken.
        format_help=$(sed -nE 's/^ +--format(.*)/\1/p' <<<"$help")
        [[ -n $format_help ]] || continue
        # minimize's --format goes with --pla.
        source_args=(--vector 01)
        if [[ $sub == minimize ]]; then
            printf '.i 1\n.o 1\n1 1\n.e\n' >"$tmp/one.pla"
            source_args=(--pla "$tmp/one.pla")
        fi
        takes_format() { "$cli" "$sub" "${source_args[@]}" --format "$1" >/dev/null 2>&1; }
        for word in $(grep -oE '[a-z]+' <<<"$format_help" | sort -u); do
            if takes_format "$word"; then
                offers "$word" "$sub" --format "" || fail "completion of $sub --format: no $word"
            fi
        done
        for value in $(complete_words "$sub" --format ""); do
            takes_format "$value" || fail "completion of $sub --format offers $value, which $sub refuses"
        done
    done
fi

if ((failures > 0)); then
    echo "$failures packaging check(s) failed" >&2
    exit 1
fi
echo "packaging files: all checks passed"
