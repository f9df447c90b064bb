// An image's download from an HTTPS server the test starts: a server that
// falls silent fails it with its text, and a stop ends a restore that waits
// for bytes at once, releasing its disk.
#include "HttpDownload.h"
#include "ImageAddress.h"
#include "ManyTargets.h"

#include "Command.h"
#include "LoopDisk.h"
#include "ServerThread.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

using updatetest::Answer;
using updatetest::ServerThread;
using updatetest::TestHttpsServer;

const QByteArray kImage(3 << 20, 'x');

class ImageDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = updatetest::PrepareDownloadTests(); !why.empty())
            GTEST_SKIP() << why;
    }
};

// The server sends a first part and then nothing: after the silence the
// download ends, saying how far it got.
TEST_F(ImageDownload, ASilentServerFailsTheDownloadWithItsText) {
    ServerThread server([](TestHttpsServer& https) {
        https.Serve("/card.img", Answer(Answer::HeldBack, kImage, 200, 1 << 20));
    });
    const QString url = server.Url("/card.img").toString();
    HttpDownload::Limits limits;
    limits.silence = std::chrono::milliseconds(1000);
    HttpDownload download(url, HttpFileFacts{}, limits);
    const int fd = download.TakeReadEnd();
    ASSERT_GE(fd, 0);
    uint64_t received = 0;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        received += static_cast<uint64_t>(n);
    ::close(fd);

    EXPECT_EQ(received, 1u << 20);
    EXPECT_EQ(download.Failure(),
              "The download of '" + url + "' received no data for 1 seconds, at byte 1048576.");
    EXPECT_TRUE(download.DownloadedSha256().isEmpty());
}

class StopAfter : public ManyTargetsObserver {
  public:
    bool StopRequested() override { return std::chrono::steady_clock::now() > m_stopAt; }
    void Progress(uint64_t, uint64_t) override {}
    void TargetText(size_t, const QString&) override {}

  private:
    const std::chrono::steady_clock::time_point m_stopAt =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
};

// The server holds the rest of the image back: the restore waits for bytes
// until the stop, then ends as stopped (not as a silent server) and gives
// its disk back.
TEST_F(ImageDownload, AStopEndsARestoreThatWaitsForItsServer) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    testsupport::LoopDisk disk(dir / "disk", 8 << 20, "");
    ServerThread server([](TestHttpsServer& https) {
        https.Serve("/card.img", Answer(Answer::HeldBack, kImage, 200, 1 << 20));
    });
    StopAfter observer;

    const ManyTargetsReport report = RestoreToMany(
        {server.Url("/card.img").toString(), {QString::fromStdString(disk.Device())}, false},
        observer);

    EXPECT_EQ(report.verdict, ManyTargetsReport::Verdict::Stopped);
    EXPECT_TRUE(report.imageFailure.isEmpty()) << report.imageFailure;
    EXPECT_TRUE(testsupport::CanOpenExclusively(disk.Device()));
}

} // namespace
