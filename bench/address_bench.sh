#!/usr/bin/env bash
# A restore from a web address against curl piped through the decompressor
# and dd.
#
#   bash bench/address_bench.sh [build folder] [work folder] [rounds]
#
# Root: a 1 GiB disk image of mixed data (a third random, a third text-like,
# a third zeros) packed as .img.xz (`xz -T0 -2`) and .img.zst (`zstd -T0`),
# served over HTTPS on 127.0.0.1 by `openssl s_server -WWW` with a
# certificate made for the run, onto a 1 GiB loop disk. In turn, each round
# and format: `tolvane-cli restore URL DISK` (the certificate handed over in
# SSL_CERT_FILE) and `curl -s URL | xz -dc -T0 | dd of=DISK bs=1M
# conv=fsync` (zstd -dc for .zst). Prints the median times, the median of
# the per-round ratios and the peak memory (maximum resident set) of
# tolvane-cli. Everything it creates is removed. ADDRESS_BENCH_DATA may name
# a folder holding disk.bin, packed.img.xz and packed.img.zst of an earlier
# run, which are then used as they are.
set -euo pipefail

build=${1:-build}
rounds=${3:-5}
source "$(dirname "$0")/workspace.sh" address_bench "${2:-}"
source "$(dirname "$0")/timing.sh"
cli=$(realpath "$build/app/tolvane-cli")
size=$((1 << 30))

data=${ADDRESS_BENCH_DATA:-$work}
if [[ -z ${ADDRESS_BENCH_DATA:-} ]]; then
    source "$(dirname "$0")/mixed_disk.sh"
    mixed_disk "$data/disk.bin" "$size"
    xz -T0 -2 -c "$data/disk.bin" >"$data/packed.img.xz"
    zstd -q -T0 -c "$data/disk.bin" >"$data/packed.img.zst"
fi
truncate -s "$size" "$work/target.bin"
attach_loop target "$work/target.bin"

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
    -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null
port=$((20000 + RANDOM % 20000))
(cd "$data" && exec openssl s_server -quiet -WWW -accept "127.0.0.1:$port" \
    -cert "$work/cert.pem" -key "$work/key.pem") &
server=$!
trap 'kill $server 2>/dev/null; remove_workspace' EXIT
sleep 1
export SSL_CERT_FILE=$work/cert.pem

ours() { "$cli" restore "https://127.0.0.1:$port/packed.img.$1" "$target" --yes; }
pipeline() {
    curl -s --cacert "$work/cert.pem" "https://127.0.0.1:$port/packed.img.$1" |
        $2 | dd of="$target" bs=1M conv=fsync status=none
}

declare -a ox px rx oz pz rz
pipeline xz "xz -dc -T0" >/dev/null # warm-up
for ((i = 0; i < rounds; i++)); do
    ox+=("$(seconds ours xz)")
    px+=("$(seconds pipeline xz "xz -dc -T0")")
    rx+=("$(ratio "${ox[i]}" "${px[i]}")")
    oz+=("$(seconds ours zst)")
    pz+=("$(seconds pipeline zst "zstd -dc")")
    rz+=("$(ratio "${oz[i]}" "${pz[i]}")")
done

ours xz >/dev/null 2>&1
cmp -s -n "$size" "$target" "$data/disk.bin" || { echo "the disk differs from the image" >&2; exit 1; }

med() { printf '%s\n' "$@" | median; }
printf '1 GiB image, a third each random, text-like, zeros, over HTTPS on 127.0.0.1; %d rounds, alternating\n' "$rounds"
printf 'restore .img.xz:  tolvane-cli %.3f s, curl | xz -dc -T0 | dd %.3f s, median ratio %.3f\n' \
    "$(med "${ox[@]}")" "$(med "${px[@]}")" "$(med "${rx[@]}")"
printf 'restore .img.zst: tolvane-cli %.3f s, curl | zstd -dc | dd %.3f s, median ratio %.3f\n' \
    "$(med "${oz[@]}")" "$(med "${pz[@]}")" "$(med "${rz[@]}")"
printf 'peak memory (max RSS) of tolvane-cli: .xz %d KiB, .zst %d KiB\n' \
    "$(/usr/bin/time -f %M "$cli" restore "https://127.0.0.1:$port/packed.img.xz" "$target" --yes 2>&1 >/dev/null | tail -1)" \
    "$(/usr/bin/time -f %M "$cli" restore "https://127.0.0.1:$port/packed.img.zst" "$target" --yes 2>&1 >/dev/null | tail -1)"
