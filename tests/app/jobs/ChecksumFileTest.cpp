// Checksum files beside an image: the one written is what sha256sum -c
// accepts, and a restore finds the image's digest in the files users keep.
#include "ChecksumFile.h"
#include "Command.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// kDigest is a fixed lowercase 64-digit hex SHA-256 text; kOther is 64 'f' characters, a
// well-formed digest that differs from it and is used wherever a file must give another value.
const QString kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const QString kOther = QString(64, u'f');

// Each test gets a fresh temporary directory; Path builds a name inside it, and Write creates or
// truncates that file with the given bytes.
class ChecksumFile : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        // ASSERT_TRUE in a void helper returns only from Write, so the calling test goes on, but
        // the failure is still recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// Names with a blank, a backslash and a line break, as sha256sum escapes them.
TEST_F(ChecksumFile, WrittenFileIsAcceptedBySha256sumAndFoundAgain) {
    // A plain name plus three that sha256sum must escape; every pass writes its own image into the
    // same directory.
    for (const QString& name : {QString("disk.img"), QString("my disk.img"),
                                QString("back\\slash.img"), QString("two\nlines.img")}) {
        Write(name, "image bytes");
        // Hashing standard input keeps the file name out of sha256sum's output, so the first 64
        // characters are the digest even for names the tool would escape.
        const QString digest =
            QString::fromStdString(
                testsupport::MustRun("sha256sum < " + testsupport::Quote(Path(name).toStdString())))
                .left(64);

        // An empty result means the checksum file was written; a failure returns an error text
        // instead.
        EXPECT_EQ(WriteChecksumFile(Path(name), digest), QString());

        // Running the check from inside the directory proves that the written line names the image
        // relative to its checksum file, escaped so the tool reads it back; exit code 0 means
        // every line verified.
        const auto check = testsupport::RunCommand(
            "cd " + testsupport::Quote(m_dir.path().toStdString()) + " && sha256sum -c " +
            testsupport::Quote((name + ".sha256").toStdString()));
        EXPECT_EQ(check.exitCode, 0) << name.toStdString() << ": " << check.output;
        // The reader must undo the escaping to find the same digest and report the checksum file
        // it came from, the image path plus ".sha256".
        const auto found = FindImageChecksum(Path(name));
        ASSERT_TRUE(found) << name.toStdString();
        EXPECT_EQ(found->sha256, digest);
        EXPECT_EQ(found->file, Path(name) + ".sha256");
    }
}

TEST_F(ChecksumFile, WriteFailureSaysWhichFile) {
    // "no folder" is never created, so the write must fail and its message must start with the
    // full checksum path.
    const QString image = Path("no folder/disk.img");
    EXPECT_TRUE(WriteChecksumFile(image, kDigest)
                    .startsWith("Cannot write the checksum file '" + image + ".sha256': "));
}

// name labels the instance, file is the name written beside disk.img, text is its contents, and
// found tells whether kDigest is expected.
struct FindCase {
    const char* name;
    const char* file;
    QByteArray text;
    bool found; // the image's digest is kDigest
};

class FindChecksum : public ChecksumFile, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindChecksum, ReadsTheFormsUsersKeep) {
    const FindCase& c = GetParam();
    Write("disk.img", "x");
    Write(c.file, c.text);

    // Only disk.img and one checksum file exist, so anything found must have come from c.file.
    const auto found = FindImageChecksum(Path("disk.img"));

    ASSERT_EQ(found.has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(found->sha256, kDigest);
        EXPECT_EQ(found->file, Path(c.file));
    }
}

// A file named after the image accepts text or "*" binary mode, upper-case hex, CR LF and a bare
// digest; a SHA256SUMS list needs a line naming disk.img, plainly, as "./disk.img" or in the
// tagged form, while a bare digest or a path into a subfolder names nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, FindChecksum,
    ::testing::Values(
        FindCase{"OwnFileTextMode", "disk.img.sha256", (kDigest + "  disk.img\n").toUtf8(), true},
        FindCase{"OwnFileBinaryModeUpperCase", "disk.img.sha256sum",
                 (kDigest.toUpper() + " *disk.img\r\n").toUtf8(), true},
        FindCase{"OwnFileDigestAlone", "disk.img.sha256", kDigest.toUtf8(), true},
        FindCase{"OwnFileNamingAnother", "disk.img.sha256", (kDigest + "  other.img\n").toUtf8(),
                 false},
        FindCase{
            "SumsListingSeveral", "SHA256SUMS",
            (kOther + "  a.img\n" + kDigest + "  ./disk.img\n" + kOther + "  b.img\n").toUtf8(),
            true},
        FindCase{"SumsTaggedForm", "SHA256SUMS", ("SHA256 (disk.img) = " + kDigest + "\n").toUtf8(),
                 true},
        FindCase{"SumsWithoutTheImage", "SHA256SUMS", (kOther + "  a.img\n").toUtf8(), false},
        FindCase{"SumsDigestAloneNamesNothing", "SHA256SUMS", kDigest.toUtf8(), false},
        FindCase{"SumsNamingACopyElsewhere", "SHA256SUMS", (kDigest + "  sub/disk.img\n").toUtf8(),
                 false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ChecksumFile, MismatchNamesTheImageAndItsFile) {
    Write("disk.img", "x");
    Write("disk.img.sha256", (kOther + "  disk.img\n").toUtf8());

    // The comparison ignores hex case: the upper-case form of the digest the file gives is a
    // match.
    EXPECT_EQ(ChecksumMismatch(Path("disk.img"), kOther.toUpper()), QString());
    EXPECT_EQ(ChecksumMismatch(Path("disk.img"), kDigest),
              "The image '" + Path("disk.img") + "' does not match its checksum file '" +
                  Path("disk.img.sha256") + "': its SHA-256 is " + kDigest + ", the file gives " +
                  kOther + ".");
    // An image with no checksum file beside it reports no mismatch.
    EXPECT_EQ(ChecksumMismatch(Path("none.img"), kDigest), QString());
}

// A compressed image's checksum file may give its file's bytes as stored
// (what sha256sum -c checks) or its decompressed bytes: either matches.
TEST_F(ChecksumFile, ACompressedImageMatchesByItsFileOrItsDecompressedBytes) {
    Write("disk.img.zst", "stored bytes, compressed or not");
    // The digest of the file's bytes exactly as stored on disk.
    const QString stored = QString::fromStdString(
        testsupport::MustRun("sha256sum " + testsupport::Quote(Path("disk.img.zst").toStdString()))
            .substr(0, 64));
    const QString decompressed = kDigest; // what the restore hashed as it wrote
    const struct {
        QString given;
        bool matches;
    } cases[] = {{stored, true}, {decompressed, true}, {kOther, false}};
    for (const auto& c : cases) {
        // Each case overwrites the same checksum file, so only one digest is on disk at each call.
        Write("disk.img.zst.sha256", (c.given + "  disk.img.zst\n").toUtf8());
        // Only the decompressed digest is passed in, yet the stored digest also matches, so the
        // file itself must be hashed for the comparison.
        const QString mismatch = ChecksumMismatch(Path("disk.img.zst"), decompressed);
        EXPECT_EQ(mismatch.isEmpty(), c.matches) << c.given.toStdString();
        if (!c.matches) {
            // A mismatch on a compressed image quotes both digests it tried before the one the
            // file gives.
            EXPECT_EQ(mismatch, "The image '" + Path("disk.img.zst") +
                                    "' does not match its checksum file '" +
                                    Path("disk.img.zst.sha256") +
                                    "': the SHA-256 of the compressed file is " + stored +
                                    ", of its decompressed bytes " + decompressed +
                                    ", the file gives " + kOther + ".");
        }
    }
}

} // namespace
