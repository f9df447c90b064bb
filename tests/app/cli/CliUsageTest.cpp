// The command line itself: help, version, and every wrong command line a
// usage error that does nothing.
#include "CliRunner.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace clitest;

// --help must exit 0 and print, on standard output, the three command forms and the table of exit
// statuses.
TEST(CliUsage, HelpAndVersionAnswerAndDocumentTheStatuses) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"tolvane-cli clone SOURCE IMAGE", "tolvane-cli restore IMAGE TARGET",
                             "tolvane-cli verify A B", "0  success", "1  failure", "2  bad usage",
                             "3  refused", "4  stopped"})
        EXPECT_TRUE(help.out.contains(text)) << text;
}

// The engine's version is read from the library the program loaded, the
// same file in both forms.
TEST(CliUsage, VersionNamesTheProgramAndTheLoadedEngine) {
    // The expected engine path is resolved through symlinks, so both the plain and the JSON output
    // must name the canonical file.
    const QString engine = QFileInfo(TOLVANE_ENGINE_FILE).canonicalFilePath();
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // Matches the whole output exactly: two lines, each carrying the same expected version.
    EXPECT_EQ(
        version.out,
        QString("tolvane-cli %1\nVorlik engine %1 (%2)\n").arg(TOLVANE_EXPECTED_VERSION, engine));
    // The JSON form must give the same three facts as fields of its result object.
    const CliRun json = RunCli({"--version", "--json"});
    EXPECT_EQ(json.status, 0);
    const QJsonObject result = json.Result();
    EXPECT_EQ(result["version"].toString(), TOLVANE_EXPECTED_VERSION);
    EXPECT_EQ(result["engineVersion"].toString(), TOLVANE_EXPECTED_VERSION);
    EXPECT_EQ(result["engineFile"].toString(), engine);
}

TEST(CliUsage, AWrongCommandLineIsABadUsageThatTouchesNothing) {
    testsupport::TempDir dir;
    // An empty out folder that cases may name as an output; it has to still be empty at the end.
    std::filesystem::create_directory(dir / "out");
    const QString out = Q(dir / "out" / "image.img");
    // image.img is never created, yet every case must still end with status 2, so the rejection
    // comes from the command line itself.
    const QString image = Q(dir / "image.img");
    // Cases cover missing and surplus arguments, an unknown command or option, options the command
    // does not take, and option values that are out of range or cannot be parsed, such as
    // --replace-byte 256 or --retries=1001.
    const QList<QStringList> cases{
        {},
        {"frobnicate"},
        {"clone"},
        {"clone", "/dev/null"},
        {"clone", "/dev/null", out, "extra"},
        {"restore", image},
        {"verify", image},
        {"list", "--verify"},
        {"list", "extra"},
        {"verify", image, out, "--yes"},
        {"clone", "/dev/null", out, "--replace-byte"},
        {"clone", "/dev/null", out, "--replace-byte", "256"},
        {"clone", "/dev/null", out, "--replace-byte=-1"},
        {"clone", "/dev/null", out, "--replace-byte", "0xZZ"},
        {"clone", "--no-such-option", "/dev/null", out},
        {"clone", "", out},
        {"clone", "/dev/null", out, "--map"},
        {"clone", "/dev/null", out, "--map="},
        {"clone", "/dev/null", out, "--retries", "many"},
        {"clone", "/dev/null", out, "--retries=1001"},
        {"restore", image, out, "--map", "x.map"},
        {"restore", image, out, "--no-resume"},
        {"verify", image, out, "--retries", "2"},
        {"restore", image, out, "--used-only"},
        {"verify", image, out, "--used-only"},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = RunCli(arguments);
        // 2 is the bad usage status listed by --help.
        EXPECT_EQ(run.status, 2) << arguments.join(' ');
        EXPECT_TRUE(run.err.contains("Try 'tolvane-cli --help'.")) << run.err;
        // Nothing at all reaches standard output on a usage error.
        EXPECT_TRUE(run.out.isEmpty()) << run.out;
    }
    // No case created a file in out.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

} // namespace
