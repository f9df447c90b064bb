#include "ChecksumFile.h"

#include "ImageChunkReader.h"
#include "PathBytes.h"
#include "Sha256.h"
#include "ShownText.h"
#include "VerifyTexts.h"
#include "codec/ImageFormat.h"
#include "host/PathFacts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Names holding a backslash or a line break are escaped, and their line
// starts with a backslash, as sha256sum writes and reads them.
QString EscapedName(const QString& name, bool& escaped) {
    escaped = name.contains(u'\\') || name.contains(u'\n') || name.contains(u'\r');
    if (!escaped)
        return name;
    QString out = name;
    out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
        .replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    return out;
}

QString UnescapedName(const QString& name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != u'\\' || i + 1 == name.size()) {
            out += name[i];
            continue;
        }
        const QChar next = name[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

struct ChecksumLine {
    QString sha256;
    QString name; // empty when the line holds the digest alone
};

// "<digest>  <name>", "<digest> *<name>", a digest alone, or the tagged
// form "SHA256 (<name>) = <digest>".
std::optional<ChecksumLine> ParseLine(QString line) {
    static const QRegularExpression plain(QStringLiteral("^([0-9A-Fa-f]{64})(?:[ ][ *](.+))?$"));
    static const QRegularExpression tagged(
        QStringLiteral("^SHA256 \\((.+)\\) = ([0-9A-Fa-f]{64})$"));
    const bool escaped = line.startsWith(u'\\');
    if (escaped)
        line.remove(0, 1);
    if (const auto match = plain.match(line); match.hasMatch()) {
        const QString name = match.captured(2);
        return ChecksumLine{match.captured(1).toLower(), escaped ? UnescapedName(name) : name};
    }
    if (const auto match = tagged.match(line); match.hasMatch()) {
        const QString name = match.captured(1);
        return ChecksumLine{match.captured(2).toLower(), escaped ? UnescapedName(name) : name};
    }
    return std::nullopt;
}

// A listed name means the image when it is the image's name, bare or with
// a folder part that leads to the image's folder.
bool NamesImage(const QString& listed, const QFileInfo& image, const QDir& folder) {
    if (listed.isEmpty())
        return false;
    const QFileInfo named(folder, listed);
    return named.fileName() == image.fileName() &&
           named.absoluteFilePath() == image.absoluteFilePath();
}

// The digest the file gives for the image; a digest without a name counts
// only in a file made for the image alone.
std::optional<QString> DigestIn(const QString& path, const QFileInfo& image, bool forImageAlone) {
    const auto content = host::ReadWholeFile(path);
    if (!content)
        return std::nullopt;
    const QDir folder = QFileInfo(path).absoluteDir();
    // Names are bytes, as the image's own name is: one that is no UTF-8
    // still matches it.
    for (const QByteArray& bytes : content->split('\n')) {
        const QString line = PathFromBytes(bytes).remove(u'\r');
        const auto parsed = ParseLine(line);
        if (!parsed)
            continue;
        if (parsed->name.isEmpty() ? forImageAlone : NamesImage(parsed->name, image, folder))
            return parsed->sha256;
    }
    return std::nullopt;
}

// The file's own bytes, hashed as they are stored.
QString StoredBytesSha256(const QString& path, QString& problem) {
    const auto reader = ImageChunkReader::OpenStored(path, problem);
    Sha256 hash;
    while (reader) {
        const ImageChunkReader::Chunk chunk = reader->Next();
        if (!chunk.failure.isEmpty()) {
            problem = chunk.failure;
            break;
        }
        hash.Update(chunk.data, chunk.size);
        reader->Release();
        if (chunk.size < ChunkReader::kChunkSize)
            return hash.HexDigest();
    }
    return {};
}

} // namespace

std::optional<QString> ListedSha256(const QByteArray& content, const QString& fileName,
                                    bool aloneCounts) {
    for (const QByteArray& bytes : content.split('\n')) {
        const auto parsed = ParseLine(QString::fromUtf8(bytes).remove(u'\r'));
        if (!parsed)
            continue;
        const QString& name = parsed->name;
        const bool names = name == fileName || name == QStringLiteral("./") + fileName;
        if (name.isEmpty() ? aloneCounts : names)
            return parsed->sha256;
    }
    return std::nullopt;
}

QString ChecksumFilePath(const QString& image) {
    return image + QStringLiteral(".sha256");
}

QString WriteChecksumFile(const QString& image, const QString& sha256) {
    const QString path = ChecksumFilePath(image);
    bool escaped = false;
    const QString name = EscapedName(QFileInfo(image).fileName(), escaped);
    const QString line =
        (escaped ? QStringLiteral("\\") : QString()) + sha256 + QStringLiteral("  ") + name + u'\n';
    const auto failure = host::WriteWholeFile(path, PathToBytes(line));
    if (!failure)
        return {};
    return QStringLiteral("Cannot write the checksum file '%1': %2.")
        .arg(ShownText(path), *failure);
}

std::optional<ImageChecksum> FindImageChecksum(const QString& image) {
    const QFileInfo info(image);
    const QString own[] = {image + QStringLiteral(".sha256"), image + QStringLiteral(".sha256sum")};
    for (const QString& path : own) {
        if (const auto digest = DigestIn(path, info, true))
            return ImageChecksum{path, *digest};
    }
    const QString sums = info.absoluteDir().filePath(QStringLiteral("SHA256SUMS"));
    if (const auto digest = DigestIn(sums, info, false))
        return ImageChecksum{sums, *digest};
    return std::nullopt;
}

QString ChecksumMismatch(const QString& image, const QString& sha256) {
    const auto checksum = FindImageChecksum(image);
    return checksum ? ChecksumMismatch(image, *checksum, sha256) : QString();
}

QString ChecksumMismatch(const QString& image, const ImageChecksum& checksum,
                         const QString& sha256) {
    if (checksum.sha256 == sha256.toLower())
        return {};
    if (vorlik::codec::FormatOfName(image.toStdU16String()) == vorlik::codec::ImageFormat::Raw)
        return QString(kImageChecksumMismatch)
            .arg(ShownText(image), ShownText(checksum.file), sha256, checksum.sha256);
    // A compressed image's checksum file may give the digest of the file as
    // stored (what `sha256sum -c` checks) instead of its decompressed bytes'.
    QString problem;
    const QString stored = StoredBytesSha256(image, problem);
    if (!problem.isEmpty())
        return problem;
    if (stored == checksum.sha256)
        return {};
    return QString(kCompressedChecksumMismatch)
        .arg(ShownText(image), ShownText(checksum.file), stored, sha256, checksum.sha256);
}
