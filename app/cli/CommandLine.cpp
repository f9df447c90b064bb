/*
 * Turns tolvane-cli's arguments into a CliRequest or an error text. ParseCommandLine walks the
 * arguments once: it sets flags, keeps option values as raw text and collects everything else as
 * words. Only after the loop does it take the command from the first word, check the operand count
 * and check which options that command allows. Then it parses the --retries and --replace-byte
 * values. Every failure goes through Wrong with the --json flag as far as the loop has seen it, so
 * a wrong line can still be answered in JSON when --json came before the fault. HelpText is the
 * fixed usage text.
 */
#include "CommandLine.h"

#include <QHash>

namespace {

// What one command name accepts. operands is the exact count, or the least count when moreOperands
// is set.
struct CommandSpec {
    CliCommand command;
    int operands;
    bool moreOperands;    // further operands of the last kind may follow
    bool takesJobOptions; // --verify, --yes, --replace-byte
};

// Built once on first use. The lookup is by exact name, so "Clone" is an unknown command.
const QHash<QString, CommandSpec>& Commands() {
    static const QHash<QString, CommandSpec> commands{
        {QStringLiteral("list"), {CliCommand::List, 0, false, false}},
        {QStringLiteral("clone"), {CliCommand::Clone, 2, false, true}},
        {QStringLiteral("restore"), {CliCommand::Restore, 2, true, true}},
        {QStringLiteral("verify"), {CliCommand::Verify, 2, false, false}},
    };
    return commands;
}

// 0 to 255, decimal or with 0x in hexadecimal.
std::optional<uint8_t> ParseByte(const QString& text) {
    bool ok = false;
    const bool hex = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
    // mid(2) drops the prefix so that base 16 sees only the digits.
    const uint value = hex ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    if (!ok || value > 255)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

// No request, the error text, and whether --json was seen before the fault.
ParsedCommandLine Wrong(const QString& error, bool json) {
    return ParsedCommandLine{std::nullopt, error, json};
}

// How often to retry each bad sector: 0 to 1000.
std::optional<uint32_t> ParseRetries(const QString& text) {
    // For example "1000" is accepted, while "1001" and "abc" give nullopt.
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value > 1000)
        return std::nullopt;
    return value;
}

// An option's value: the next argument, or what follows "=" in this one.
// False when there is none.
bool TakeValue(const QStringList& arguments, qsizetype& i, const QString& option,
               std::optional<QString>& value) {
    // For a bare option the next argument is its value, even when it starts with '-'. In that case
    // i moves past it so the loop does not read it again.
    const QString& argument = arguments[i];
    if (argument == option) {
        // The option was the last argument, so there is no value; the caller reports that option's
        // own error.
        if (++i >= arguments.size())
            return false;
        value = arguments[i];
        return true;
    }
    // Everything after the first '=', so "--map=a=b" gives "a=b" and "--map=" gives an empty
    // value.
    value = argument.section(u'=', 1);
    return true;
}

// The '=' is required after the name, so "--mapx" is not taken for "--map" and ends up as an
// unknown option.
bool IsOption(const QString& argument, const QString& option) {
    return argument == option || argument.startsWith(option + u'=');
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    CliRequest request;
    QStringList words;
    bool help = false, version = false, optionsEnded = false;
    std::optional<QString> replaceByte, mapPath, retries;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A word is any argument after "--", any argument not starting with '-', or a lone "-".
        if (optionsEnded || !argument.startsWith(u'-') || argument == QStringLiteral("-")) {
            words << argument;
        } else if (argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            // --help and --version are only noted here. They decide the command after the loop,
            // but an unknown option or a missing value met in the loop still fails first.
            help = true;
        } else if (argument == QStringLiteral("--version")) {
            version = true;
        } else if (argument == QStringLiteral("--json")) {
            request.json = true;
        } else if (argument == QStringLiteral("--verify")) {
            request.verify = true;
        } else if (argument == QStringLiteral("--yes") || argument == QStringLiteral("-y")) {
            request.yes = true;
        } else if (IsOption(argument, QStringLiteral("--replace-byte"))) {
            // Kept as raw text and parsed only after the command is known to take it.
            if (!TakeValue(arguments, i, QStringLiteral("--replace-byte"), replaceByte))
                return Wrong(QStringLiteral("--replace-byte needs a value from 0 to 255."),
                             request.json);
        } else if (IsOption(argument, QStringLiteral("--map"))) {
            // "--map=" with nothing after it is refused at once. An empty --replace-byte or
            // --retries value passes here and fails later when it is parsed.
            if (!TakeValue(arguments, i, QStringLiteral("--map"), mapPath) || mapPath->isEmpty())
                return Wrong(QStringLiteral("--map needs a file name."), request.json);
        } else if (argument == QStringLiteral("--no-resume")) {
            request.noResume = true;
        } else if (argument == QStringLiteral("--used-only")) {
            request.usedOnly = true;
        } else if (IsOption(argument, QStringLiteral("--retries"))) {
            if (!TakeValue(arguments, i, QStringLiteral("--retries"), retries))
                return Wrong(QStringLiteral("--retries needs a count from 0 to 1000."),
                             request.json);
        } else {
            // Any other argument starting with '-', such as "-v" or "--verbose", is refused.
            return Wrong(QStringLiteral("Unknown option '%1'.").arg(argument), request.json);
        }
    }
    // Help wins when both are given, and no command, operand or option rule is checked then.
    if (help || version) {
        request.command = help ? CliCommand::Help : CliCommand::Version;
        return ParsedCommandLine{request, {}, request.json};
    }
    if (words.isEmpty())
        return Wrong(QStringLiteral("No command given."), request.json);
    // The first word is the command name; the remaining words are its operands.
    const QString name = words.takeFirst();
    if (!Commands().contains(name))
        return Wrong(QStringLiteral("Unknown command '%1'.").arg(name), request.json);
    const CommandSpec spec = Commands().value(name);
    // For example, "restore a" fails with 1 < 2, while "restore a b c" passes because restore
    // takes more operands; "clone a b c" fails.
    if (words.size() < spec.operands || (words.size() > spec.operands && !spec.moreOperands))
        return Wrong(QStringLiteral("'%1' takes %2%3 operand(s), %4 given.")
                         .arg(name)
                         .arg(spec.operands)
                         .arg(spec.moreOperands ? QStringLiteral(" or more") : QString())
                         .arg(words.size()),
                     request.json);
    // Only clone and restore take job options; list and verify refuse them even though the flags
    // were parsed.
    if (!spec.takesJobOptions && (request.verify || request.yes || replaceByte))
        return Wrong(QStringLiteral("'%1' takes no --verify, --yes or --replace-byte.").arg(name),
                     request.json);
    // The rescue and used-only options belong to clone alone, so restore refuses them too.
    if (spec.command != CliCommand::Clone &&
        (mapPath || retries || request.noResume || request.usedOnly))
        return Wrong(
            QStringLiteral("'%1' takes no --map, --no-resume, --retries or --used-only.").arg(name),
            request.json);
    if (mapPath)
        request.mapPath = *mapPath;
    // Values are checked only after the command accepts the option, so a wrong command is reported
    // before a bad value.
    if (retries) {
        const auto value = ParseRetries(*retries);
        if (!value)
            return Wrong(
                QStringLiteral("--retries takes a count from 0 to 1000, not '%1'.").arg(*retries),
                request.json);
        request.retries = *value;
    }
    if (replaceByte) {
        const auto value = ParseByte(*replaceByte);
        if (!value)
            return Wrong(QStringLiteral("--replace-byte takes a value from 0 to 255, not '%1'.")
                             .arg(*replaceByte),
                         request.json);
        request.replaceByte = *value;
    }
    for (const QString& word : words) {
        // An operand that is empty or only whitespace is refused for every command, since it could
        // name no drive or file.
        if (word.trimmed().isEmpty())
            return Wrong(QStringLiteral("An empty operand was given to '%1'.").arg(name),
                         request.json);
    }
    request.command = spec.command;
    request.operands = words;
    return ParsedCommandLine{request, {}, request.json};
}

// Fixed text; the exit status numbers it lists are those of ExitStatus.
QString HelpText() {
    return QStringLiteral(
        R"(Usage:
  tolvane-cli list [--json]
  tolvane-cli clone SOURCE IMAGE [--verify] [--yes] [--replace-byte N]
                    [--map FILE] [--no-resume] [--retries N] [--used-only] [--json]
  tolvane-cli restore IMAGE TARGET [TARGET...] [--verify] [--yes] [--replace-byte N]
                      [--json]
  tolvane-cli verify A B [--json]
  tolvane-cli --help | --version

Commands:
  list      Every drive and disk that Tolvane offers: display name, device node,
            the identity line the window shows, size in bytes, model, serial
            number, removable or not, and which of its volumes are mounted where.
  clone     Copy the drive or disk SOURCE, byte for byte, into the image file IMAGE.
  restore   Write the image file IMAGE onto the drive or disk TARGET, overwriting
            everything on it. Given several TARGETs, the image is read once and
            written onto all of them at once; each is checked as a single target
            is, one question names them all, and each gets its own result.
  verify    Compare A and B (image files, drives or disks) byte for byte over the
            length of A, and print the SHA-256 of A.

SOURCE and TARGET are a display name as 'list' shows it, or a device node.
IMAGE of restore, and A of verify, may be an https:// (or http://) address:
the image is downloaded as it is written (a dropped connection is resumed),
and the SHA-256 published beside it (ADDRESS.sha256, or the folder's
SHA256SUMS) is checked.
Drives and disks need administrator rights: run tolvane-cli with sudo. Without
them, 'list' shows the volumes only and says so, and clone and restore refuse
a drive or disk they cannot open before any question.

Options:
  --verify          After the job, read the destination back from its medium,
                    compare it with the bytes copied (hashed while they were
                    copied) and print their SHA-256. Skipped when the job met
                    unreadable sectors. A clone then writes IMAGE.sha256 beside
                    the image; a restore then checks the bytes it wrote
                    against the image's checksum file (IMAGE.sha256,
                    IMAGE.sha256sum, or a SHA256SUMS in its folder that names
                    it) when there is one. The image is read once, as it is
                    written, so a mismatch is found after the target was
                    written. The result says whether a checksum file was
                    found and matched (checksumFile with --json: matched,
                    mismatch, noneFound or notChecked).
  --yes, -y         Answer every question Yes. Without it, questions are asked
                    on the terminal; with no terminal on standard input they are
                    answered No.
  --replace-byte N  The byte (0 to 255, or 0x00 to 0xFF) written in place of
                    unreadable source sectors; 0 unless given.
  --map FILE        clone: the rescue map, in GNU ddrescue's mapfile format;
                    IMAGE.map unless given. A clone into a raw image reads
                    good areas first once the disk fails, and keeps its map
                    when it stops, fails or meets unreadable sectors. When
                    the map is there, the clone goes on from it: the image
                    is kept and finished areas are not read again.
  --no-resume       clone: start over even when the map is there (the image
                    is then overwritten, after the question).
  --retries N       clone: read each bad sector N more times (0 to 1000) at
                    the end of the rescue; 0 unless given.
  --used-only       clone: read only the areas that the source's file systems
                    use (ext2/3/4, FAT12/16/32, NTFS, a swap area's header);
                    what they leave unused is zeros in the image (holes in a
                    raw image file), which Restore writes as zeros. The
                    partition table, the gaps between partitions, boot areas,
                    file-system metadata and journals are copied, and so is
                    every partition whose file system is unknown, damaged,
                    unreadable, not cleanly closed or mounted for writing,
                    whole. Each partition's file system, size, used and
                    skipped bytes are printed (partitions with --json).
  --json            Progress lines and a final result object as JSON on
                    standard output, one object per line.
  --help, -h        This text.
  --version         The versions of tolvane-cli and of the engine it loaded.

Progress goes to standard error: one line redrawn in place on a terminal, one
line per percent otherwise. Errors go to standard error. SIGINT (Ctrl+C) or
SIGTERM stops a job cleanly: the target is released and the status says so;
a second one ends the program at once.

Exit status:
  0  success
  1  failure: the job failed (also when some bytes were written), a check found
     a difference, or an input was refused (also a drive or disk that cannot
     be opened without administrator rights)
  2  bad usage: the command line was wrong; nothing was done
  3  refused: a question was answered No, or the restore target holds the
     running system or is read-only; nothing was written
  4  stopped by SIGINT or SIGTERM
  5  partial: a restore onto several targets succeeded on some of them and
     failed on the others
)");
}
