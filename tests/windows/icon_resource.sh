# Sourced by the resource checks: what an icon group holds, read from the
# resource script that windres writes back (-O rc).
#   . icon_resource.sh; check_icon RC

# SIZE:BITS of each image of the icon group, in its order; a width of 0 is 256.
icon_images() {
    local w h bits
    sed -n 's/^ *"\\\([0-7]*\)\\\([0-7]*\)\\[0-7]*\\[0-7]*", 1, \([0-9]*\),.*Element no.*/\1 \2 \3/p' "$1" |
        while read -r w h bits; do
            w=$((8#$w)) h=$((8#$h))
            [ "$w" -eq 0 ] && w=256
            [ "$h" -eq 0 ] && h=256
            if [ "$w" -eq "$h" ]; then echo "$w:$bits"; else echo "${w}x$h:$bits"; fi
        done | tr '\n' ' '
}

# The one icon group holds Windows' sizes in 32-bit colour, the largest as a
# PNG (its first word is the PNG signature's), the others as bitmaps.
check_icon() {
    local rc=$1 expected='16:32 20:32 24:32 32:32 40:32 48:32 64:32 256:32 '
    [ "$(grep -c 'RT_GROUP_ICON' "$rc")" -eq 1 ] || fail "not one icon group"
    [ "$(icon_images "$rc")" = "$expected" ] || fail "the icon holds $(icon_images "$rc"), not $expected"
    [ "$(grep -c 'RT_ICON \*/' "$rc")" -eq 8 ] || fail "the icon's images are not eight"
    local pngs
    pngs=$(grep -A2 'RT_ICON \*/' "$rc" | grep -c '^  0x474e5089L' || true)
    [ "$pngs" -eq 1 ] || fail "$pngs of the icon's images are PNGs, not one"
    grep -A2 '^8 3 /\* RT_ICON \*/' "$rc" | grep -q '^  0x474e5089L' || fail "the image at 256 is not a PNG"
}
