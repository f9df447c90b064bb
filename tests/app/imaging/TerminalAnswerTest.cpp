// `tolvane --help` and `tolvane --version` answer on the terminal, as the
// real program started without a display shows.
#include "TerminalAnswer.h"

#include "QtPrinters.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// TerminalAnswer returns text for --help or --version anywhere in the arguments, and nullopt for
// anything else.
TEST(TerminalAnswer, HelpAndVersionAnswerAndAnythingElseStartsTheWindow) {
    const auto help = TerminalAnswer({QStringLiteral("--help")});
    ASSERT_TRUE(help.has_value());
    EXPECT_TRUE(help->startsWith("Usage: tolvane [FILE] [-E]\n       tolvane --help | --version\n"))
        << *help;
    // Each option is listed on its own line, starting with two blanks and followed by a blank.
    for (const char* option : {"FILE", "-E", "--help", "--version"})
        EXPECT_TRUE(help->contains(QStringLiteral("\n  ") + option + u' ')) << option;
    // --version after a file name still answers, so a flag's position does not matter.
    const auto version = TerminalAnswer({QStringLiteral("x.img"), QStringLiteral("--version")});
    ASSERT_TRUE(version.has_value());
    // TOLVANE_EXPECTED_VERSION must be a string literal, since adjacent literals are joined here.
    EXPECT_TRUE(version->startsWith("tolvane " TOLVANE_EXPECTED_VERSION "\nVorlik engine "))
        << *version;
    // The first of the two wins.
    EXPECT_EQ(TerminalAnswer({QStringLiteral("--help"), QStringLiteral("--version")}), help);

    EXPECT_EQ(TerminalAnswer({}), std::nullopt);
    EXPECT_EQ(TerminalAnswer({QStringLiteral("disk.img"), QStringLiteral("-E")}), std::nullopt);
    // Only a whole argument counts: a file name that merely begins with --help starts the window.
    EXPECT_EQ(TerminalAnswer({QStringLiteral("--helpful.img")}), std::nullopt);
}

struct Printed {
    // Stays -1 when the program crashed or was killed.
    int exitCode = -1;
    QString out;
    QString err;
};

// The program as a terminal starts it: no display and no platform chosen.
Printed RunProgram(const QString& option) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these leaves Qt no display to open, so the program must answer before it creates
    // any window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TOLVANE_PROGRAM), {option});
    // The program gets 30 seconds; a kill is followed by a second wait so the process ends before
    // its output is read.
    if (!program.waitForFinished(30000))
        program.kill();
    program.waitForFinished();
    // The exit code counts only for a normal exit; a crash or kill gives -1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(TerminalAnswer, TheProgramPrintsThemWithoutADisplay) {
    const Printed help = RunProgram(QStringLiteral("--help"));
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // The printed help must equal the in-process answer exactly, and nothing may be written to
    // standard error.
    EXPECT_EQ(help.out, TerminalAnswer({QStringLiteral("--help")}).value_or(QString()));
    EXPECT_TRUE(help.err.isEmpty()) << help.err;

    const Printed version = RunProgram(QStringLiteral("--version"));
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // The engine's version must equal the program's, followed by " (".
    EXPECT_TRUE(version.out.startsWith("tolvane " TOLVANE_EXPECTED_VERSION
                                       "\nVorlik engine " TOLVANE_EXPECTED_VERSION " ("))
        << version.out;
}

} // namespace
