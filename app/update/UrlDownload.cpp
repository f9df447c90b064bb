#include "UrlDownload.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

#include <algorithm>
#include <memory>

namespace {

// What the network layer may hold unread: while the transfer is paused the
// buffer fills and the server is held back.
constexpr qint64 kReadBufferBytes = 256 * 1024;

QNetworkRequest FreshRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The file as it is stored: a body the network layer unpacks loses the
    // length it was sent with, and a cut stream unpacks like a whole one.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

bool IsSuccessStatus(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// The body is the file itself, not an encoding of it.
bool IsPlainBody(const QNetworkReply& reply) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return encoding.isEmpty() || encoding == "identity";
}

bool IsChunked(const QNetworkReply& reply) {
    return reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

} // namespace

TUrlDownload::TUrlDownload(QObject* parent) : QObject(parent) {
    FManager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    FSilence.setSingleShot(true);
    connect(&FSilence, &QTimer::timeout, this, &TUrlDownload::TimedOut);
}

bool TUrlDownload::IsSecureUrl(const QUrl& url) {
    return url.isValid() &&
           url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

bool TUrlDownload::IsRunning() const {
    return FReply && !FReply->isFinished();
}

bool TUrlDownload::Run(const QUrl& url, QIODevice& sink, const Limits& limits) {
    if (FReply)
        return false;
    FFailure.clear();
    FSslProblem.clear();
    if (!IsSecureUrl(url)) {
        FFailure = QStringLiteral("'%1' is no https address").arg(url.toString());
        return false;
    }
    FFailed = false;
    FPaused = false;
    FCut = false;
    FWritten = 0;
    FSink = &sink;
    FLimits = limits;
    std::unique_ptr<QNetworkReply> reply(FManager.get(FreshRequest(url)));
    reply->setReadBufferSize(kReadBufferBytes);
    FReply = reply.get();
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::readyRead, this, &TUrlDownload::OnReadyRead);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply.get(), &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        if (!errors.isEmpty())
            FSslProblem = errors.first().errorString();
    });
    QTimer deadline;
    if (limits.timeoutKind == TimeoutKind::WholeRequest) {
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, this, &TUrlDownload::TimedOut);
        deadline.start(limits.timeoutMsecs);
    } else {
        FSilence.start(limits.timeoutMsecs);
    }
    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the application quits; the transfer goes with it.
    if (!reply->isFinished())
        Abort();
    FSilence.stop();
    if (!FFailed && !FCut) {
        const DrainResult rest = Drain();
        if (rest != DrainResult::Written)
            FailWith(
                rest == DrainResult::Refused
                    ? QStringLiteral("the file could not be written at byte %1: %2")
                          .arg(FWritten)
                          .arg(FSink->errorString())
                    : QStringLiteral("the server sent more than %1 bytes").arg(FLimits.maxBytes));
    }
    if (!FFailed)
        FFailure = ReplyFailure();
    FReply = nullptr;
    FSink = nullptr;
    return !FFailed && FFailure.isEmpty();
}

void TUrlDownload::OnReadyRead() {
    if (FPaused || !FReply)
        return;
    if (FLimits.timeoutKind == TimeoutKind::Silence)
        FSilence.start(FLimits.timeoutMsecs);
    switch (Drain()) {
    case DrainResult::Refused:
        FailWith(QStringLiteral("the file could not be written at byte %1: %2")
                     .arg(FWritten)
                     .arg(FSink->errorString()));
        break;
    case DrainResult::OverLimit:
        FailWith(QStringLiteral("the server sent more than %1 bytes").arg(FLimits.maxBytes));
        break;
    case DrainResult::Full:
        // The part wanted is in; the rest is not fetched.
        FCut = true;
        FReply->abort();
        break;
    case DrainResult::Written:
        if (!FFailed)
            emit Progress(FWritten);
        break;
    }
}

// Moves what has arrived into the sink. Refused when the sink refuses it,
// OverLimit when the body grows past a limit it may not pass; Full when the
// first part that is kept is complete.
TUrlDownload::DrainResult TUrlDownload::Drain() {
    QByteArray chunk = FReply->readAll();
    const qint64 room = FLimits.maxBytes < 0
                            ? chunk.size()
                            : std::min<qint64>(chunk.size(), FLimits.maxBytes - FWritten);
    const bool overLimit = room < chunk.size();
    if (overLimit && FLimits.overLimit == OverLimit::Fail)
        return DrainResult::OverLimit;
    chunk.truncate(room);
    if (FSink->write(chunk) != chunk.size())
        return DrainResult::Refused;
    FWritten += chunk.size();
    return overLimit ? DrainResult::Full : DrainResult::Written;
}

// Whole only when the body ended as HTTP says it ends: at the length given,
// at the last chunk (the network layer fails a chunked body without it), or
// at the end of an HTTP/2 stream. A body with neither ends when the
// connection does, and a cut connection cannot be told from a finished one.
bool TUrlDownload::EndedAsAnnounced() const {
    const QVariant announced = FReply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid())
        return announced.toLongLong() == FWritten;
    return IsChunked(*FReply) || FReply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
}

// In the order that names the first cause: the certificate before anything
// the server said, its status before its body.
QString TUrlDownload::ReplyFailure() const {
    const QNetworkReply& reply = *FReply;
    const QNetworkReply::NetworkError error = reply.error();
    if (!FSslProblem.isEmpty() || error == QNetworkReply::SslHandshakeFailedError)
        return QStringLiteral("certificate problem: %1")
            .arg(FSslProblem.isEmpty() ? reply.errorString() : FSslProblem);
    if (error == QNetworkReply::InsecureRedirectError)
        return QStringLiteral("the server redirected to an address that is no https address: %1")
            .arg(QString::fromUtf8(reply.rawHeader("Location")));
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    const QString cut = announced.isValid()
                            ? QStringLiteral("connection cut at byte %1 of %2")
                                  .arg(FWritten)
                                  .arg(announced.toLongLong())
                            : QStringLiteral("connection cut at byte %1").arg(FWritten);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !IsSuccessStatus(reply))
        return QStringLiteral("HTTP status %1 %2")
            .arg(status.toInt())
            .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    if (!status.isValid() && error == QNetworkReply::RemoteHostClosedError)
        return cut + QStringLiteral(", before an answer: ") + reply.errorString();
    if (!status.isValid())
        return error == QNetworkReply::NoError ? QStringLiteral("the server sent no answer")
                                               : reply.errorString();
    if (!IsPlainBody(reply))
        return QStringLiteral("the server sent the file encoded (%1), not as it is stored")
            .arg(QString::fromLatin1(reply.rawHeader("Content-Encoding")));
    // A body kept in part was cut on purpose.
    if (FCut)
        return {};
    if (error != QNetworkReply::NoError)
        return cut + QStringLiteral(": ") + reply.errorString();
    if (!EndedAsAnnounced())
        return announced.isValid() || IsChunked(reply)
                   ? cut
                   : QStringLiteral("the connection ended at byte %1, and with neither a length "
                                    "nor chunks from the server a cut connection cannot be told "
                                    "from the file's end")
                         .arg(FWritten);
    return {};
}

void TUrlDownload::SetPaused(bool paused) {
    FPaused = paused;
    if (FLimits.timeoutKind != TimeoutKind::Silence || !IsRunning())
        return;
    if (paused) {
        FSilence.stop();
        return;
    }
    FSilence.start(FLimits.timeoutMsecs);
    // What arrived meanwhile waits in the reply; it is taken at once.
    QTimer::singleShot(0, this, &TUrlDownload::OnReadyRead);
}

void TUrlDownload::Abort() {
    FailWith(QStringLiteral("the transfer was stopped at byte %1").arg(FWritten));
}

void TUrlDownload::TimedOut() {
    const QString seconds = QString::number(FLimits.timeoutMsecs / 1000.0, 'g', 3);
    FailWith(FLimits.timeoutKind == TimeoutKind::Silence
                 ? QStringLiteral("no data for %1 s: connection cut at byte %2")
                       .arg(seconds)
                       .arg(FWritten)
                 : QStringLiteral("no answer within %1 s: connection cut at byte %2")
                       .arg(seconds)
                       .arg(FWritten));
}

void TUrlDownload::FailWith(const QString& reason) {
    if (!IsRunning())
        return;
    if (!FFailed)
        FFailure = reason;
    FFailed = true;
    FReply->abort();
}
