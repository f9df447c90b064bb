#!/usr/bin/env bash
# A mostly empty disk: tolvane-cli clone against dd with and without
# conv=sparse, and tolvane-cli restore of the image against dd.
#
#   bash bench/sparse_bench.sh [build folder] [work folder] [rounds]
#
# Root: a 2 GiB loop disk holding 10 % data in 2,048 scattered islands of
# random bytes is cloned into an image file by `tolvane-cli clone`, by
# `dd bs=512K conv=fsync` and by `dd bs=512K conv=sparse,fsync`, in turn; the
# image is then restored onto a second 2 GiB loop disk by `tolvane-cli
# restore` and by `dd bs=512K conv=fsync`, in turn. Prints the median times,
# the median of the per-round ratios and the space each image takes.
# Everything it creates is removed.
set -euo pipefail

build=${1:-build}
rounds=${3:-5}
source "$(dirname "$0")/workspace.sh" sparse_bench "${2:-}"
cli=$(realpath "$build/app/tolvane-cli")
size=$((2 << 30))

truncate -s "$size" "$work/source.bin"
for ((i = 0; i < 2048; i++)); do
    # 100 KiB at a varying place in each megabyte: about 10 % of the disk.
    dd if=/dev/urandom of="$work/source.bin" bs=4K count=25 seek=$((i * 256 + i * 37 % 200)) \
        conv=notrunc status=none
done
attach_loop source_loop -r "$work/source.bin"
truncate -s "$size" "$work/target.bin"
attach_loop target_loop "$work/target.bin"

source "$(dirname "$0")/timing.sh"
allocated() { echo $(($(stat -c %b "$1") * 512)); }

clone() { rm -f "$work/image.img"; "$cli" clone "$source_loop" "$work/image.img" --yes; }
dd_clone() { rm -f "$work/dd.img"; dd if="$source_loop" of="$work/dd.img" bs=512K conv=fsync status=none; }
dd_sparse() { rm -f "$work/dd.img"; dd if="$source_loop" of="$work/dd.img" bs=512K conv=sparse,fsync status=none; }
restore() { "$cli" restore "$work/image.img" "$target_loop" --yes; }
dd_restore() { dd if="$work/image.img" of="$target_loop" bs=512K conv=fsync status=none; }

dd_clone # warm-up: every timed run finds the source alike
declare -a c d s r_plain r_sparse
for ((i = 0; i < rounds; i++)); do
    c+=("$(seconds clone)")
    d+=("$(seconds dd_clone)")
    s+=("$(seconds dd_sparse)")
    r_plain+=("$(ratio "${c[i]}" "${d[i]}")")
    r_sparse+=("$(ratio "${c[i]}" "${s[i]}")")
done
clone >/dev/null 2>&1
cmp -s "$work/image.img" "$source_loop" || { echo "the image differs from the disk" >&2; exit 1; }
image_space=$(allocated "$work/image.img")

declare -a t u r_restore
for ((i = 0; i < rounds; i++)); do
    t+=("$(seconds restore)")
    u+=("$(seconds dd_restore)")
    r_restore+=("$(ratio "${t[i]}" "${u[i]}")")
done
restore >/dev/null 2>&1
cmp -s "$work/image.img" "$target_loop" || { echo "the restored disk differs" >&2; exit 1; }

printf '2 GiB disk, 10 %% data in islands, %d rounds each, alternating\n' "$rounds"
printf 'clone:   tolvane-cli %.3f s, dd %.3f s, dd conv=sparse %.3f s (medians)\n' \
    "$(printf '%s\n' "${c[@]}" | median)" "$(printf '%s\n' "${d[@]}" | median)" \
    "$(printf '%s\n' "${s[@]}" | median)"
printf '         median ratio tolvane-cli / dd %.3f, / dd conv=sparse %.3f\n' \
    "$(printf '%s\n' "${r_plain[@]}" | median)" "$(printf '%s\n' "${r_sparse[@]}" | median)"
printf '         image uses %d bytes on disk, %.1f %% of its length\n' "$image_space" \
    "$(awk -v a="$image_space" -v b="$size" 'BEGIN { print 100 * a / b }')"
printf 'restore: tolvane-cli %.3f s, dd %.3f s (medians), median ratio %.3f\n' \
    "$(printf '%s\n' "${t[@]}" | median)" "$(printf '%s\n' "${u[@]}" | median)" \
    "$(printf '%s\n' "${r_restore[@]}" | median)"
