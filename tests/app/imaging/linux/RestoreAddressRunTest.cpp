// The Restore page with an image's web address as its source, served by an
// HTTPS server the test starts: the same verdicts as the command line.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "ServerThread.h"
#include "TempDir.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

using testsupport::LoopDisk;
using testsupport::MustRun;
using updatetest::Answer;
using updatetest::ServerThread;
using updatetest::TestHttpsServer;

constexpr uint64_t kImageSize = (5 << 20) + 512;

class RestoreAddressRun : public LoopDiskWindow<RestoreWindow> {
  protected:
    // Skips the test when openssl cannot make the certificate, then packs the image with xz and
    // keeps the packed bytes in memory as the body the server sends.
    void SetUpDisks() override {
        if (!updatetest::TrustedCertificate().IsValid())
            GTEST_SKIP() << "openssl cannot make the test's certificate";
        updatetest::TrustTestAuthorityForCurl();
        testsupport::WritePatternFile(m_dir / "image.img", kImageSize);
        // The -k keeps image.img beside the .xz file, so it stays the reference the written disk
        // is compared with.
        MustRun("xz -k -c " + (m_dir / "image.img").string() + " > " +
                (m_dir / "image.img.xz").string());
        QFile packed(QString::fromStdString((m_dir / "image.img.xz").string()));
        EXPECT_TRUE(packed.open(QIODevice::ReadOnly));
        xz = packed.readAll();
        // The 16 MiB target disk is chosen in the drop-down, and its display name is kept for the
        // log line the test expects.
        AttachDisk(16 << 20, "");
        Click("btnRestoreDstRefresh");
        target =
            apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
    }
    // Hashes only the first kImageSize bytes, so the 16 MiB device and the 5 MiB image file
    // compare over the same length.
    std::string Bytes(const std::string& path) {
        return MustRun("head -c " + std::to_string(kImageSize) + " " + testsupport::Quote(path) +
                       " | sha256sum");
    }

    QByteArray xz;
    QString target;
};

TEST_F(RestoreAddressRun, WritesTheDownloadedImageAndSaysWhichChecksumHeldIt) {
    // The published checksum is of the packed download, card.img.xz, not of the unpacked image,
    // matching the name on the SHA256SUMS line.
    const QByteArray sha = QCryptographicHash::hash(xz, QCryptographicHash::Sha256).toHex();
    ServerThread server([&](TestHttpsServer& https) {
        https.Serve("/os/card.img.xz", Answer::FileAnswer(xz, "\"v1\""));
        // Two spaces between hash and name, the line format sha256sum itself writes.
        https.Serve("/os/SHA256SUMS", Answer(Answer::Whole, sha + "  card.img.xz\n"));
    });
    const QString url = server.Url("/os/card.img.xz").toString();
    SetImage(url);

    Click("btnRestore");

    // Exactly one question is asked: no question comes from the download or the checksum check.
    EXPECT_EQ(messages.Texts("confirm").size(), 1);
    EXPECT_EQ(Bytes(disk->Device()), Bytes((m_dir / "image.img").string()));
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains("Published checksum: '" + server.Url("/os/SHA256SUMS").toString() +
                             "' matches the bytes downloaded."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("'" + target + "': 5.00 MB written; the disk holds the image."))
        << log.join('\n').toStdString();
    EXPECT_TRUE(messages.Texts("error").isEmpty())
        << messages.Texts("error").join('\n').toStdString();
}

TEST_F(RestoreAddressRun, AnAddressTheServerDoesNotHaveIsRefusedBeforeTheQuestion) {
    // Only /elsewhere.img is served, so the requested /os/card.img.xz answers 404.
    ServerThread server([](TestHttpsServer& https) {
        https.Serve("/elsewhere.img", Answer(Answer::Whole, "x", 200));
    });
    // Taken before the click, so the last check shows the refused run left the disk byte for byte
    // as it was.
    const std::string before = Bytes(disk->Device());
    SetImage(server.Url("/os/card.img.xz").toString());

    Click("btnRestore");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_TRUE(messages.Texts("error").value(0).contains("with HTTP status 404"))
        << messages.Texts("error").join('\n').toStdString();
    EXPECT_EQ(Bytes(disk->Device()), before);
}

} // namespace
