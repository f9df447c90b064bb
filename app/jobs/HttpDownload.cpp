/*
 * Streams one file from a web server into a pipe on a thread of its own, so the reader gets the
 * bytes in order, and their end when the thread stops. Run calls Transfer once, and again for each
 * resume, while libcurl feeds OnData, OnHeader and OnProgress. Deliver hashes, writes and counts
 * the bytes in m_delivered, the offset a resume asks from. Run reads m_cancelled, m_broken and
 * m_silent to choose between resuming and giving up.
 */
#include "HttpDownload.h"

#include "HttpTransfer.h"
#include "ImageAddress.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A header line's value when it is the named one ("ETag: x" → "x").
bool HeaderValue(const QByteArray& line, const char* name, QString& value) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
        return false;
    value = QString::fromLatin1(line.mid(colon + 1).trimmed());
    return true;
}

} // namespace

HttpDownload::HttpDownload(QString url, HttpFileFacts facts, Limits limits, StopQuestion stop)
    : m_url(std::move(url)), m_facts(std::move(facts)), m_limits(limits), m_stop(std::move(stop)) {
    // On failure no thread starts and both ends stay -1, so TakeReadEnd gives -1 and Failure says
    // why.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("Cannot make a pipe for the download.");
        return;
    }
    m_read = ends[0];
    m_write = ends[1];
    m_thread = std::thread([this] { Run(); });
}

HttpDownload::~HttpDownload() {
    // OnProgress or Deliver sees the cancel, the transfer aborts and Run closes the writing end,
    // so the join returns.
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
    if (m_read >= 0)
        ::close(m_read);
}

int HttpDownload::TakeReadEnd() {
    const int fd = m_read;
    m_read = -1;
    return fd;
}

void HttpDownload::Cancel() {
    m_cancelled = true;
}

QString HttpDownload::Failure() const {
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

QString HttpDownload::DownloadedSha256() const {
    const std::lock_guard lock(m_mutex);
    return m_sha256;
}

void HttpDownload::Fail(const QString& failure) {
    const std::lock_guard lock(m_mutex);
    // The first reason wins: the changed file that Deliver reports is not replaced by what
    // Transfer says after it.
    if (m_failure.isEmpty())
        m_failure = failure;
}

// The writing end closes when the thread ends, whatever ended it: the
// reader sees the end of the bytes, and then asks why.
void HttpDownload::Run() {
    // A reader that went away must not end the program with SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // Blocked on this thread only, so a write to a closed pipe fails with EPIPE instead, and
    // Deliver takes that as a reader gone.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    auto pause = m_limits.pause;
    for (int attempt = 0;; ++attempt) {
        QString failure;
        if (Transfer(attempt > 0, failure)) {
            const std::lock_guard lock(m_mutex);
            m_sha256 = m_hash.HexDigest();
            break;
        }
        // Never resumed: a cancel, a reader gone, a silent server, a download with no byte yet, or
        // a server that gave no ranges or no validator to hold the new answer against.
        const bool resumable = !m_cancelled && !m_broken && !m_silent && m_delivered > 0 &&
                               m_facts.ranges &&
                               (!m_facts.etag.isEmpty() || !m_facts.lastModified.isEmpty());
        // With the default Limits, attempts 0 to 3 run, so there are four requests at most.
        if (!resumable || attempt >= m_limits.resumes) {
            if (!m_cancelled)
                Fail(failure);
            break;
        }
        // Waits in 50 ms steps so a cancel cuts the pause short; with the default 1000 ms, the
        // pauses are 1, 2 and 4 seconds.
        for (auto waited = std::chrono::milliseconds(0); waited < pause && !m_cancelled;
             waited += std::chrono::milliseconds(50))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pause *= 2;
        ++m_resumes;
    }
    ::close(m_write);
    m_write = -1;
}

bool HttpDownload::Transfer(bool resuming, QString& failure) {
    CurlHandle handle = NewHttpTransfer(m_url);
    if (!handle) {
        failure = QStringLiteral("Cannot start the download of '%1'.").arg(ShownAddress(m_url));
        return false;
    }
    CURL* curl = handle.get();
    // Cleared so OnHeader fills it from this answer alone, while m_lastByte restarts the silence
    // at this request.
    m_answer = {};
    m_lastByte = std::chrono::steady_clock::now();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpDownload::OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpDownload::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpDownload::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Asks for the rest from the byte the pipe has already had, so no byte is written twice.
    if (resuming)
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE,
                         static_cast<curl_off_t>(m_delivered.load()));
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    const CURLcode code = curl_easy_perform(curl);
    const QString shown = ShownAddress(m_url);
    const uint64_t at = m_delivered;
    const QString of =
        m_facts.length > 0 ? QStringLiteral(" of %1").arg(m_facts.length) : QString();
    if (code == CURLE_OK) {
        // A length of 0 is unknown, so any clean end is whole; with a length of 1000 and 600 bytes
        // delivered, the text says byte 600 of 1000.
        if (m_facts.length == 0 || at == m_facts.length)
            return true;
        failure =
            QStringLiteral("The download of '%1' ended at byte %2%3.").arg(shown).arg(at).arg(of);
        return false;
    }
    // Aborted and write errors come from this object's own callbacks, so only other errors after
    // some bytes are told as a break with libcurl's detail; the rest go to HttpFailureText.
    if (m_silent)
        failure =
            QStringLiteral("The download of '%1' received no data for %2 seconds, at byte %3%4.")
                .arg(shown)
                .arg(m_limits.silence.count() / 1000)
                .arg(at)
                .arg(of);
    else if (at > 0 && code != CURLE_ABORTED_BY_CALLBACK && code != CURLE_WRITE_ERROR)
        failure = QStringLiteral("The download of '%1' broke at byte %2%3: %4.")
                      .arg(shown)
                      .arg(at)
                      .arg(of)
                      .arg(QString::fromUtf8(*detail ? detail : curl_easy_strerror(code)));
    else if (failure.isEmpty())
        failure = HttpFailureText(m_url, code, HttpStatus(curl), detail);
    return false;
}

size_t HttpDownload::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& download = *static_cast<HttpDownload*>(self);
    const QByteArray line(data, static_cast<qsizetype>(size * count));
    if (line.startsWith("HTTP/"))
        download.m_answer = {}; // a redirect's head: the next one counts
    HeaderValue(line, "ETag", download.m_answer.etag);
    HeaderValue(line, "Last-Modified", download.m_answer.lastModified);
    return size * count;
}

// The first bytes of a resumed answer are taken only from the file begun
// with, and only where it stopped: anything else ends the download.
size_t HttpDownload::OnData(char* data, size_t size, size_t count, void* self) {
    auto& download = *static_cast<HttpDownload*>(self);
    const size_t bytes = size * count;
    return download.Deliver(data, bytes) ? bytes : 0;
}

bool HttpDownload::Deliver(const char* data, size_t size) {
    if (m_cancelled)
        return false;
    if (m_resumes > 0 || m_delivered > 0) {
        // With a first ETag, the ETags alone decide; without one, the answer must have none
        // either, and the Last-Modified dates must be equal.
        const bool sameFile =
            m_answer.etag == m_facts.etag &&
            (!m_facts.etag.isEmpty() || m_answer.lastModified == m_facts.lastModified);
        if (!sameFile) {
            Fail(QStringLiteral("The download of '%1' broke at byte %2, and the file on the "
                                "server has changed since: it cannot be resumed.")
                     .arg(ShownAddress(m_url))
                     .arg(m_delivered.load()));
            m_cancelled = true;
            return false;
        }
    }
    // Hashed in the order received, so on a whole download the digest covers exactly the bytes
    // written.
    m_hash.Update(reinterpret_cast<const unsigned char*>(data), size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_write, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A failed write, such as EPIPE once the reader closed its end, ends this download
            // with no resume.
            m_broken = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    m_delivered += size;
    m_lastByte = std::chrono::steady_clock::now();
    return true;
}

// Called about once a second also while nothing comes: the place to see a
// cancel and a silence.
int HttpDownload::OnProgress(void* self, long long, long long, long long, long long) {
    auto& download = *static_cast<HttpDownload*>(self);
    if (!download.m_cancelled && download.m_stop && download.m_stop())
        download.m_cancelled = true;
    if (download.m_cancelled)
        return 1;
    // With the default 30000 ms, more than 30 seconds with no byte ends the transfer, counted from
    // its start when none came yet.
    if (std::chrono::steady_clock::now() - download.m_lastByte > download.m_limits.silence) {
        download.m_silent = true;
        return 1;
    }
    return 0;
}
