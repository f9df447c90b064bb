// The program's and the engine's versions, read as the window reads its own:
// from the version record of each file, the engine's being the library that
// this process has loaded.
#include "Commands.h"

#include "CommandResult.h"
#include "VersionInfo.h"
#include "host/HostQueries.h"

namespace {

QString VersionOrUnknown(const QString& version) {
    return version.isEmpty() ? QStringLiteral("(version unknown)") : version;
}

} // namespace

ExitStatus RunVersion(Console& console) {
    const QString program = GetVersionText(host::ProgramFilePath(), TVersionKind::FullFileVersion);
    const QString engineFile = host::EngineFilePath();
    const QString engine = GetVersionText(engineFile, TVersionKind::FullFileVersion);
    console.Say(QStringLiteral("tolvane-cli ") + VersionOrUnknown(program));
    console.Say(QStringLiteral("Vorlik engine %1 (%2)").arg(VersionOrUnknown(engine), engineFile));
    CommandResult result(console, QStringLiteral("version"));
    result.Set("version", program);
    result.Set("engineVersion", engine);
    result.Set("engineFile", engineFile);
    return result.End(ExitStatus::Success);
}
