// The bytes of a file or device as the check after a job reads them: as
// they are, or for a compressed image (known by its name's ending) its
// decompressed bytes. The stored bytes are read ahead by a ChunkReader on a
// thread of its own; the decompression runs on the caller's.
#pragma once

#include "ChunkReader.h"
#include "Sha256.h"
#include "codec/Decoder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HttpDownload;

class ImageChunkReader {
  public:
    struct Chunk {
        const unsigned char* data = nullptr;
        size_t size = 0; // below ChunkReader::kChunkSize only at the end or at a failure
        uint64_t offset = 0;
        QString failure;      // why the bytes end here: a read that failed, or damage
        bool damaged = false; // the failure is damage the decoder found
    };

    // Opens what the medium holds, not what memory remembers of it: direct
    // reads where the file system or device takes them. An image's web
    // address is downloaded as it is read. Null, with the reason in
    // `problem`, when it cannot be opened or decompressed here.
    // `stop` is asked on a download's thread: true ends the download, so
    // that a reader waiting for its bytes sees their end.
    static std::unique_ptr<ImageChunkReader> Open(const QString& path, QString& problem,
                                                  const std::function<bool()>& stop = {});
    ~ImageChunkReader();
    // The bytes as stored, whatever the name says.
    static std::unique_ptr<ImageChunkReader> OpenStored(const QString& path, QString& problem);

    // The next chunk in order; an empty one at the end.
    Chunk Next();
    // Gives the chunk from Next back.
    void Release();
    bool Compressed() const { return m_decoder != nullptr; }
    // Decompresses what is left of a compressed image, for the damage that
    // garbled its bytes before its checksum told: the damage text, or empty
    // text when there is none (or it is not compressed, or `stop` said so).
    QString DamageAhead(const std::function<bool()>& stop);
    // The SHA-256 of a compressed image's stored bytes once they were all
    // read; empty before that and for anything not compressed.
    QString StoredSha256();
    // Of a downloaded image's bytes as published, once all of them came;
    // empty before that and for a file.
    QString DownloadedSha256() const;
    // The image is a download.
    bool Downloading() const { return m_download != nullptr; }
    // The bytes as stored taken so far: a download's bytes received.
    uint64_t StoredBytesRead() const { return m_storedRead; }

  private:
    static std::unique_ptr<ImageChunkReader>
    OpenWith(const QString& path, std::unique_ptr<vorlik::codec::Decoder> decoder,
             QString& problem);
    static std::unique_ptr<ImageChunkReader> OpenAddress(const QString& url, QString& problem,
                                                         const std::function<bool()>& stop);
    ImageChunkReader(QString path, std::unique_ptr<ChunkReader> reader,
                     std::unique_ptr<vorlik::codec::Decoder> decoder);
    // A download's failure, which explains why its bytes ended (or broke the
    // decoder); `otherwise` when there is none.
    QString DownloadFailureOr(const QString& otherwise) const;
    Chunk NextStored();
    Chunk NextDecoded();
    // Takes the next stored chunk as the decoder's input; false, with
    // `failure` set, when it could not be read.
    bool TakeInput(QString& failure);
    QString ReadFailure(uint64_t offset, int error) const;
    QString Damage(const std::string& why) const;

    QString m_path;
    std::unique_ptr<HttpDownload> m_download; // an address's, feeding m_reader
    std::unique_ptr<ChunkReader> m_reader;
    std::unique_ptr<vorlik::codec::Decoder> m_decoder;
    // A compressed image: the stored chunk being decoded and the output.
    ChunkReader::Chunk m_input;
    size_t m_inputUsed = 0;
    bool m_holdsInput = false;
    bool m_inputEnded = false;
    bool m_decodedEnd = false;
    uint64_t m_decodedOffset = 0;
    std::vector<unsigned char> m_output;
    Sha256 m_storedHash;
    uint64_t m_storedRead = 0;
    QString m_storedSha256;
};
