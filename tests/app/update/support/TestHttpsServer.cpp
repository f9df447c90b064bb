/*
 * Serves canned HTTPS answers on localhost for the update tests. Accept takes each TLS connection
 * and buffers its bytes until a blank line ends the request head. It then records the path and the
 * head, and Respond writes the answer registered for that path, or a 404 when there is none. The
 * registered answer can be sent whole, cut in half, reset, redirected, left silent, held back
 * until Release, written raw, or served as a file with byte ranges. Head, Gzip and Chunked build
 * answer bytes, and CutWhenSent ends a connection without the TLS close once its data is written.
 */
#include "TestHttpsServer.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>
#include <zlib.h>

namespace updatetest {

// Every canned head announces the full length and closes the connection. Truncated and HeldBack
// answers therefore promise more bytes than they send at first.
QByteArray Head(int status, qsizetype length) {
    return "HTTP/1.1 " + QByteArray::number(status) +
           " Canned\r\nContent-Length: " + QByteArray::number(length) +
           "\r\nConnection: close\r\n\r\n";
}

QByteArray Gzip(const QByteArray& data) {
    z_stream stream{};
    // zlib reads a window of 15 plus 16 as "use the largest window and wrap the output in a gzip
    // header and trailer".
    constexpr int kGzipWindow = 15 + 16; // the largest window, with a gzip header
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound sizes the buffer so that a single Z_FINISH call can hold all the output. The
    // buffer is then trimmed to total_out, and any failure returns an empty array.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

// Chunk sizes are written in hex: 20 bytes with a chunkSize of 8 give chunks of 8, 8 and 4. When
// lastChunk is false, the closing "0" chunk is left out, so the body looks unfinished.
QByteArray Chunked(const QByteArray& data, qsizetype chunkSize, bool lastChunk) {
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += chunkSize) {
        const QByteArray chunk = data.mid(at, chunkSize);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return lastChunk ? out + "0\r\n\r\n" : out;
}

TestHttpsServer::TestHttpsServer(const TestCertificate& certificate) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate.certificate);
    config.setPrivateKey(certificate.key);
    // VerifyNone because the clients present no certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    FServer.setSslConfiguration(config);
    connect(&FServer, &QTcpServer::pendingConnectionAvailable, this, &TestHttpsServer::Accept);
}

bool TestHttpsServer::Listen() {
    // Port 0 lets the system pick a free port, and Url reads it back through serverPort.
    return FServer.listen(QHostAddress::LocalHost, 0);
}

QUrl TestHttpsServer::Url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path));
}

void TestHttpsServer::Accept() {
    while (FServer.hasPendingConnections()) {
        auto* socket = qobject_cast<QSslSocket*>(FServer.nextPendingConnection());
        // Connections that are not TLS sockets are skipped.
        if (!socket)
            continue;
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            // Bytes are buffered per socket, because a request head may arrive over several
            // readyRead signals.
            QByteArray& request = FPending[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            // In "GET /path HTTP/1.1" the second word is the path. A line with a single word gives
            // an empty path, which is answered as any unregistered path is.
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            requestHeads << request.left(request.indexOf("\r\n\r\n"));
            // The buffer is dropped before responding, so any later bytes on this socket start a
            // new request.
            FPending.remove(socket);
            requests << path;
            Respond(socket, path);
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpsServer::Respond(QSslSocket* socket, const QString& path) {
    const auto found = FAnswers.find(path);
    if (found == FAnswers.end()) {
        socket->write(Head(404, 0));
        socket->disconnectFromHost();
        return;
    }
    const Answer& answer = *found;
    switch (answer.kind) {
    case Answer::File:
        // The entry is passed as a mutable reference so that RespondWithFile can set `cut` on it.
        // requestHeads.last() is the head recorded just before this call.
        RespondWithFile(socket, *found, requestHeads.last());
        break;
    case Answer::Whole:
        socket->write(Head(answer.status, answer.body.size()) + answer.body);
        socket->disconnectFromHost();
        break;
    case Answer::Truncated:
        // Content-Length states the whole size while only half is sent: a 94-byte body sends 47
        // bytes and then closes.
        socket->write(Head(answer.status, answer.body.size()) +
                      answer.body.left(answer.body.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        break;
    case Answer::Reset: {
        // A linger of on with zero seconds makes the close that follows send a TCP reset instead
        // of an orderly end.
        const linger hard{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                     sizeof hard);
        socket->abort();
        break;
    }
    case Answer::RedirectToHttp:
        // The redirect names plain http on this same port.
        socket->write("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" +
                      QByteArray::number(FServer.serverPort()) + path.toLatin1() +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        break;
    // Nothing is written, and the connection stays open until the client gives up.
    case Answer::Silent:
        break;
    case Answer::HeldBack:
        socket->write(Head(answer.status, answer.body.size()) + answer.body.left(answer.firstPart));
        socket->flush();
        // The socket and the unsent rest are kept here until Release sends them.
        FHeldBack.append({socket, answer.body.mid(answer.firstPart)});
        break;
    case Answer::Raw:
        socket->write(answer.head + answer.body);
        // TlsClose ends the connection with a proper TLS close. Any other ending drops the
        // connection once the data is out, with no TLS close.
        if (answer.ending == Answer::Ending::TlsClose)
            socket->disconnectFromHost();
        else
            CutWhenSent(socket);
        break;
    }
}

// "Range: bytes=A-B", "bytes=A-" or "bytes=-N" gets a 206 with those
// bytes; none gets the whole file.
void TestHttpsServer::RespondWithFile(QSslSocket* socket, Answer& answer,
                                      const QByteArray& requestHead) {
    // With a size of 100, "bytes=-10" gives 90 to 99, "bytes=20-" gives 20 to 99, and
    // "bytes=20-200" is capped to 20 to 99. Without a Range header, the whole file is sent with
    // status 200.
    const auto size = answer.body.size();
    qsizetype first = 0;
    qsizetype last = size - 1;
    bool ranged = false;
    for (const QByteArray& line : requestHead.split('\n')) {
        const QByteArray header = line.trimmed();
        if (!header.toLower().startsWith("range: bytes="))
            continue;
        const QByteArray spec = header.mid(13);
        const qsizetype dash = spec.indexOf('-');
        ranged = true;
        if (dash == 0) {
            first = std::max<qsizetype>(0, size - spec.mid(1).toLongLong());
        } else {
            first = spec.left(dash).toLongLong();
            if (dash + 1 < spec.size())
                last = std::min<qsizetype>(last, spec.mid(dash + 1).toLongLong());
        }
    }
    // Once the first answer has been cut, a non-empty etagAfterCut replaces the ETag. A resumed
    // download then sees that the file has changed.
    const QByteArray etag =
        answer.cut && !answer.etagAfterCut.isEmpty() ? answer.etagAfterCut : answer.etag;
    const QByteArray body = answer.body.mid(first, last - first + 1);
    QByteArray head = ranged ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                                   QByteArray::number(first) + "-" + QByteArray::number(last) +
                                   "/" + QByteArray::number(size) + "\r\n"
                             : QByteArray("HTTP/1.1 200 OK\r\n");
    head += "Accept-Ranges: bytes\r\nETag: " + etag +
            "\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n";
    // Only the first answer that starts at byte 0 is cut after firstPart bytes, because `cut` then
    // stays set. Later requests get their full range.
    if (first == 0 && answer.firstPart > 0 && !answer.cut && body.size() > answer.firstPart) {
        answer.cut = true;
        socket->write(head + body.left(answer.firstPart));
        CutWhenSent(socket);
        return;
    }
    socket->write(head + body);
    socket->disconnectFromHost();
}

// Polls every 5 ms until both Qt's buffer and the TLS buffer are empty, so everything written
// reaches the kernel before the cut.
void TestHttpsServer::CutWhenSent(QSslSocket* socket) {
    auto* poll = new QTimer(socket);
    connect(poll, &QTimer::timeout, socket, [socket, poll] {
        if (socket->bytesToWrite() > 0 || socket->encryptedBytesToWrite() > 0)
            return;
        poll->stop();
        // The kernel still sends what it holds, then the connection ends
        // without the TLS close the client could tell a whole body by.
        ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_RDWR);
        socket->abort();
    });
    poll->start(5);
}

qsizetype TestHttpsServer::OpenConnections() const {
    qsizetype open = 0;
    // Sockets are made children of the server in Accept and delete themselves on disconnect. Any
    // child not yet unconnected therefore counts as open.
    for (const QSslSocket* socket : findChildren<QSslSocket*>()) {
        if (socket->state() != QAbstractSocket::UnconnectedState)
            ++open;
    }
    return open;
}

void TestHttpsServer::Release() {
    for (const auto& [socket, rest] : FHeldBack) {
        // Null entries are skipped.
        if (!socket)
            continue;
        socket->write(rest);
        socket->disconnectFromHost();
    }
    FHeldBack.clear();
}

} // namespace updatetest
