#include "host/TargetPipe.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// A pipe as large as an unprivileged process may make it, so that a job
// finds a whole transfer waiting more often; the default is kept otherwise.
constexpr int kPipeBytes = 1 << 20;

} // namespace

TargetPipe::TargetPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("Cannot make a pipe: %1.")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_read = ends[0];
    m_write = ends[1];
    ::fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
}

TargetPipe::~TargetPipe() {
    CloseWriting();
    CloseReading();
}

QString TargetPipe::SourcePath() const {
    return QStringLiteral("/proc/self/fd/%1").arg(m_read);
}

// A reader that went away would raise SIGPIPE, which ends the whole program:
// the writing thread holds it back for good and sees EPIPE instead.
bool TargetPipe::Write(const unsigned char* data, size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    size_t done = 0;
    while (done < size && m_write >= 0) {
        const ssize_t n = ::write(static_cast<int>(m_write), data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return done == size;
}

void TargetPipe::CloseWriting() {
    if (m_write >= 0)
        ::close(static_cast<int>(m_write));
    m_write = -1;
}

void TargetPipe::CloseReading() {
    if (m_read >= 0)
        ::close(static_cast<int>(m_read));
    m_read = -1;
}

} // namespace host
