// One HTTPS transfer into a device, fetched fresh past every cache, while
// the window thread keeps handling events. Certificates are verified as
// usual; a redirect to plain HTTP, a body that does not end where HTTP says
// it ends, a reset connection, an error status or a timeout all make the
// transfer fail.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QIODevice;
class QNetworkReply;

class TUrlDownload : public QObject {
    Q_OBJECT
  public:
    enum class TimeoutKind {
        WholeRequest, // the transfer must end within the timeout
        Silence,      // the transfer may last, but not stay silent that long
    };
    enum class OverLimit {
        Fail,          // a body past the limit fails the transfer
        KeepFirstPart, // the first `maxBytes` are kept and the rest not fetched
    };
    struct Limits {
        int timeoutMsecs = 30000;
        TimeoutKind timeoutKind = TimeoutKind::WholeRequest;
        qint64 maxBytes = -1; // no limit when negative
        OverLimit overLimit = OverLimit::Fail;
    };

    explicit TUrlDownload(QObject* parent = nullptr);

    // Writes the body of `url` into `sink`; true only when all of it
    // arrived and was written (or, when kept so, its first part). Only
    // https addresses are fetched.
    bool Run(const QUrl& url, QIODevice& sink, const Limits& limits);
    // Ends a running transfer as failed; a transfer that has already
    // ended keeps its result.
    void Abort();
    bool IsRunning() const;
    // While paused nothing more is read, so the server is held back too;
    // neither does silence count against the timeout.
    void SetPaused(bool paused);
    // Whether the last transfer kept only the first part of a longer body.
    bool WasCut() const { return FCut; }
    // Why the last transfer failed, in words for the log ("HTTP status 404
    // Not Found", "connection cut at byte 1000 of 5000", ...); empty after
    // a transfer that succeeded.
    QString FailureReason() const { return FFailure; }

    static bool IsSecureUrl(const QUrl& url);

  signals:
    // The bytes written so far, whenever more arrived. (The reply's own
    // progress signal is held back to a few a second, which can leave a
    // count unshown while the server pauses.)
    void Progress(qint64 bytesReceived);

  private:
    enum class DrainResult { Written, Refused, OverLimit, Full };
    void OnReadyRead();
    DrainResult Drain();
    bool EndedAsAnnounced() const;
    // Fails the running transfer with the reason given; the first reason
    // given stands.
    void FailWith(const QString& reason);
    void TimedOut();
    // Why the finished reply is no whole body; empty when it is one.
    QString ReplyFailure() const;

    QNetworkAccessManager FManager;
    QPointer<QNetworkReply> FReply;
    QIODevice* FSink = nullptr;
    Limits FLimits;
    QTimer FSilence;
    bool FFailed = false;
    bool FPaused = false;
    bool FCut = false;
    qint64 FWritten = 0;
    QString FFailure;
    QString FSslProblem; // what the certificate check found, when it failed
};
