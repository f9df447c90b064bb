#!/usr/bin/env bash
# Compressed images: the engine against the standard tools piped through dd.
#
#   bash bench/codec_bench.sh [build folder] [work folder] [rounds]
#
# Root: a 1 GiB loop disk of mixed data (a third random, a third text-like,
# a third zeros) is cloned into IMAGE.img.zst by the engine and by
# `dd if=DISK bs=512K | zstd -T0 -3 -o OUT`, in turn; its .img.xz (made by
# `xz -T0`) and .img.gz (made by `gzip`) are restored onto a second 1 GiB
# loop disk by the engine and by `xz -dc -T0 IMG | dd of=DISK bs=512K
# conv=fsync` or `gzip -dc IMG | dd ...`, in turn. The engine runs through
# build/bench/engine_job. Prints the median times, the median of the
# per-round ratios, the image sizes and the engine's peak memory (maximum
# resident set) per job. Everything it creates is removed. Packing the disk
# with xz takes minutes: CODEC_BENCH_DATA may name a folder that holds
# disk.bin, packed.img.xz and packed.img.gz of an earlier run (made as
# below), which are then used as they are.
set -euo pipefail

build=${1:-build}
rounds=${3:-5}
source "$(dirname "$0")/workspace.sh" codec_bench "${2:-}"
job=$(realpath "$build/bench/engine_job")
third=$(((1 << 30) / 3))
size=$((1 << 30))

# Text-like: lines of words drawn from a small vocabulary, as prose compresses.
text_like() {
    awk -v bytes="$1" 'BEGIN {
        srand(7); n = split("the of and to in is was for on that with as by at from this be are " \
            "disk image sector partition file system data write read block copy volume table " \
            "boot kernel device mount restore clone bytes offset length error", w, " ")
        while (total < bytes) {
            line = ""; k = 6 + int(rand() * 10)
            for (i = 0; i < k; i++) line = line w[1 + int(rand() * n)] " "
            line = line int(rand() * 100000) "."; print line; total += length(line) + 1
        }
    }' | head -c "$1"
}

data=${CODEC_BENCH_DATA:-$work}
disk=$data/disk.bin packed_xz=$data/packed.img.xz packed_gz=$data/packed.img.gz
if [[ -z ${CODEC_BENCH_DATA:-} ]]; then
    head -c "$third" /dev/urandom >"$disk"
    text_like "$third" >>"$disk"
    truncate -s "$size" "$disk"
    xz -T0 -c "$disk" >"$packed_xz"
    gzip -c "$disk" >"$packed_gz"
fi
attach_loop source_loop -r "$disk"
truncate -s "$size" "$work/target.bin"
attach_loop target_loop "$work/target.bin"

source "$(dirname "$0")/timing.sh"
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

clone() { rm -f "$work/ours.img.zst"; "$job" "$source_loop" "$work/ours.img.zst"; }
zstd_clone() { rm -f "$work/rival.img.zst"; dd if="$source_loop" bs=512K status=none | zstd -T0 -3 -q -o "$work/rival.img.zst"; }
restore_xz() { "$job" "$packed_xz" "$target_loop"; }
xz_restore() { xz -dc -T0 "$packed_xz" | dd of="$target_loop" bs=512K conv=fsync status=none; }
restore_gz() { "$job" "$packed_gz" "$target_loop"; }
gzip_restore() { gzip -dc "$packed_gz" | dd of="$target_loop" bs=512K conv=fsync status=none; }

zstd_clone # warm-up: every timed run finds the source alike
declare -a c z rc x y rx g h rg
for ((i = 0; i < rounds; i++)); do
    c+=("$(seconds clone)")
    z+=("$(seconds zstd_clone)")
    rc+=("$(ratio "${c[i]}" "${z[i]}")")
    x+=("$(seconds restore_xz)")
    y+=("$(seconds xz_restore)")
    rx+=("$(ratio "${x[i]}" "${y[i]}")")
    g+=("$(seconds restore_gz)")
    h+=("$(seconds gzip_restore)")
    rg+=("$(ratio "${g[i]}" "${h[i]}")")
done

zstd -dc "$work/ours.img.zst" | cmp -s - "$disk" || { echo "the clone's image differs" >&2; exit 1; }
restore_xz
cmp -s "$target_loop" "$disk" || { echo "the disk restored from .xz differs" >&2; exit 1; }
dd if=/dev/zero of="$target_loop" bs=1M count=$((size >> 20)) status=none
restore_gz
cmp -s "$target_loop" "$disk" || { echo "the disk restored from .gz differs" >&2; exit 1; }

ours=$(stat -c %s "$work/ours.img.zst")
rival=$(stat -c %s "$work/rival.img.zst")
med() { printf '%s\n' "$@" | median; }
printf '1 GiB disk, a third each random, text-like, zeros; %d rounds each, alternating\n' "$rounds"
printf 'clone .img.zst:   engine %.3f s, dd | zstd -T0 -3 %.3f s, median ratio %.3f\n' \
    "$(med "${c[@]}")" "$(med "${z[@]}")" "$(med "${rc[@]}")"
printf '                  image %d bytes, zstd %d bytes (%+.2f %%)\n' "$ours" "$rival" \
    "$(awk -v a="$ours" -v b="$rival" 'BEGIN { print 100 * (a - b) / b }')"
printf 'restore .img.xz:  engine %.3f s, xz -dc -T0 | dd %.3f s, median ratio %.3f\n' \
    "$(med "${x[@]}")" "$(med "${y[@]}")" "$(med "${rx[@]}")"
printf 'restore .img.gz:  engine %.3f s, gzip -dc | dd %.3f s, median ratio %.3f\n' \
    "$(med "${g[@]}")" "$(med "${h[@]}")" "$(med "${rg[@]}")"
printf 'peak memory (max RSS): clone .zst %d KiB, restore .xz %d KiB, restore .gz %d KiB\n' \
    "$(peak_kib "$job" "$source_loop" "$work/ours.img.zst")" \
    "$(peak_kib "$job" "$packed_xz" "$target_loop")" \
    "$(peak_kib "$job" "$packed_gz" "$target_loop")"
