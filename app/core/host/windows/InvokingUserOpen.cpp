#include "host/HostQueries.h"

namespace host {

// An elevated process on Windows still belongs to the signed-in user, whose
// shell opens what it is given: nothing to hand back.
OpenOutcome OpenForInvokingUser(const QUrl&, OpenerVerdict) {
    return OpenOutcome::NotOurs;
}

// The shell opens targets itself; there is no opener program to follow.
OpenOutcome RunDesktopOpener(const QUrl&, OpenerVerdict) {
    return OpenOutcome::NotOurs;
}

} // namespace host
