/*
 * Tests the system report that AddSystemInfo appends to a caller's QStringList: version, operating
 * system, directories, memory, environment and drives, each section closed by the separator line,
 * and then a closing tail. The full report is checked against the machine it runs on, using the
 * live environment block, /proc/meminfo and the host's drive list read before and after the call.
 * Each Add* helper is also fed fixed inputs, so its formatting is checked without depending on the
 * host. A parameterized table pins down which environment values EnvironmentLine shows and which
 * become "<hidden>".
 */
#include "PellinInfo.h"

#include "LogText.h"
#include "PathBytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

// POSIX requires the program to declare environ itself. It is needed to walk the raw environment
// block in the order the process holds it.
extern char** environ;

namespace {

// Every report section ends with this line. It is kept as a QString so it compares directly with
// report lines.
const QString kSeparator = QString::fromLatin1(kSeparatorLine);

void ExpectMatches(const QString& line, const char* pattern) {
    // match() searches anywhere in the line, so callers anchor their patterns with ^ and $ to test
    // the whole line. On failure, both the line and the pattern are printed.
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(pattern)).match(line).hasMatch())
        << line.toStdString() << " does not match " << pattern;
}

// The environment as the report shows it, secrets hidden.
QStringList CurrentEnvironment() {
    QStringList strings;
    // The walk stops at the terminating null pointer and keeps the block's order, which the report
    // must also keep. Each entry goes through PathFromBytes, so bytes that are not valid UTF-8 are
    // handled the same way as in the report.
    for (char** entry = environ; *entry != nullptr; ++entry)
        strings << EnvironmentLine(PathFromBytes(*entry));
    return strings;
}

// The figure of a "Name:  123 kB" line of /proc/meminfo, in bytes.
uint64_t MemInfoBytes(const char* name) {
    QFile file(QStringLiteral("/proc/meminfo"));
    // A file that cannot be read gives 0. The caller asserts the figure is above 0, so this case
    // fails the test rather than comparing against nothing.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The name is matched together with its colon, so "Active" is not taken for
        // "Active(anon)".
        if (line.startsWith(QByteArray(name) + ':'))
            return line.mid(line.indexOf(':') + 1).simplified().split(' ')[0].toULongLong() * 1024;
    }
    return 0;
}

// Only the roots are kept, so the lists taken before and after the call compare without depending
// on the other drive fields.
QStringList Roots(const QList<host::Drive>& drives) {
    QStringList roots;
    for (const host::Drive& drive : drives)
        roots << drive.root;
    return roots;
}

TEST(AddSystemInfo, AppendsEveryRowInOrder) {
    // The variable has an empty value, which the report must show as "<hidden>". The third
    // argument overwrites any value already set. It is set before the environment is snapshotted,
    // so the report and the expectation both include it.
    ASSERT_EQ(::setenv("TOLVANE_EMPTY_VALUE", "", 1), 0);
    const QStringList environment = CurrentEnvironment();
    // Devices can come and go during the call, so the drive list is read on both sides of it.
    const QStringList drivesBefore = Roots(host::LogicalDrives());
    QStringList lines{QStringLiteral("caller's line")};

    AddSystemInfo(lines);

    const QStringList drivesAfter = Roots(host::LogicalDrives());
    ::unsetenv("TOLVANE_EMPTY_VALUE");
    // The minimum size is 1 caller line, the 20 fixed rows up to the environment heading, one line
    // per variable, the drive separator and heading, and the 3-line tail; there may be no drive
    // rows at all. The check comes before any indexing, so the reads below stay in range.
    ASSERT_GE(lines.size(), 1 + 20 + environment.size() + 2 + 3);
    EXPECT_EQ(lines[0], QStringLiteral("caller's line"));
    const QString version = QStringLiteral(TOLVANE_EXPECTED_VERSION);
    const QStringList head{QStringLiteral("Version Information:"),
                           QStringLiteral("File Version: ") + version,
                           QStringLiteral("Product Version: ") + version, kSeparator};
    EXPECT_EQ(lines.mid(1, 4), head);
    // \d\d+ requires at least two digits for the minor version, matching the zero padding that
    // AddOSInfo applies.
    ExpectMatches(lines[5], R"(^Operating System: Linux \d+\.\d\d+\.\d+$)");
    EXPECT_EQ(lines[6], kSeparator);
    EXPECT_EQ(lines[7], QStringLiteral("Windows Directory: /"));
    ExpectMatches(lines[8], R"(^System Directory: /\S+$)");
    // The temporary directory is reported with a trailing slash added to QDir::tempPath().
    EXPECT_EQ(lines[9], QStringLiteral("Temporary Directory: ") + QDir::tempPath() + u'/');
    EXPECT_EQ(lines[10], kSeparator);
    EXPECT_EQ(lines[11], QStringLiteral("Memory Status:"));
    // This accepts 1 to 3 digits, covering 0% to 100%.
    ExpectMatches(lines[12], R"(^Memory in use: \d{1,3}%$)");
    const char* memoryRows[] = {"Total physical memory",  "Free physical memory",
                                "Total page file memory", "Free page file memory",
                                "Total virtual memory",   "Free virtual memory"};
    // Each count must be 0 or digits grouped in threes with commas and no leading zero, for
    // example 17,179,869,184.
    for (int i = 0; i < 6; ++i)
        ExpectMatches(
            lines[13 + i],
            (std::string("^") + memoryRows[i] + R"(: (0|[1-9]\d{0,2}(,\d{3})*) bytes$)").c_str());
    EXPECT_EQ(lines[19], kSeparator);
    EXPECT_EQ(lines[20], QStringLiteral("Environment Information:"));
    // The section must hold exactly the process's own entries, in order, passed through the same
    // EnvironmentLine.
    EXPECT_EQ(lines.mid(21, environment.size()), environment);
    EXPECT_TRUE(
        lines.mid(21, environment.size()).contains(QStringLiteral("TOLVANE_EMPTY_VALUE=<hidden>")));
    // Everything after the environment section shifts by the number of variables.
    const qsizetype drivesAt = 21 + environment.size();
    EXPECT_EQ(lines[drivesAt], kSeparator);
    EXPECT_EQ(lines[drivesAt + 1], QStringLiteral("Drive Information:"));
    // The drive rows lie between the drive heading and the 3-line tail.
    const QStringList driveLines = lines.mid(drivesAt + 2, lines.size() - drivesAt - 2 - 3);
    for (const QString& line : driveLines)
        ExpectMatches(line, R"(^.+, ((Fixed Drive, Total Disk Spaces: (-1|[\d,]+) bytes, Free )"
                            R"(Disk Spaces: (-1|[\d,]+) bytes\.)|Unknown Drive Type|Invalid Root )"
                            R"(Path|Removable Drive|Remote Network Drive|CD-ROM Drive|RAM Disk)$)");
    // Other users of this machine attach devices; compare when nothing changed.
    if (drivesBefore == drivesAfter) {
        // Count and order are compared only when the host's list did not change during the call.
        ASSERT_EQ(driveLines.size(), drivesBefore.size());
        for (qsizetype i = 0; i < driveLines.size(); ++i)
            EXPECT_TRUE(driveLines[i].startsWith(drivesBefore[i] + QStringLiteral(", ")));
    }
    const QStringList tail{kSeparator, QStringLiteral("End of System Information"), kSeparator};
    EXPECT_EQ(lines.mid(lines.size() - 3), tail);
}

// The expected figure comes from /proc/meminfo. The physical total is lines[2], after the heading
// and the "Memory in use" row.
TEST(AddMemoryInfo, PrintsFull64BitCountsOfThisMachine) {
    QStringList lines;
    AddMemoryInfo(lines);
    const uint64_t total = MemInfoBytes("MemTotal");
    // If /proc/meminfo cannot be read, the test stops here rather than comparing against 0.
    ASSERT_GT(total, 0u);
    // More than 4 GiB must not be clamped to 4,294,967,295.
    EXPECT_EQ(lines[2], QStringLiteral("Total physical memory: ") +
                            QLocale().toString(static_cast<qulonglong>(total)) +
                            QStringLiteral(" bytes"));
}

// The status is supplied directly, so only formatting is tested. The expected commas come from the
// default locale this test run uses.
TEST(AddMemoryInfo, FormatsTheFiguresAsGiven) {
    host::MemoryStatus status;
    status.loadPercent = 37;
    status.totalPhysical = 17179869184; // 16 GiB
    // This is 2^32, one past the largest 32-bit count, and must print in full.
    status.availablePhysical = 4294967296;
    // 999 has no group separator while 1000 gets one. Free space larger than the total is printed
    // as given.
    status.totalPageFile = 999;
    status.availablePageFile = 1000;
    status.totalVirtual = 0;
    // The largest 64-bit value prints all 20 digits.
    status.availableVirtual = UINT64_MAX;
    QStringList lines;
    AddMemoryInfo(status, lines);
    const QStringList expected{
        QStringLiteral("Memory Status:"),
        QStringLiteral("Memory in use: 37%"),
        QStringLiteral("Total physical memory: 17,179,869,184 bytes"),
        QStringLiteral("Free physical memory: 4,294,967,296 bytes"),
        QStringLiteral("Total page file memory: 999 bytes"),
        QStringLiteral("Free page file memory: 1,000 bytes"),
        QStringLiteral("Total virtual memory: 0 bytes"),
        QStringLiteral("Free virtual memory: 18,446,744,073,709,551,615 bytes"),
        kSeparator};
    EXPECT_EQ(lines, expected);
}

// The minor version is padded to two digits: 6 and 1 give "6.01", while 18 stays "18". An empty
// name leaves two spaces after the colon.
TEST(AddOSInfo, PadsTheMinorVersionToTwoDigits) {
    struct Case {
        host::OSVersion version;
        const char* line;
    };
    const Case cases[] = {
        {{QStringLiteral("Windows NT"), 6, 1, 7601}, "Operating System: Windows NT 6.01.7601"},
        {{QStringLiteral("Linux"), 6, 18, 44}, "Operating System: Linux 6.18.44"},
        {{QStringLiteral("Linux"), 5, 0, 0}, "Operating System: Linux 5.00.0"},
        {{QString(), 0, 0, 0}, "Operating System:  0.00.0"},
    };
    for (const Case& c : cases) {
        QStringList lines;
        AddOSInfo(c.version, lines);
        // Each case must produce exactly the OS row followed by the separator.
        EXPECT_EQ(lines, (QStringList{QString::fromLatin1(c.line), kSeparator}));
    }
}

TEST(AddDirectoryInfo, AFailedQueryWritesTheErrorTextInItsPlace) {
    QStringList lines;
    // Only the second query fails, with code 2. That code appears in the System Directory row, and
    // the other two rows are unaffected.
    AddDirectoryInfo({true, QStringLiteral("/"), 0}, {false, QString(), 2},
                     {true, QStringLiteral("/tmp/"), 0}, lines);
    const QStringList expected{
        QStringLiteral("Windows Directory: /"),
        QStringLiteral("System Directory: Cannot get the required infomation. Error Code: 2."),
        QStringLiteral("Temporary Directory: /tmp/"), kSeparator};
    EXPECT_EQ(lines, expected);
}

// An empty value is hidden, while an entry whose name is empty, such as "=C:=C:\\", is kept as is.
TEST(AddEnvironmentInfo, OneLinePerStringInBlockOrder) {
    QStringList lines;
    AddEnvironmentInfo({QStringLiteral("TERM=2"), QStringLiteral("A="), QStringLiteral("=C:=C:\\"),
                        QStringLiteral("PATH=/b")},
                       lines);
    const QStringList expected{QStringLiteral("Environment Information:"),
                               QStringLiteral("TERM=2"),
                               QStringLiteral("A=<hidden>"),
                               QStringLiteral("=C:=C:\\"),
                               QStringLiteral("PATH=/b"),
                               kSeparator};
    EXPECT_EQ(lines, expected);
}

struct EnvironmentCase {
    const char* entry;
    const char* shown;
    // The entry text names the case in failure messages.
    friend void PrintTo(const EnvironmentCase& c, std::ostream* out) { *out << c.entry; }
};

class EnvironmentValues : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentValues, ShowOnlyHarmlessValuesWithoutAddressSecrets) {
    EXPECT_EQ(EnvironmentLine(QString::fromUtf8(GetParam().entry)),
              QString::fromUtf8(GetParam().shown));
}

// Per the table, a value is shown only for an exact harmless name or a harmless family without a
// secret word. Shown values lose any URL user information, query and fragment, and control
// characters are escaped. Everything else reads "<hidden>".
INSTANTIATE_TEST_SUITE_P(
    Names, EnvironmentValues,
    ::testing::Values(
        // Secrets whose names no list of suspicious words would catch.
        EnvironmentCase{"DB_PASS=hunter2", "DB_PASS=<hidden>"},
        EnvironmentCase{"SSHPASS=hunter2", "SSHPASS=<hidden>"},
        EnvironmentCase{"API_SIG=abc123", "API_SIG=<hidden>"},
        EnvironmentCase{"JWT=eyJhbGciOi.eyJzdWIi.sig", "JWT=<hidden>"},
        EnvironmentCase{"KUBECONFIG_DATA=YXBpVmVyc2lvbjo=", "KUBECONFIG_DATA=<hidden>"},
        EnvironmentCase{"SENTRY_DSN=https://KEY@host/1", "SENTRY_DSN=<hidden>"},
        EnvironmentCase{"DATABASE_URL=postgres://bob@db/x?password=pw", "DATABASE_URL=<hidden>"},
        EnvironmentCase{"SLACK_WEBHOOK_URL=https://hooks.example/T0/B0/TOKEN",
                        "SLACK_WEBHOOK_URL=<hidden>"},
        EnvironmentCase{"AWS_SECRET_ACCESS_KEY=abc/def", "AWS_SECRET_ACCESS_KEY=<hidden>"},
        EnvironmentCase{"SSH_AUTH_SOCK=/run/agent", "SSH_AUTH_SOCK=<hidden>"},
        EnvironmentCase{"HTTP_PROXY=http://proxy:3128", "HTTP_PROXY=<hidden>"},
        EnvironmentCase{"XAUTHORITY=/run/xauth", "XAUTHORITY=<hidden>"},
        EnvironmentCase{"A=", "A=<hidden>"},
        // A harmless name's spelling only: names are matched exactly.
        EnvironmentCase{"path=/x", "path=<hidden>"}, EnvironmentCase{"HOME2=/x", "HOME2=<hidden>"},
        EnvironmentCase{"XDG_=x", "XDG_=<hidden>"},
        // Harmless names and families show their values.
        EnvironmentCase{"PATH=/usr/bin:/bin", "PATH=/usr/bin:/bin"},
        EnvironmentCase{"HOME=/home/bob", "HOME=/home/bob"},
        EnvironmentCase{"PWD=/home/bob", "PWD=/home/bob"},
        EnvironmentCase{"OLDPWD=/tmp", "OLDPWD=/tmp"},
        EnvironmentCase{"LANG=de_DE.UTF-8", "LANG=de_DE.UTF-8"},
        EnvironmentCase{"LC_ALL=C", "LC_ALL=C"},
        EnvironmentCase{"XDG_RUNTIME_DIR=/run/user/1000", "XDG_RUNTIME_DIR=/run/user/1000"},
        EnvironmentCase{"QT_QPA_PLATFORM=offscreen", "QT_QPA_PLATFORM=offscreen"},
        EnvironmentCase{"TERM=xterm-256color", "TERM=xterm-256color"},
        EnvironmentCase{"HOSTNAME=box", "HOSTNAME=box"},
        EnvironmentCase{"PKEXEC_UID=1000", "PKEXEC_UID=1000"},
        EnvironmentCase{"=C:=C:\\", "=C:=C:\\"},
        // A family member with a secret word stays hidden.
        EnvironmentCase{"XDG_SESSION_ID=3", "XDG_SESSION_ID=<hidden>"},
        EnvironmentCase{"QT_API_TOKEN=t", "QT_API_TOKEN=<hidden>"},
        EnvironmentCase{"LC_PASSWORD=x", "LC_PASSWORD=<hidden>"},
        // A harmless value loses the user information and query of its
        // addresses.
        EnvironmentCase{"XDG_DATA_DIRS=https://bob:pw@mirror/share?sig=1#t",
                        "XDG_DATA_DIRS=https://mirror/share"},
        EnvironmentCase{"QT_PLUGIN_PATH=/a:ftp://me:p@ss@host/b:/c?d",
                        "QT_PLUGIN_PATH=/a:ftp://host/b:/c"},
        EnvironmentCase{"DISPLAY=x11://KEY@host/1 x", "DISPLAY=x11://host/1 x"},
        // A value or name cannot forge a line, nor hide its bytes.
        EnvironmentCase{"LANGUAGE=a\nFAKE=line", "LANGUAGE=a\\nFAKE=line"},
        EnvironmentCase{"BAD\nNAME=x", "BAD\\nNAME=<hidden>"},
        // A string without a name is all value.
        EnvironmentCase{"no equals sign", "<hidden>"}),
    [](const auto& testCase) {
        // The test name is built from the characters before '=', because gtest names may only hold
        // letters, digits and underscores. For example, "BAD\nNAME=x" becomes BAD_NAME, and "no
        // equals sign" becomes no_equals_sign.
        std::string name;
        for (const char c : std::string(testCase.param.entry)) {
            if (c == '=')
                break;
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        // gtest rejects an empty name, which the entry "=C:=C:\\" would otherwise produce, so that
        // case gets a fixed name.
        return name.empty() ? std::string("DriveFolder") : name;
    });

TEST(AddEnvironmentInfo, WritesOnlyHarmlessValues) {
    QStringList lines;
    // HOME is shown, while NPM_TOKEN and DB_PASS are hidden.
    AddEnvironmentInfo({QStringLiteral("HOME=/root"), QStringLiteral("NPM_TOKEN=s3cr3t"),
                        QStringLiteral("DB_PASS=pw")},
                       lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("Environment Information:"), QStringLiteral("HOME=/root"),
                           QStringLiteral("NPM_TOKEN=<hidden>"), QStringLiteral("DB_PASS=<hidden>"),
                           kSeparator}));
}

TEST(AddDriveInfo, GivesSizesForFixedDrivesOnly) {
    // A real temporary folder stands in as a fixed drive, so statvfs gives a total to compare
    // against. The free space may change in the meantime, so it is only matched by pattern.
    QTemporaryDir mounted;
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(mounted.path()).constData(), &fs), 0);
    // The total is f_blocks times f_frsize, for example 1000 blocks of 4096 bytes give
    // "4,096,000".
    const QString total = QLocale().toString(static_cast<qulonglong>(fs.f_blocks * fs.f_frsize));
    const QList<host::Drive> drives{
        {mounted.path(), QStringLiteral("/dev/x1"), host::DriveType::Fixed},
        {QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr0"), host::DriveType::CdRom},
        {QStringLiteral("/dev/sdz1"), QStringLiteral("/dev/sdz1"), host::DriveType::Removable},
        {QStringLiteral("/dev/ram0"), QStringLiteral("/dev/ram0"), host::DriveType::RamDisk},
        {QStringLiteral("/net"), QString(), host::DriveType::Remote},
        {QStringLiteral("/x"), QString(), host::DriveType::Unknown},
        {QStringLiteral("/y"), QString(), host::DriveType::NoRootDir},
        // A fixed drive whose sizes cannot be had: both read -1.
        {QStringLiteral("/no/such/root"), QString(), host::DriveType::Fixed},
    };
    QStringList lines;
    AddDriveInfo(drives, lines);

    // That is the heading, one row per drive and the separator: 2 + 8 = 10 lines.
    ASSERT_EQ(lines.size(), 2 + drives.size());
    EXPECT_EQ(lines[0], QStringLiteral("Drive Information:"));
    // The temporary path is escaped, because it may hold characters that have a meaning in a
    // regular expression.
    ExpectMatches(lines[1], (QRegularExpression::escape(mounted.path()) +
                             QStringLiteral(", Fixed Drive, Total Disk Spaces: ") + total +
                             QStringLiteral(" bytes, Free Disk Spaces: [\\d,]+ bytes\\.$"))
                                .toLatin1()
                                .constData());
    EXPECT_EQ(lines.mid(2, 6), (QStringList{QStringLiteral("/dev/sr0, CD-ROM Drive"),
                                            QStringLiteral("/dev/sdz1, Removable Drive"),
                                            QStringLiteral("/dev/ram0, RAM Disk"),
                                            QStringLiteral("/net, Remote Network Drive"),
                                            QStringLiteral("/x, Unknown Drive Type"),
                                            QStringLiteral("/y, Invalid Root Path")}));
    EXPECT_EQ(lines[8], QStringLiteral("/no/such/root, Fixed Drive, Total Disk Spaces: -1 bytes, "
                                       "Free Disk Spaces: -1 bytes."));
    EXPECT_EQ(lines[9], kSeparator);
}

} // namespace
