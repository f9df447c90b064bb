# A disk image of mixed data for the shell benchmarks: a third random bytes,
# a third text-like lines, a third zeros; sourced, not run.
#
#   mixed_disk FILE SIZE

mixed_disk() {
    local file=$1 size=$2 third=$(($2 / 3))
    head -c "$third" /dev/urandom >"$file"
    # head ends the endless stream early, as meant.
    (set +o pipefail
     base64 -w 76 /dev/urandom | tr 'A-Za-z0-9+/' 'abcdefghij klmnopqrst uvwxyz.,;etaoinshr' |
        head -c "$third" >>"$file")
    truncate -s "$size" "$file"
}
