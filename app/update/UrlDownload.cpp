#include "UrlDownload.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>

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
    connect(&FSilence, &QTimer::timeout, this, &TUrlDownload::Abort);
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
    if (!IsSecureUrl(url) || FReply)
        return false;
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
    QTimer deadline;
    if (limits.timeoutKind == TimeoutKind::WholeRequest) {
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, this, &TUrlDownload::Abort);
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
    if (!FFailed && !FCut && Drain() != DrainResult::Written)
        FFailed = true;
    const bool whole = reply->error() == QNetworkReply::NoError && EndedAsAnnounced();
    FReply = nullptr;
    FSink = nullptr;
    return !FFailed && IsSuccessStatus(*reply) && IsPlainBody(*reply) && (FCut || whole);
}

void TUrlDownload::OnReadyRead() {
    if (FPaused || !FReply)
        return;
    if (FLimits.timeoutKind == TimeoutKind::Silence)
        FSilence.start(FLimits.timeoutMsecs);
    switch (Drain()) {
    case DrainResult::Refused:
        Abort();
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

// Moves what has arrived into the sink. Refused when the sink refuses it or
// the body grows past a limit it may not pass; Full when the first part
// that is kept is complete.
TUrlDownload::DrainResult TUrlDownload::Drain() {
    QByteArray chunk = FReply->readAll();
    const qint64 room = FLimits.maxBytes < 0
                            ? chunk.size()
                            : std::min<qint64>(chunk.size(), FLimits.maxBytes - FWritten);
    const bool overLimit = room < chunk.size();
    if (overLimit && FLimits.overLimit == OverLimit::Fail)
        return DrainResult::Refused;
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
    if (!IsRunning())
        return;
    FFailed = true;
    FReply->abort();
}
