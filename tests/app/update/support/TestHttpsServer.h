// A real HTTPS server on 127.0.0.1, run on the test's own thread, serving
// canned answers: whole bodies, truncated ones, resets, redirects to plain
// HTTP, silence, and bodies held back until the test lets them go.
#pragma once

#include "TestCertificate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslServer>
#include <QStringList>
#include <QUrl>

namespace updatetest {

struct Answer {
    enum Kind {
        Whole,          // status and the whole body
        Truncated,      // announces the body, sends half of it, hangs up
        Reset,          // resets the connection instead of answering
        RedirectToHttp, // sends the client to the same path over plain HTTP
        Silent,         // never answers
        HeldBack,       // sends `firstPart` bytes, the rest after Release()
        Raw,            // sends `head` as given and the body, then ends as `ending` says
        File,           // the body as a file: ETag, Accept-Ranges, and Range requests
    };
    enum class Ending {
        TlsClose,           // closes TLS properly, then the connection
        CutWithoutTlsClose, // drops the connection with no TLS close
    };
    Answer(Kind k = Whole, QByteArray b = {}, int s = 200, qsizetype first = 0)
        : kind(k), body(std::move(b)), status(s), firstPart(first) {}
    // `head` is the status line and the header lines, without the blank line.
    static Answer RawAnswer(const QByteArray& head, QByteArray body, Ending ending) {
        Answer answer(Raw, std::move(body));
        answer.head = head + "\r\n\r\n";
        answer.ending = ending;
        return answer;
    }
    Kind kind;
    QByteArray body;
    int status;
    qsizetype firstPart;
    QByteArray head;
    Ending ending = Ending::TlsClose;
    // File: its ETag; the first answer from byte 0 that is longer than
    // `cutAt` bytes is cut there, when `cutAt` is above 0; later answers give `etagAfterCut`
    // when it is set, as a file replaced on the server does.
    static Answer FileAnswer(QByteArray body, QByteArray etag, qsizetype cutAt = 0,
                             QByteArray etagAfterCut = {}) {
        Answer answer(File, std::move(body));
        answer.etag = std::move(etag);
        answer.firstPart = cutAt;
        answer.etagAfterCut = std::move(etagAfterCut);
        return answer;
    }
    QByteArray etag;
    QByteArray etagAfterCut;
    bool cut = false; // the cut was made
};

class TestHttpsServer : public QObject {
  public:
    explicit TestHttpsServer(const TestCertificate& certificate);
    bool Listen();
    QUrl Url(const QString& path) const;

    void Serve(const QString& path, const Answer& answer) { FAnswers.insert(path, answer); }
    // Sends what held-back answers kept and ends them.
    void Release();
    // Connections not yet closed on the server's side.
    qsizetype OpenConnections() const;
    // The paths asked for, in order, and the requests' header lines.
    QStringList requests;
    QList<QByteArray> requestHeads;

  private:
    void Accept();
    void Respond(QSslSocket* socket, const QString& path);
    void RespondWithFile(QSslSocket* socket, Answer& answer, const QByteArray& requestHead);
    // Drops the connection once everything written has left, with no TLS close.
    void CutWhenSent(QSslSocket* socket);

    QSslServer FServer;
    QHash<QString, Answer> FAnswers;
    QHash<QSslSocket*, QByteArray> FPending;
    QList<QPair<QPointer<QSslSocket>, QByteArray>> FHeldBack;
};

QByteArray Head(int status, qsizetype length);
// `data` as a gzip stream, as a server sends it with "Content-Encoding: gzip".
QByteArray Gzip(const QByteArray& data);
// `data` in chunks of `chunkSize`, with the last chunk that ends the body
// when `lastChunk` says so.
QByteArray Chunked(const QByteArray& data, qsizetype chunkSize, bool lastChunk);

} // namespace updatetest
