#include "ImageChunkReader.h"

#include "HttpDownload.h"
#include "ImageAddress.h"
#include "PathBytes.h"
#include "ShownText.h"
#include "VerifyTexts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using vorlik::codec::Decoder;
using vorlik::codec::ImageFormat;

namespace {

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What a job wrote was flushed before it ended; a descriptor that refuses
// direct reads is read through the cache with its pages dropped first.
int OpenUncached(const QString& path) {
    const QByteArray name = PathToBytes(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    if (fd < 0 && errno == EINVAL)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fd;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

} // namespace

std::unique_ptr<ImageChunkReader> ImageChunkReader::Open(const QString& path, QString& problem,
                                                         const std::function<bool()>& stop) {
    if (IsImageAddress(path))
        return OpenAddress(path, problem, stop);
    const ImageFormat format = vorlik::codec::FormatOfName(path.toStdU16String());
    std::unique_ptr<Decoder> decoder;
    if (format != ImageFormat::Raw) {
        decoder = Decoder::For(format);
        if (!decoder) {
            problem = QString(kImageFormatMissing)
                          .arg(ShownText(path), vorlik::codec::FormatLabel(format));
            return nullptr;
        }
    }
    return OpenWith(path, std::move(decoder), problem);
}

// The server is asked first for what the download is held against when a
// dropped connection is resumed.
std::unique_ptr<ImageChunkReader> ImageChunkReader::OpenAddress(const QString& url,
                                                                QString& problem,
                                                                const std::function<bool()>& stop) {
    const ImageAddressFacts facts = ProbeImageAddress(url);
    if (!facts.problem.isEmpty()) {
        problem = facts.problem;
        return nullptr;
    }
    std::unique_ptr<Decoder> decoder;
    if (facts.content.Compressed()) {
        decoder = Decoder::For(facts.content.format);
        if (!decoder) {
            problem = QString(kImageFormatMissing)
                          .arg(ShownAddress(url), vorlik::codec::FormatLabel(facts.content.format));
            return nullptr;
        }
    }
    auto download = std::make_unique<HttpDownload>(url, facts.file, stop);
    const int fd = download->TakeReadEnd();
    if (fd < 0) {
        problem = download->Failure();
        return nullptr;
    }
    std::unique_ptr<ImageChunkReader> reader(new ImageChunkReader(
        ShownAddress(url), std::make_unique<ChunkReader>(fd), std::move(decoder)));
    reader->m_download = std::move(download);
    return reader;
}

// A download is told to end first: its reader may be waiting for bytes.
ImageChunkReader::~ImageChunkReader() {
    if (m_download)
        m_download->Cancel();
    m_reader.reset();
    m_download.reset();
}

QString ImageChunkReader::DownloadedSha256() const {
    return m_download ? m_download->DownloadedSha256() : QString();
}

QString ImageChunkReader::DownloadFailureOr(const QString& otherwise) const {
    const QString failure = m_download ? m_download->Failure() : QString();
    return failure.isEmpty() ? otherwise : failure;
}

std::unique_ptr<ImageChunkReader> ImageChunkReader::OpenStored(const QString& path,
                                                               QString& problem) {
    return OpenWith(path, nullptr, problem);
}

std::unique_ptr<ImageChunkReader> ImageChunkReader::OpenWith(const QString& path,
                                                             std::unique_ptr<Decoder> decoder,
                                                             QString& problem) {
    const int fd = OpenUncached(path);
    if (fd < 0) {
        problem = QStringLiteral("Cannot open '%1': %2.").arg(ShownText(path), SystemText(errno));
        return nullptr;
    }
    return std::unique_ptr<ImageChunkReader>(
        new ImageChunkReader(path, std::make_unique<ChunkReader>(fd), std::move(decoder)));
}

ImageChunkReader::ImageChunkReader(QString path, std::unique_ptr<ChunkReader> reader,
                                   std::unique_ptr<Decoder> decoder)
    : m_path(std::move(path)), m_reader(std::move(reader)), m_decoder(std::move(decoder)) {
    if (m_decoder)
        m_output.resize(ChunkReader::kChunkSize);
}

ImageChunkReader::Chunk ImageChunkReader::Next() {
    return m_decoder ? NextDecoded() : NextStored();
}

void ImageChunkReader::Release() {
    if (!m_decoder)
        m_reader->Release(); // a decoded chunk's buffer is refilled by the next call
}

QString ImageChunkReader::DamageAhead(const std::function<bool()>& stop) {
    if (!m_decoder)
        return {};
    while (!m_decodedEnd && !stop()) {
        if (const Chunk chunk = NextDecoded(); !chunk.failure.isEmpty())
            return chunk.failure;
    }
    return {};
}

QString ImageChunkReader::StoredSha256() {
    return m_storedSha256;
}

ImageChunkReader::Chunk ImageChunkReader::NextStored() {
    const ChunkReader::Chunk stored = m_reader->Next();
    m_storedRead += stored.size;
    Chunk chunk{stored.data, stored.size, stored.offset, {}, false};
    if (stored.error != 0)
        chunk.failure = ReadFailure(stored.offset + stored.size, stored.error);
    else if (stored.size < ChunkReader::kChunkSize)
        chunk.failure = DownloadFailureOr({}); // the bytes ended: all of them, or a broken download
    return chunk;
}

// Fills a whole chunk with decompressed bytes unless the image ends first.
// The decoder ends the image only where its last stream ends at the end of
// the file; anything else is damage, said with the decompressed offset it
// came at.
ImageChunkReader::Chunk ImageChunkReader::NextDecoded() {
    Chunk chunk{m_output.data(), 0, m_decodedOffset, {}, false};
    int stalls = 0;
    while (chunk.size < m_output.size() && !m_decodedEnd) {
        if (m_inputUsed == m_input.size && !m_inputEnded && !TakeInput(chunk.failure))
            break;
        const size_t left = m_input.size - m_inputUsed;
        const vorlik::codec::CodecStep step =
            m_decoder->Decode(m_input.data + m_inputUsed, left, m_output.data() + chunk.size,
                              m_output.size() - chunk.size, m_inputEnded);
        m_inputUsed += step.consumed;
        chunk.size += step.produced;
        if (!step.damage.empty()) {
            chunk.failure = DownloadFailureOr(Damage(step.damage));
            chunk.damaged = chunk.failure == Damage(step.damage);
            break;
        }
        if (step.streamEnd) {
            m_decodedEnd = true; // at the end of the file, with nothing after it
            break;
        }
        // Bytes offered and room left, twice without a byte taken or given:
        // the data cannot go on (never a loop without end).
        const bool stuck = step.consumed == 0 && step.produced == 0 &&
                           (m_inputEnded || m_inputUsed < m_input.size);
        stalls = stuck ? stalls + 1 : 0;
        if (stalls == 2) {
            const QString damage = Damage("its compressed data cannot be decoded further");
            chunk.failure = DownloadFailureOr(damage);
            chunk.damaged = chunk.failure == damage;
            break;
        }
    }
    if (!chunk.failure.isEmpty())
        m_decodedEnd = true;
    else if (m_decodedEnd && m_inputEnded && m_storedSha256.isEmpty())
        m_storedSha256 = m_storedHash.HexDigest(); // once: it ends the hashing
    m_decodedOffset += chunk.size;
    return chunk;
}

bool ImageChunkReader::TakeInput(QString& failure) {
    if (m_holdsInput)
        m_reader->Release();
    m_input = m_reader->Next();
    m_holdsInput = true;
    m_inputUsed = 0;
    if (m_input.error != 0) {
        failure = ReadFailure(m_input.offset + m_input.size, m_input.error);
        return false;
    }
    m_storedHash.Update(m_input.data, m_input.size);
    m_storedRead += m_input.size;
    m_inputEnded = m_input.size < ChunkReader::kChunkSize;
    if (m_inputEnded && !(failure = DownloadFailureOr({})).isEmpty())
        return false;
    return true;
}

QString ImageChunkReader::ReadFailure(uint64_t offset, int error) const {
    return QStringLiteral("Cannot read '%1' at offset %2: %3.")
        .arg(ShownText(m_path))
        .arg(offset)
        .arg(SystemText(error));
}

QString ImageChunkReader::Damage(const std::string& why) const {
    return QString(kImageDamaged)
        .arg(ShownText(m_path), QString::fromStdString(why))
        .arg(m_decoder->Produced());
}
