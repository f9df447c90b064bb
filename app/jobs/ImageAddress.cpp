/*
 * Learns what an image's server holds through small requests before any download. The first 64
 * KiB, asked for by range, give the length, the validators and range support. For a compressed
 * format other than zstd, the last 64 KiB let the format's own reader find the decompressed size.
 * Ask runs one request, TakeBody keeps at most its limit of the body, and TakeHeader reads the
 * last answer's head. The same requests fetch the checksum files published beside an image.
 */
#include "ImageAddress.h"

#include "HttpTransfer.h"
#include "SecretText.h"

#include <QRegularExpression>
#include <QUrl>

#include <sys/mman.h>
#include <unistd.h>

using vorlik::codec::ImageFormat;

namespace {

// The ranges "0-65535" and "-65536" both ask for exactly this many bytes.
constexpr qsizetype kEndBytes = 64 * 1024; // of the head and of the tail asked for
// This is 1 MiB: a longer checksum file is cut there and read as far as it goes.
constexpr qsizetype kChecksumFileBytes = 1 << 20;

// One small request: the body (at most `limit` bytes), and what the
// answer's head said.
struct SmallAnswer {
    QByteArray body;
    long status = 0;
    HttpFileFacts facts;
    uint64_t rangeStart = 0; // where a partial answer's bytes begin
    bool partial = false;
    QString problem;
};

struct SmallRequest {
    SmallAnswer answer;
    qsizetype limit = 0;
};

size_t TakeBody(char* data, size_t size, size_t count, void* context) {
    auto& request = *static_cast<SmallRequest*>(context);
    // With a limit of 65536, 65000 bytes held and 1000 more given, 536 are kept and 0 is returned,
    // which ends the transfer with CURLE_WRITE_ERROR; Ask takes that as enough.
    const qsizetype room = request.limit - request.answer.body.size();
    const auto bytes = static_cast<qsizetype>(size * count);
    request.answer.body.append(data, std::min(room, bytes));
    return bytes <= room ? size * count : 0; // enough: the rest is not wanted
}

// "Content-Range: bytes 0-99/1234", "Content-Length: 1234", the validators.
size_t TakeHeader(char* data, size_t size, size_t count, void* context) {
    auto& answer = static_cast<SmallRequest*>(context)->answer;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (line.startsWith("HTTP/")) {
        // Clears everything heard so far, body included, so only the last answer after redirects
        // counts.
        answer = SmallAnswer{}; // a redirect's head: the next one counts
        return size * count;
    }
    if (colon < 0)
        return size * count;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "etag") {
        answer.facts.etag = QString::fromLatin1(value);
    } else if (name == "last-modified") {
        answer.facts.lastModified = QString::fromLatin1(value);
    } else if (name == "accept-ranges") {
        answer.facts.ranges = value.toLower() == "bytes";
    } else if (name == "content-range") {
        // Only a complete "bytes first-last/total" matches: for "bytes 0-65535/1048576" the start
        // is 0 and the length is the total, 1048576; an unknown total "*" is not taken.
        static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        if (const auto match = range.match(QString::fromLatin1(value)); match.hasMatch()) {
            answer.partial = true;
            answer.facts.ranges = true;
            answer.rangeStart = match.captured(1).toULongLong();
            answer.facts.length = match.captured(3).toULongLong();
        }
    } else if (name == "content-length" && !answer.partial) {
        answer.facts.length = value.toULongLong();
    }
    return size * count;
}

SmallAnswer Ask(const QString& url, const char* range, qsizetype limit) {
    SmallRequest request;
    request.limit = limit;
    CurlHandle handle = NewHttpTransfer(url);
    if (!handle) {
        request.answer.problem =
            QStringLiteral("Cannot start the download of '%1'.").arg(ShownAddress(url));
        return request.answer;
    }
    CURL* curl = handle.get();
    if (range)
        curl_easy_setopt(curl, CURLOPT_RANGE, range);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TakeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(curl);
    request.answer.status = HttpStatus(curl);
    // Cut short on purpose once the bytes wanted were there.
    const bool enough = code == CURLE_WRITE_ERROR && request.answer.body.size() == limit;
    if (code != CURLE_OK && !enough)
        request.answer.problem = HttpFailureText(url, code, request.answer.status, detail);
    return request.answer;
}

// The decompressed size the format records, read from the image's first
// and last bytes as from a file: the same reader, on a sparse file in
// memory that holds them where the image holds them.
vorlik::codec::RecordedSize RecordedSizeOf(ImageFormat format, uint64_t length,
                                           const QByteArray& head, const QByteArray& tail) {
    const int fd = ::memfd_create("tolvane-image-ends", MFD_CLOEXEC);
    if (fd < 0)
        return {};
    vorlik::codec::RecordedSize size;
    // For a file no longer than the head, the tail is the head and tailAt is 0, so the same bytes
    // are written twice at the start.
    const auto tailAt = static_cast<off_t>(length - static_cast<uint64_t>(tail.size()));
    if (::ftruncate(fd, static_cast<off_t>(length)) == 0 &&
        ::pwrite(fd, head.constData(), static_cast<size_t>(head.size()), 0) == head.size() &&
        ::pwrite(fd, tail.constData(), static_cast<size_t>(tail.size()), tailAt) == tail.size())
        size = vorlik::codec::ReadRecordedSize(fd, format);
    ::close(fd);
    return size;
}

} // namespace

QString ShownAddress(const QString& url) {
    return WithoutAddressSecrets(url);
}

bool IsImageAddress(const QString& text) {
    return text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

QString OtherAddressRefusal(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (IsImageAddress(text) || !scheme.match(text).hasMatch())
        return {};
    return QStringLiteral("'%1' cannot be restored from: only https:// and http:// addresses, "
                          "and image files, are images to restore.")
        .arg(ShownAddress(text));
}

ImageAddressFacts ProbeImageAddress(const QString& url) {
    ImageAddressFacts facts;
    // The format is judged from the path alone, so a query string after the name does not hide its
    // ending.
    facts.content.format = vorlik::codec::FormatOfName(QUrl(url).path().toStdU16String());
    // A server that ignores the range sends the whole file; TakeBody keeps its first 64 KiB, and
    // partial stays false.
    const SmallAnswer head = Ask(url, "0-65535", kEndBytes);
    if (!head.problem.isEmpty()) {
        facts.problem = head.problem;
        return facts;
    }
    facts.file = head.facts;
    facts.content.fileBytes = head.facts.length;
    // zstd records no total: its size is the sum over frames found by
    // walking every block, which needs the whole file, not its ends.
    if (!facts.content.Compressed() || facts.content.format == ImageFormat::Zstd ||
        !head.partial || head.facts.length == 0)
        return facts;
    // The head already holds the tail when the file is no longer than 65536 bytes; otherwise the
    // suffix range asks for the last 65536.
    QByteArray tail = head.body;
    if (head.facts.length > static_cast<uint64_t>(head.body.size())) {
        const SmallAnswer end = Ask(url, "-65536", kEndBytes);
        // A tail answer that is not partial has no problem text, so the facts come back with no
        // problem and no decompressed size.
        if (!end.problem.isEmpty() || !end.partial) {
            facts.problem = end.problem;
            return facts;
        }
        tail = end.body;
    }
    facts.content.decompressed =
        RecordedSizeOf(facts.content.format, head.facts.length, head.body, tail);
    return facts;
}

std::optional<ImageChecksum> FindPublishedChecksum(const QString& url) {
    const QUrl address(url);
    const QString fileName = address.fileName();
    // Tries the image's address with .sha256 appended first, then SHA256SUMS in the same folder; a
    // failed request just passes on to the next.
    const QString own = url + QStringLiteral(".sha256");
    if (const SmallAnswer answer = Ask(own, nullptr, kChecksumFileBytes);
        answer.problem.isEmpty()) {
        if (const auto digest = ListedSha256(answer.body, fileName, true))
            return ImageChecksum{ShownAddress(own), *digest};
    }
    const QString sums = address.resolved(QUrl(QStringLiteral("SHA256SUMS"))).toString();
    if (const SmallAnswer answer = Ask(sums, nullptr, kChecksumFileBytes);
        answer.problem.isEmpty()) {
        if (const auto digest = ListedSha256(answer.body, fileName, false))
            return ImageChecksum{ShownAddress(sums), *digest};
    }
    return std::nullopt;
}
