// restore URL TARGET: an image streamed from an HTTPS server the test
// starts (with its own certificate authority handed to the program) onto a
// loop disk: decompressed on the way, held against the checksum published
// beside it, resumed where a dropped connection left it, and refused before
// anything is written when the server gives no image.
#include "CliRunner.h"
#include "Command.h"
#include "LoopDisk.h"
#include "ServerThread.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace clitest;
using testsupport::LoopDisk;
using updatetest::Answer;
using updatetest::ServerThread;
using updatetest::TestHttpsServer;
namespace fs = std::filesystem;

// 16 MiB, 16777216 bytes, enough for the image with room after it.
constexpr uint64_t kDiskSize = 16 << 20;
// 6295552 bytes, so the image ends 4096 bytes past a mebibyte boundary rather than on one.
constexpr uint64_t kImageSize = (6 << 20) + 4096;

QByteArray ReadAll(const fs::path& file) {
    QFile in(Q(file));
    // A failed open is recorded as a test failure, and an empty array comes back.
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
    return in.readAll();
}

QByteArray Sha256Hex(const QByteArray& bytes) {
    // Lowercase hex, the form a checksum file line carries before its two spaces and the file
    // name.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class CliRestoreAddress : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (const std::string why = updatetest::PrepareDownloadTests(); !why.empty())
            GTEST_SKIP() << why;
        // The pattern file is written first and its bytes kept in raw for serving; then a fresh
        // loop disk of kDiskSize is made, one for each test.
        testsupport::WritePatternFile(m_dir / "image.img", kImageSize);
        raw = ReadAll(m_dir / "image.img");
        disk = std::make_unique<LoopDisk>(m_dir / "disk", kDiskSize, "");
    }
    // The image packed by the format's standard tool.
    QByteArray Packed(const char* tool, const char* ending) {
        // The tool's -c sends the packed bytes to standard output, which the shell puts in
        // image.img.<ending>, leaving image.img in place; a later call with the same ending
        // overwrites that file.
        const fs::path packed = m_dir / (std::string("image.img.") + ending);
        testsupport::MustRun(std::string(tool) + " -c " + (m_dir / "image.img").string() + " > " +
                             packed.string());
        return ReadAll(packed);
    }
    CliRun Restore(const QUrl& url, const QStringList& more = {}) {
        // Every restore passes --yes and --json; extra options go after them.
        return RunCli(QStringList{"restore", url.toString(), Q(disk->Device()), "--yes", "--json"} +
                      more);
    }
    bool TargetHoldsTheImage() {
        // Only the first kImageSize bytes of the device are compared; what lies past the image is
        // not.
        return SameBytes((m_dir / "image.img").string(), disk->Device(), kImageSize);
    }

    testsupport::TempDir m_dir;
    QByteArray raw;
    std::unique_ptr<LoopDisk> disk;
};

TEST_F(CliRestoreAddress, StreamsEveryFormatOntoTheDiskAndChecksThePublishedChecksum) {
    struct Format {
        const char* ending;
        const char* tool;
    };
    // Three formats, each with and without a checksum file: six restores against six servers.
    for (const Format& format :
         {Format{"gz", "gzip"}, Format{"xz", "xz -T0"}, Format{"zst", "zstd -q"}}) {
        for (const bool published : {true, false}) {
            SCOPED_TRACE(std::string(format.ending) + (published ? " with" : " without") +
                         " a checksum file");
            const QByteArray packed = Packed(format.tool, format.ending);
            const QString path = QStringLiteral("/images/card.img.") + format.ending;
            ServerThread server([&](TestHttpsServer& https) {
                // The published checksum is over the packed bytes as served, not over the
                // decompressed image.
                https.Serve(path, Answer::FileAnswer(packed, "\"v1\""));
                if (published)
                    https.Serve(path + ".sha256",
                                Answer(Answer::Whole,
                                       Sha256Hex(packed) + "  card.img." + format.ending + "\n"));
            });
            ASSERT_TRUE(server.Listening());
            // The whole disk is zeroed before each restore, so bytes left by an earlier pass
            // cannot make the check pass.
            testsupport::MustRun("dd if=/dev/zero of=" + disk->Device() +
                                 " bs=1M count=16 status=none");

            const CliRun run = Restore(server.Url(path));

            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(TargetHoldsTheImage());
            const QJsonObject result = run.Result();
            // Bytes written count the decompressed image, 6295552, not the packed size.
            EXPECT_EQ(result["targets"][0]["bytesWritten"].toInteger(),
                      static_cast<qint64>(kImageSize));
            EXPECT_EQ(result["publishedChecksum"]["status"].toString(),
                      published ? "matched" : "noneFound");
        }
    }
}

TEST_F(CliRestoreAddress, AWrongPublishedChecksumFailsTheRestoreSayingSo) {
    const QByteArray packed = Packed("xz", "xz");
    ServerThread server([&](TestHttpsServer& https) {
        https.Serve("/card.img.xz", Answer::FileAnswer(packed, "\"v1\""));
        // A line of 64 'a's for card.img.xz, served as SHA256SUMS, is a checksum the packed bytes
        // do not have.
        https.Serve("/SHA256SUMS", Answer(Answer::Whole, QByteArray(64, 'a') + "  card.img.xz\n"));
    });

    const CliRun run = Restore(server.Url("/card.img.xz"));

    // The image is already on the disk when the mismatch is found, so the run fails after writing,
    // with exit 1 and the target marked failure.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.contains("The disk now holds an image that does not match its published "
                                 "checksum"))
        << run.err;
    EXPECT_EQ(run.Result()["publishedChecksum"]["status"].toString(), "mismatch");
    EXPECT_EQ(run.Result()["targets"][0]["status"].toString(), "failure");
}

// Nothing is asked and nothing written: the disk keeps its zeros.
TEST_F(CliRestoreAddress, AServerThatGivesNoImageIsRefusedBeforeAnythingIsWritten) {
    // Hash of the untouched disk, taken once and compared after each case.
    const QString zeros = Sha256Of(disk->Device());
    struct Case {
        const char* what;
        const updatetest::TestCertificate& certificate;
        Answer answer;
        const char* says;
    };
    // A 404, an untrusted certificate and a redirect to plain http; each run must end with exit 1
    // and its own message.
    const Case cases[] = {
        {"not found", updatetest::TrustedCertificate(), Answer(Answer::Whole, "gone", 404),
         "with HTTP status 404"},
        {"an untrusted certificate", updatetest::UntrustedCertificate(),
         Answer::FileAnswer(raw, "\"v1\""), "Cannot connect securely to"},
        {"a redirect to plain http", updatetest::TrustedCertificate(),
         Answer(Answer::RedirectToHttp), "not https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerThread server([&](TestHttpsServer& https) { https.Serve("/card.img", c.answer); },
                            c.certificate);

        const CliRun run = Restore(server.Url("/card.img"));

        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err.contains(c.says)) << run.err;
        // Warning 6 must not show, since the run ends before any question is asked.
        EXPECT_FALSE(run.err.contains("Warning 6")) << run.err;
        EXPECT_EQ(Sha256Of(disk->Device()), zeros);
    }
}

// The first answer is cut a third of the way in; the download goes on from
// there with a range request, and the disk holds the whole image.
TEST_F(CliRestoreAddress, ADroppedConnectionIsResumedFromWhereItStopped) {
    // A third of 6295552 bytes, 2098517 after integer division; the first answer ends there.
    const qsizetype cut = raw.size() / 3;
    ServerThread server([&](TestHttpsServer& https) {
        https.Serve("/card.img", Answer::FileAnswer(raw, "\"v1\"", cut));
    });

    const CliRun run = Restore(server.Url("/card.img"));
    // The server is stopped first, so the request heads read next are complete.
    server.Stop();

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(TargetHoldsTheImage());
    bool resumed = false;
    // Heads are lowercased so the header matches however its name is cased; here the expected text
    // is range: bytes=2098517-.
    for (const QByteArray& head : server.RequestHeads())
        resumed =
            resumed || head.toLower().contains("range: bytes=" + QByteArray::number(cut) + "-");
    EXPECT_TRUE(resumed) << server.RequestHeads().join("\n---\n").toStdString();
    // The progress says how much came, beside what was written.
    qint64 downloaded = 0;
    // The highest downloadedBytes over all progress lines; it must be above zero and not past the
    // image size.
    for (const QJsonObject& line : run.JsonLines())
        downloaded = std::max(downloaded, line["downloadedBytes"].toInteger());
    EXPECT_GT(downloaded, 0);
    EXPECT_LE(downloaded, static_cast<qint64>(kImageSize));
}

TEST_F(CliRestoreAddress, AFileChangedOnTheServerIsNotResumed) {
    ServerThread server([&](TestHttpsServer& https) {
        // The first answer is cut at a third, and the tag the server gives afterwards is v2
        // instead of v1, so the run must fail with has changed since rather than resume.
        https.Serve("/card.img", Answer::FileAnswer(raw, "\"v1\"", raw.size() / 3, "\"v2\""));
    });

    const CliRun run = Restore(server.Url("/card.img"));

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.contains("has changed since")) << run.err;
    EXPECT_EQ(run.Result()["targets"][0]["status"].toString(), "failure");
}

TEST_F(CliRestoreAddress, AUserNameAndPasswordNeverShow) {
    ServerThread server([&](TestHttpsServer& https) {
        https.Serve("/card.img", Answer::FileAnswer(raw, "\"v1\""));
    });
    // Credentials go into the URL itself; the password must show neither on standard output nor on
    // standard error.
    QUrl url = server.Url("/card.img");
    url.setUserName("reader");
    url.setPassword("hunter2");

    // Both with the result as JSON and with the lines for people, checked.
    for (const QStringList& options : {QStringList{}, QStringList{"--verify"}}) {
        // Without and with --verify, each once with --json and once with plain lines: four runs.
        const CliRun json = Restore(url, options);
        const CliRun lines =
            RunCli(QStringList{"restore", url.toString(), Q(disk->Device()), "--yes"} + options);

        for (const CliRun* run : {&json, &lines}) {
            EXPECT_EQ(run->status, 0) << run->err;
            EXPECT_FALSE(run->out.contains("hunter2")) << run->out;
            EXPECT_FALSE(run->err.contains("hunter2")) << run->err;
        }
        // Only the plain-line run is checked for the restored message.
        EXPECT_TRUE(lines.out.contains("have been restored")) << lines.out;
    }
    EXPECT_TRUE(TargetHoldsTheImage());
}

// verify takes the image's address as A: downloaded and compared with the
// disk as it comes.
TEST_F(CliRestoreAddress, VerifyComparesTheDownloadWithTheDisk) {
    QByteArray other = raw;
    // One byte in the middle, at offset 3147776, is set to 0x7f; firstDifference must name that
    // offset.
    other[static_cast<qsizetype>(kImageSize / 2)] = '\x7f';
    const QByteArray packed = Packed("zstd -q", "zst");
    ServerThread server([&](TestHttpsServer& https) {
        https.Serve("/card.img.zst", Answer::FileAnswer(packed, "\"v1\""));
        https.Serve("/other.img", Answer::FileAnswer(other, "\"v1\""));
    });
    // The disk is filled from the compressed image first, so both verifies compare against it.
    ASSERT_EQ(Restore(server.Url("/card.img.zst")).status, 0);

    const CliRun same =
        RunCli({"verify", server.Url("/card.img.zst").toString(), Q(disk->Device()), "--json"});
    const CliRun differs =
        RunCli({"verify", server.Url("/other.img").toString(), Q(disk->Device()), "--json"});

    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.Result()["verify"]["status"].toString(), "identical");
    // The reported digest is that of the decompressed image, raw, not of the zstd bytes served.
    EXPECT_EQ(same.Result()["verify"]["sha256"].toString(), QString(Sha256Hex(raw)));
    EXPECT_EQ(differs.status, 1) << differs.err;
    EXPECT_EQ(differs.Result()["verify"]["firstDifference"].toInteger(),
              static_cast<qint64>(kImageSize / 2));
}

} // namespace
