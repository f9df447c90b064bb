// The check after a copy judges the destination by the digest taken of the
// bytes as they were copied, reading only the destination while they agree,
// and finds where it went wrong when they do not.
#include "Command.h"
#include "CopyHasher.h"
#include "Verifier.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

class VerifyCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_bytes = QByteArray(3 * (4 << 20) + 12345, '\0');
        for (qsizetype i = 0; i < m_bytes.size(); ++i)
            m_bytes[i] = static_cast<char>((i * 7919) >> 3);
        Write(Source(), m_bytes);
        Write(Destination(), m_bytes);
    }

    QString Source() const { return m_dir.filePath("source.bin"); }
    QString Destination() const { return m_dir.filePath("copy.img"); }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static void Flip(const QString& path, qint64 offset) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(offset));
        char byte = 0;
        ASSERT_TRUE(file.getChar(&byte));
        ASSERT_TRUE(file.seek(offset));
        ASSERT_TRUE(file.putChar(static_cast<char>(byte ^ 0x40)));
    }
    // The digest of the bytes as the engine hands them over, in pieces.
    QString CopiedDigest() const {
        CopyHasher hasher;
        for (qsizetype at = 0; at < m_bytes.size(); at += 1 << 20)
            hasher.Add(m_bytes.constData() + at,
                       static_cast<size_t>(std::min<qsizetype>(1 << 20, m_bytes.size() - at)),
                       static_cast<uint64_t>(at));
        return hasher.Finish();
    }
    VerifyResult Verify(const QString& copiedDigest) const {
        return VerifyCopy(Source(), Destination(), static_cast<uint64_t>(m_bytes.size()),
                          copiedDigest, VerifyWatch{});
    }

    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

TEST_F(VerifyCopyTest, AGoodCopyGivesTheSha256OfItsBytes) {
    const VerifyResult result = Verify(CopiedDigest());

    EXPECT_EQ(result.verdict, VerifyResult::Verdict::Identical) << result.problem.toStdString();
    EXPECT_EQ(result.bytes, static_cast<uint64_t>(m_bytes.size()));
    const std::string expected =
        testsupport::MustRun("sha256sum < " + testsupport::Quote(Destination().toStdString()))
            .substr(0, 64);
    EXPECT_EQ(result.sha256.toStdString(), expected);
}

TEST_F(VerifyCopyTest, ADestinationThatWentWrongGivesItsFirstDifferingByte) {
    const QString digest = CopiedDigest();
    const qint64 wrong = (4 << 20) + 777;
    Flip(Destination(), wrong);
    Flip(Destination(), wrong + 5000);

    const VerifyResult result = Verify(digest);

    EXPECT_EQ(result.verdict, VerifyResult::Verdict::Different);
    ASSERT_TRUE(result.differenceFound);
    EXPECT_EQ(result.firstDifference, static_cast<uint64_t>(wrong));
}

// Both sides now agree, but not with what was copied: no offset to give,
// and never a pass.
TEST_F(VerifyCopyTest, ASourceThatChangedSinceTheCopyFails) {
    const QString digest = CopiedDigest();
    Flip(Source(), 42);
    Flip(Destination(), 42);

    const VerifyResult result = Verify(digest);

    EXPECT_EQ(result.verdict, VerifyResult::Verdict::Different);
    EXPECT_TRUE(result.sha256.isEmpty());
    EXPECT_TRUE(result.problem.contains("the source changed since the copy"))
        << result.problem.toStdString();
}

// Pieces out of order leave no digest to judge by: both sides are read.
TEST_F(VerifyCopyTest, PiecesOutOfOrderFallBackToComparingBothSides) {
    CopyHasher hasher;
    hasher.Add(m_bytes.constData() + 10, 10, 10);
    hasher.Add(m_bytes.constData(), 10, 0);
    ASSERT_TRUE(hasher.Finish().isEmpty());
    Flip(Destination(), 99);

    const VerifyResult result = Verify(hasher.Finish());

    EXPECT_EQ(result.verdict, VerifyResult::Verdict::Different);
    EXPECT_EQ(result.firstDifference, 99u);
}

} // namespace
