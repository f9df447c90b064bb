// A TestHttpsServer on a thread of its own, for tests whose own thread
// waits while the server must answer: a program run to its end, or a job
// run on the test's thread. What it was asked is read once it has stopped.
#pragma once

#include "TestHttpsServer.h"

#include <QByteArrayList>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <functional>
#include <future>
#include <string>

namespace updatetest {

class ServerThread {
  public:
    // `serve` sets up the answers, on the server's thread, before it listens.
    explicit ServerThread(std::function<void(TestHttpsServer&)> serve,
                          const TestCertificate& certificate = TrustedCertificate());
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    bool Listening() const { return m_port != 0; }
    QUrl Url(const QString& path) const;
    // Ends the server; then the requests can be read.
    void Stop();
    const QStringList& Requests() const { return m_requests; }
    const QByteArrayList& RequestHeads() const { return m_heads; }

  private:
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    QStringList m_requests;
    QByteArrayList m_heads;
};

// Writes the trusted test certificate where SSL_CERT_FILE names it, so that
// downloads through libcurl in this process and its children trust it.
void TrustTestAuthorityForCurl();

// What a test of downloads needs first: an application object for the
// server's thread, the test certificate, and libcurl trusting it. Empty
// when ready, else the reason to skip.
std::string PrepareDownloadTests();

} // namespace updatetest
