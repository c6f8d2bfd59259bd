#!/usr/bin/env bash
# Makes the interface fonts under assets/fonts from the npm packages @fontsource/onest and
# @fontsource/commissioner: each weight's subsets (woff2) are unpacked with woff2_decompress and
# merged into one TTF with pyftmerge, so Qt sees one file per family and weight; the names are
# then set to the plain family ("Commissioner", not the "Commissioner Thin" the package's
# instancing left behind) and the weight's style.
# Needs npm and the Debian packages woff2 and fonttools; the result is committed, so building
# never runs this.
#
#   tools/convert_fonts.sh <assets-folder>
set -euo pipefail

out="$(cd "${1:?assets folder}" && pwd)/fonts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Fixed timestamps in the merged fonts, so a run gives the same files again.
export SOURCE_DATE_EPOCH=1700000000

cd "$work"
npm pack --silent @fontsource/onest@5.3.1 @fontsource/commissioner@5.3.0 >/dev/null
for f in *.tgz; do mkdir "${f%.tgz}" && tar xzf "$f" -C "${f%.tgz}" --strip-components=1; done

# name_font <file> <family> <style>: family, style, full and PostScript names of every platform.
name_font() {
    /usr/bin/python3 - "$@" <<'PY'
import sys
from fontTools.ttLib import TTFont
path, family, style = sys.argv[1:4]
font = TTFont(path)
names = font["name"]
full = family if style == "Regular" else f"{family} {style}"
for record in list(names.names):
    if record.nameID in (1, 2, 3, 4, 6, 16, 17):
        names.removeNames(nameID=record.nameID)
values = {1: full, 2: "Regular", 4: full, 6: f"{family}-{style}".replace(" ", ""),
          3: f"{family}-{style};converted"}
if style != "Regular":
    values[16] = family
    values[17] = style
for name_id, text in values.items():
    names.setName(text, name_id, 3, 1, 0x409)
    names.setName(text, name_id, 1, 0, 0)
font.save(path)
PY
}

# merge <package> <prefix> <weight> <family> <style> <subset>...
merge() {
    local pkg=$1 prefix=$2 weight=$3 family=$4 style=$5
    shift 5
    local parts=()
    for subset in "$@"; do
        woff2_decompress "$pkg/files/$prefix-$subset-$weight-normal.woff2" >/dev/null
        parts+=("$pkg/files/$prefix-$subset-$weight-normal.ttf")
    done
    local file="$out/${family// /}-$style.ttf"
    pyftmerge --output-file="$file" "${parts[@]}"
    name_font "$file" "$family" "$style"
}

mkdir -p "$out"
onest=(latin latin-ext cyrillic cyrillic-ext symbols)
merge fontsource-onest-5.3.1 onest 400 Onest Regular "${onest[@]}"
merge fontsource-onest-5.3.1 onest 500 Onest Medium "${onest[@]}"
merge fontsource-onest-5.3.1 onest 600 Onest SemiBold "${onest[@]}"
merge fontsource-commissioner-5.3.0 commissioner 800 Commissioner ExtraBold \
    latin latin-ext cyrillic cyrillic-ext
cp fontsource-onest-5.3.1/LICENSE "$out/OFL-Onest.txt"
cp fontsource-commissioner-5.3.0/LICENSE "$out/OFL-Commissioner.txt"
