/*
 * Answers --help and --version without opening the window. TerminalAnswer scans the arguments in
 * order and returns the usage or the version text for the first of the two it meets, or nullopt
 * when neither is given. The version text reads the file versions of the program's own file and of
 * the engine's file, and shows the engine's path.
 */
#include "TerminalAnswer.h"

#include "VersionInfo.h"
#include "host/HostQueries.h"

namespace {

constexpr char kUsage[] =
    "Usage: tolvane [FILE] [-E]\n"
    "       tolvane --help | --version\n"
    "\n"
    "Starts Tolvane's window: clone drives and disks into image files, and\n"
    "restore image files onto drives and disks.\n"
    "\n"
    "  FILE       a disk image (.img, .img.gz, .img.xz, .img.zst, or a file whose\n"
    "             first sector ends in a partition table's boot signature) opens\n"
    "             the Restore page with FILE as the image to restore; any other\n"
    "             existing file is the source of a Clone run\n"
    "  -E         with a FILE that is no disk image: end the program after that\n"
    "             Clone run\n"
    "  --help     show this help and end\n"
    "  --version  show the versions of the program and its engine and end\n"
    "\n"
    "tolvane-cli clones and restores from a terminal or a script.\n";

QString VersionOrUnknown(const QString& version) {
    // A file whose version cannot be read still gives a full line.
    return version.isEmpty() ? QStringLiteral("(version unknown)") : version;
}

QString VersionText() {
    const QString program = GetVersionText(host::ProgramFilePath(), TVersionKind::FullFileVersion);
    const QString engineFile = host::EngineFilePath();
    const QString engine = GetVersionText(engineFile, TVersionKind::FullFileVersion);
    return QStringLiteral("tolvane %1\nVorlik engine %2 (%3)\n")
        .arg(VersionOrUnknown(program), VersionOrUnknown(engine), engineFile);
}

} // namespace

std::optional<QString> TerminalAnswer(const QStringList& arguments) {
    // Order decides: "--version --help" gives the version text, since the scan stops at the first
    // match.
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--help"))
            return QString::fromLatin1(kUsage);
        if (argument == QStringLiteral("--version"))
            return VersionText();
    }
    return std::nullopt;
}
