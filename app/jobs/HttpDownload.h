// An image on a web server, downloaded on a thread of its own into a pipe
// whose other end a ChunkReader reads, so that the bytes reach the restore
// as a file's would, with no copy of the image kept anywhere. A connection
// that drops is resumed from the byte it stopped at, with a range request,
// a few times with a short pause, as long as the server takes ranges and the
// file on it is the one the download began with (the same ETag, or else the
// same Last-Modified). A download that stays silent for 30 seconds fails.
// The SHA-256 of the bytes as published is taken on the way.
#pragma once

#include "Sha256.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// What a first answer told of the file on the server.
struct HttpFileFacts {
    uint64_t length = 0;  // 0 when the server did not say
    QString etag;         // empty when it gave none
    QString lastModified; // empty when it gave none
    bool ranges = false;  // it takes range requests
};

class HttpDownload {
  public:
    struct Limits {
        std::chrono::milliseconds silence{30000}; // no byte for this long fails the download
        int resumes = 3;                          // attempts after a dropped connection
        std::chrono::milliseconds pause{1000};    // before the first, doubled before each next
    };
    // Asked about once a second on the download's thread, also while no
    // byte comes: true ends the download as Cancel does.
    using StopQuestion = std::function<bool()>;

    // Starts at once. `facts` are the first answer's, against which a
    // resumed answer is held.
    HttpDownload(QString url, HttpFileFacts facts, Limits limits, StopQuestion stop = {});
    HttpDownload(QString url, HttpFileFacts facts, StopQuestion stop = {})
        : HttpDownload(std::move(url), std::move(facts), Limits{}, std::move(stop)) {}
    // Cancels and waits for the thread.
    ~HttpDownload();
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // The pipe's reading end, for a ChunkReader, which closes it; -1 when
    // the pipe could not be made (Failure says why). Taken once.
    int TakeReadEnd();
    // Ends the download within about a second; the reader sees the end.
    void Cancel();
    // Why the bytes ended before the file did; empty while it runs and after
    // a whole download. Valid once the reader has seen the end.
    QString Failure() const;
    // Of the bytes delivered, once the whole file was; empty before.
    QString DownloadedSha256() const;
    // How often a dropped connection was resumed.
    int Resumes() const { return m_resumes; }

  private:
    void Run();
    // One request from `m_delivered` on; true when the file ended.
    bool Transfer(bool resuming, QString& failure);
    bool Deliver(const char* data, size_t size);
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, long long, long long, long long, long long);
    void Fail(const QString& failure);

    const QString m_url;
    const HttpFileFacts m_facts;
    const Limits m_limits;
    const StopQuestion m_stop;
    int m_read = -1;
    int m_write = -1;
    std::atomic<bool> m_cancelled{false};
    std::atomic<uint64_t> m_delivered{0};
    std::atomic<int> m_resumes{0};
    Sha256 m_hash;
    mutable std::mutex m_mutex;
    QString m_failure;
    QString m_sha256;
    // Of the answer being received.
    HttpFileFacts m_answer;
    bool m_broken = false; // the pipe's reader went away
    bool m_silent = false; // no byte came for the whole silence
    std::chrono::steady_clock::time_point m_lastByte;
    std::thread m_thread;
};
