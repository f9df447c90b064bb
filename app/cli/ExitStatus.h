// How tolvane-cli ends, for the shell and for scripts. The numbers are
// documented in --help and the README; never renumber them.
#pragma once

enum class ExitStatus : int {
    Success = 0,  // the job (and its check) completed
    Failure = 1,  // the job failed, a check found a difference, or an input was refused
    BadUsage = 2, // the command line was wrong; nothing was done
    // A question was answered No (or could not be asked), or the target may
    // never be written (the running system's disk, a read-only device);
    // nothing was written.
    Refused = 3,
    Stopped = 4, // SIGINT or SIGTERM stopped the job; the target was released
    // A restore onto several targets succeeded on some and failed on others.
    Partial = 5,
};

inline int ToInt(ExitStatus status) {
    return static_cast<int>(status);
}

// The word scripts read in --json results.
inline const char* StatusWord(ExitStatus status) {
    switch (status) {
    case ExitStatus::Success:
        return "success";
    case ExitStatus::Failure:
        return "failure";
    case ExitStatus::BadUsage:
        return "usage";
    case ExitStatus::Refused:
        return "refused";
    case ExitStatus::Stopped:
        return "stopped";
    case ExitStatus::Partial:
        return "partial";
    }
    return "failure";
}
