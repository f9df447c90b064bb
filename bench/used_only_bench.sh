#!/usr/bin/env bash
# A clone of only the used areas against dd of the whole disk and against
# partclone.ext4 of its ext4 partition.
#
#   bash bench/used_only_bench.sh [build folder] [work folder] [rounds]
#
# Root, with partclone installed (Debian's partclone). A 4 GiB disk image in
# the work folder (default the system's temporary folder) is filled with
# random bytes, then partitioned (GPT: FAT32 512 MiB, ext4 3 GiB, swap
# 256 MiB) and formatted without discard; a tenth of each file system is
# filled with files. In turn, each round, with the page cache dropped
# before every command: `tolvane-cli clone --used-only DISK IMG`,
# `dd if=DISK of=IMG bs=1M conv=fsync`, `tolvane-cli clone --used-only
# PART2 IMG` and `partclone.ext4 -c -s PART2 -O IMG`. Prints the median
# wall times, the medians of the per-round ratios, and the used-only
# image's allocated size against the bytes its clone read. Everything it
# creates is removed.
set -euo pipefail

build=${1:-build}
rounds=${3:-3}
source "$(dirname "$0")/workspace.sh" used_only_bench "${2:-}"
source "$(dirname "$0")/timing.sh"
cli=$(realpath "$build/app/tolvane-cli")
command -v partclone.ext4 >/dev/null || { echo "partclone.ext4 is missing" >&2; exit 1; }

disk_file=$work/disk.bin
head -c $((4 << 30)) /dev/urandom >"$disk_file"
sfdisk -q "$disk_file" <<'LAYOUT'
label: gpt
size=512M, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7
size=3G, type=L
size=256M, type=S
LAYOUT
attach_loop disk -P "$disk_file"
partx -u "$disk" 2>/dev/null || partx -a "$disk"
mkfs.fat -F 32 "${disk}p1" >/dev/null
mkfs.ext4 -q -F -E nodiscard "${disk}p2"
mkswap "${disk}p3" >/dev/null

# A tenth of a file system's size, in files of 16 MiB and less: through a
# mount, or for FAT, which the kernel may lack, with mtools.
fill_tenth() {
    local node=$1 type=$2 mnt=$work/mnt files=$work/files total left size i=0
    mkdir -p "$mnt" "$files"
    if [[ $type == vfat ]]; then
        total=$(blockdev --getsize64 "$node")
    else
        mount -t "$type" "$node" "$mnt"
        total=$(df -B1 --output=size "$mnt" | tail -1)
    fi
    left=$((total / 10))
    while ((left > 0)); do
        size=$((left < (16 << 20) ? left : (16 << 20) - i * 4096))
        head -c "$size" /dev/urandom >"$files/file$i.bin"
        left=$((left - size)) i=$((i + 1))
    done
    if [[ $type == vfat ]]; then
        MTOOLS_SKIP_CHECK=1 mcopy -i "$node" "$files"/* ::/
    else
        cp "$files"/* "$mnt"/
        sync
        umount "$mnt"
    fi
    rm -rf "$files"
}
fill_tenth "${disk}p1" vfat
fill_tenth "${disk}p2" ext4

drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
timed() { drop_caches; seconds "$@"; }
image=$work/image.img
ours_disk() { "$cli" clone --used-only "$disk" "$image" --yes; }
dd_disk() { dd if="$disk" of="$image" bs=1M conv=fsync status=none; }
ours_ext4() { "$cli" clone --used-only "${disk}p2" "$image" --yes; }
partclone_ext4() { partclone.ext4 -q -c -s "${disk}p2" -O "$image" -L "$work/partclone.log"; }

declare -a od dd pe pc r_dd r_pc
for ((i = 0; i < rounds; i++)); do
    od+=("$(timed ours_disk)")
    dd+=("$(timed dd_disk)")
    pe+=("$(timed ours_ext4)")
    pc+=("$(timed partclone_ext4)")
    r_dd+=("$(ratio "${od[i]}" "${dd[i]}")")
    r_pc+=("$(ratio "${pe[i]}" "${pc[i]}")")
done

# The image of the whole disk, its allocated size against what was read.
drop_caches
read_bytes=$("$cli" clone --used-only "$disk" "$image" --yes --json | tail -1 |
    python3 -c 'import json, sys; r = json.load(sys.stdin); print(r["bytesWritten"] - sum(p["skippedBytes"] for p in r["partitions"]))')
allocated=$(($(stat -c %b "$image") * 512))

med() { printf '%s\n' "$@" | median; }
printf '4 GiB disk of random bytes: FAT32 512 MiB, ext4 3 GiB, swap 256 MiB, a tenth filled; %d rounds, alternating\n' "$rounds"
printf 'used-only clone of the disk:   %.3f s\n' "$(med "${od[@]}")"
printf 'dd bs=1M conv=fsync:           %.3f s\n' "$(med "${dd[@]}")"
printf 'used-only clone of the ext4:   %.3f s\n' "$(med "${pe[@]}")"
printf 'partclone.ext4 -c:             %.3f s\n' "$(med "${pc[@]}")"
printf 'median ratios: used-only/dd %.3f, used-only/partclone %.3f\n' \
    "$(med "${r_dd[@]}")" "$(med "${r_pc[@]}")"
printf 'image allocated %d bytes, read %d bytes: %.3f of what was read\n' \
    "$allocated" "$read_bytes" "$(ratio "$allocated" "$read_bytes")"
