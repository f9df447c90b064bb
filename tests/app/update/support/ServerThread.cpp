/*
 * Runs a TestHttpsServer on a QThread of its own. The constructor starts the thread, which builds
 * the server, lets `serve` register the answers, starts listening and hands the port back through
 * a promise. The thread then turns an event loop until Stop quits it. After that loop ends, the
 * thread copies the server's request lists into this object, so Requests and RequestHeads are
 * filled only once Stop has returned. The free functions make libcurl trust the test certificate
 * and create the application object that download tests need.
 */
#include "ServerThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace updatetest {

ServerThread::ServerThread(std::function<void(TestHttpsServer&)> serve,
                           const TestCertificate& certificate) {
    std::promise<quint16> listening;
    auto port = listening.get_future();
    // The constructor blocks on port.get() until the thread calls set_value, so the thread uses
    // the captured references to `listening` and `certificate` only while the constructor is still
    // running.
    m_thread.reset(QThread::create([this, serve, &listening, &certificate] {
        TestHttpsServer server(certificate);
        serve(server);
        // A failed Listen yields port 0, which is what makes Listening() return false.
        listening.set_value(server.Listen() ? static_cast<quint16>(server.Url("/").port()) : 0);
        QEventLoop loop; // QThread::quit ends it
        loop.exec();
        // These copies run on the server's thread after its loop has ended, which is why the lists
        // may be read only after Stop.
        m_requests = server.requests;
        m_heads = server.requestHeads;
    }));
    m_thread->start();
    m_port = port.get();
}

ServerThread::~ServerThread() {
    Stop();
}

QUrl ServerThread::Url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path));
}

// A missing or already finished thread returns at once, so the destructor does nothing more after
// an explicit Stop.
void ServerThread::Stop() {
    if (!m_thread || m_thread->isFinished())
        return;
    m_thread->quit();
    m_thread->wait();
}

void TrustTestAuthorityForCurl() {
    // Static, so the file outlives the call and stays in place for as long as SSL_CERT_FILE names
    // it.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("authority.pem"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(TrustedCertificate().certificate.toPem());
    file.close();
    ::setenv("SSL_CERT_FILE", path.toLocal8Bit().constData(), 1);
}

std::string PrepareDownloadTests() {
    // These are static because QCoreApplication keeps references to argc and argv beyond its
    // constructor.
    static int argc = 1;
    static char name[] = "download_tests";
    static char* argv[] = {name, nullptr};
    // Only one application object is ever made, and it is never deleted. A test binary that
    // already has one keeps using it.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    if (!TrustedCertificate().IsValid())
        return "openssl cannot make the test's certificate";
    TrustTestAuthorityForCurl();
    return {};
}

} // namespace updatetest
