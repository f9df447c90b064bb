// The commands of tolvane-cli, each to its exit status.
#pragma once

#include "CommandLine.h"
#include "Console.h"
#include "ExitStatus.h"

// The program's and the engine's versions, one line each.
ExitStatus RunVersion(Console& console);
ExitStatus RunList(Console& console);
ExitStatus RunClone(Console& console, const CliRequest& request);
ExitStatus RunRestore(Console& console, const CliRequest& request);
// restore with more than one target.
ExitStatus RunRestoreToMany(Console& console, const CliRequest& request);
ExitStatus RunVerify(Console& console, const CliRequest& request);
