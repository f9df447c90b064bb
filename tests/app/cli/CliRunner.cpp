/*
 * Starts the CLI as a child process, feeds it standard input, waits, and gathers its exit status
 * and both outputs into a CliRun, optionally after dropping to the nobody user first. JsonLines
 * and Result then read that captured standard output. The other helpers turn paths into QStrings
 * and compare files or devices, either by SHA-256 or byte for byte.
 */
#include "CliRunner.h"

#include "Command.h"

#include <QJsonDocument>

#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace clitest {

QList<QJsonObject> CliRun::JsonLines() const {
    QList<QJsonObject> lines;
    // A line that is not a JSON object parses to an empty object, so it still holds its place in
    // the list.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        lines << QJsonDocument::fromJson(line.toUtf8()).object();
    return lines;
}

const QJsonObject CliRun::Result() const {
    const QList<QJsonObject> lines = JsonLines();
    // With no output the result is an empty object, so lookups on it give undefined values instead
    // of failing.
    return lines.isEmpty() ? QJsonObject() : lines.last();
}

namespace {

CliRun Run(QProcess& process, const QStringList& arguments, const QByteArray& input) {
    process.start(QStringLiteral(TOLVANE_CLI_PROGRAM), arguments);
    CliRun run;
    // If the program does not start within 10 s, status stays -1 and both outputs stay empty.
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    // Closing standard input straight after the input means a question meets end of input instead
    // of waiting.
    process.closeWriteChannel();
    // Five minutes at most: a hung program is killed and reaped, its output is dropped and status
    // stays -1.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash or a kill leaves status at -1 rather than taking exitCode.
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

} // namespace

CliRun RunCli(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    return Run(process, arguments, input);
}

// The rights are dropped in the child before it runs the program; a child
// that cannot drop them ends with status 127 instead of running it.
CliRun RunCliAsNobody(const QStringList& arguments, const QByteArray& input) {
    // Without a nobody entry the default CliRun, with status -1, comes back and nothing is run.
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return {};
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    QProcess process;
    // The modifier runs in the child after fork, so uid and gid are captured by value. Groups go
    // first because setgroups and setgid need the rights that setuid gives up.
    process.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
    return Run(process, arguments, input);
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QString Sha256Of(const std::string& path) {
    const std::string line = testsupport::MustRun("sha256sum " + testsupport::Quote(path));
    // sha256sum prints the hash, then spaces and the name, so the text up to the first space is
    // the hash.
    return Q(line.substr(0, line.find(' ')));
}

bool SameBytes(const std::string& a, const std::string& b, uint64_t size) {
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    std::vector<char> bufA(1 << 20), bufB(1 << 20);
    // Compares in 1 MiB chunks; for a size of 12 MiB that is 12 reads from each file, the last one
    // capped at what remains. A short or unopenable file fails its read and gives false, and size
    // 0 gives true.
    for (uint64_t done = 0; done < size;) {
        const auto n = static_cast<std::streamsize>(std::min<uint64_t>(bufA.size(), size - done));
        if (!inA.read(bufA.data(), n) || !inB.read(bufB.data(), n))
            return false;
        if (!std::equal(bufA.begin(), bufA.begin() + n, bufB.begin()))
            return false;
        done += static_cast<uint64_t>(n);
    }
    return true;
}

} // namespace clitest
