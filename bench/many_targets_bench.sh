#!/usr/bin/env bash
# One image onto one and onto three disks: tolvane-cli restore against the
# standard tools' fan-out.
#
#   bash bench/many_targets_bench.sh [build folder] [work folder] [rounds]
#
# Root: a 1 GiB disk image of mixed data (a third random, a third text-like,
# a third zeros) packed as .img.xz by `xz -T0 -2`, and three 1 GiB loop
# disks whose backing files lie in the work folder (default the system's
# temporary folder), all on one file system. In turn, each round:
# `tolvane-cli restore IMG D1`, `tolvane-cli restore IMG D1 D2 D3`, and
# `xz -dc -T0 IMG | tee F1 F2 | dd of=D3 bs=1M conv=fsync` with
# `dd if=F1 of=D1 bs=1M conv=fsync` and the same for F2 reading the FIFOs.
# Prints the median wall and CPU (user + system) times, the medians of the
# per-round ratios (three against one: wall and CPU; three against the
# pipeline: wall) and the peak memory of a three-target run. Everything it
# creates is removed. MANY_BENCH_DATA may name a folder holding disk.bin and
# packed.img.xz of an earlier run, which are then used as they are.
set -euo pipefail

build=${1:-build}
rounds=${3:-5}
source "$(dirname "$0")/workspace.sh" many_targets_bench "${2:-}"
cli=$(realpath "$build/app/tolvane-cli")
size=$((1 << 30))

data=${MANY_BENCH_DATA:-$work}
disk=$data/disk.bin packed=$data/packed.img.xz
if [[ -z ${MANY_BENCH_DATA:-} ]]; then
    source "$(dirname "$0")/mixed_disk.sh"
    mixed_disk "$disk" "$size"
    xz -T0 -2 -c "$disk" >"$packed"
fi
targets=()
for name in d1 d2 d3; do
    truncate -s "$size" "$work/$name.bin"
    attach_loop loop "$work/$name.bin"
    targets+=("$loop")
done
mkfifo "$work/f1" "$work/f2"

source "$(dirname "$0")/timing.sh"
# Wall seconds, then CPU seconds (user + system, children included).
wall_and_cpu() {
    /usr/bin/time -f '%e %U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1, $2 + $3 }'
}
# The standard tools' fan-out, as a script of its own, so that its time
# counts every process in it.
cat >"$work/pipeline.sh" <<'SCRIPT'
set -euo pipefail
packed=$1 f1=$2 f2=$3 d1=$4 d2=$5 d3=$6
dd if="$f1" of="$d1" bs=1M conv=fsync status=none &
dd if="$f2" of="$d2" bs=1M conv=fsync status=none &
xz -dc -T0 "$packed" | tee "$f1" "$f2" | dd of="$d3" bs=1M conv=fsync status=none
wait
SCRIPT
one() { "$cli" restore "$packed" "${targets[0]}" --yes; }
three() { "$cli" restore "$packed" "${targets[@]}" --yes; }

one >/dev/null 2>&1 # warm-up
declare -a ow oc tw tc pw r_wall r_cpu r_pipe
for ((i = 0; i < rounds; i++)); do
    read -r w c < <(wall_and_cpu "$cli" restore "$packed" "${targets[0]}" --yes)
    ow+=("$w") oc+=("$c")
    read -r w c < <(wall_and_cpu "$cli" restore "$packed" "${targets[@]}" --yes)
    tw+=("$w") tc+=("$c")
    read -r w c < <(wall_and_cpu bash "$work/pipeline.sh" "$packed" "$work/f1" "$work/f2" "${targets[@]}")
    pw+=("$w")
    r_wall+=("$(ratio "${tw[i]}" "${ow[i]}")")
    r_cpu+=("$(ratio "${tc[i]}" "${oc[i]}")")
    r_pipe+=("$(ratio "${tw[i]}" "${pw[i]}")")
done

three >/dev/null 2>&1
for target in "${targets[@]}"; do
    cmp -s -n "$size" "$target" "$disk" || { echo "$target differs from the image" >&2; exit 1; }
done

med() { printf '%s\n' "$@" | median; }
printf '1 GiB .img.xz (xz -T0 -2), a third each random, text-like, zeros; %d rounds, alternating\n' "$rounds"
printf 'one target:     wall %.3f s, cpu %.3f s\n' "$(med "${ow[@]}")" "$(med "${oc[@]}")"
printf 'three targets:  wall %.3f s, cpu %.3f s\n' "$(med "${tw[@]}")" "$(med "${tc[@]}")"
printf 'xz | tee | dd:  wall %.3f s\n' "$(med "${pw[@]}")"
printf 'median ratios: three/one wall %.3f, three/one cpu %.3f, three/pipeline wall %.3f\n' \
    "$(med "${r_wall[@]}")" "$(med "${r_cpu[@]}")" "$(med "${r_pipe[@]}")"
printf 'peak memory (max RSS) of a three-target restore: %d KiB\n' \
    "$(/usr/bin/time -f %M "$cli" restore "$packed" "${targets[@]}" --yes 2>&1 >/dev/null | tail -1)"
