# The work folder and loop devices of a shell benchmark, removed when it
# ends, however it ends; sourced, not run.
#
#   source workspace.sh NAME [parent folder]    sets $work, a new folder
#   attach_loop VAR [losetup options] FILE      sets VAR to the loop device

work=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/$1.XXXXXX")
attached_loops=()

attach_loop() {
    local -n device=$1
    shift
    device=$(losetup -f --show "$@")
    attached_loops+=("$device")
}

remove_workspace() {
    local loop
    for loop in "${attached_loops[@]}"; do
        losetup -d "$loop"
    done
    rm -rf "$work"
}
trap remove_workspace EXIT
