/*
 * Returns the process environment's NAME=value entries, each decoded by PathFromBytes; a null
 * environ gives an empty list.
 */
#include "host/HostQueries.h"

#include "PathBytes.h"

#include <unistd.h>

extern char** environ;

namespace host {

QStringList EnvironmentStrings() {
    QStringList strings;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        strings << PathFromBytes(*entry);
    return strings;
}

} // namespace host
