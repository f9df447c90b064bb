// The bytes of one target on their way to its engine job: a short queue of
// chunks, shared with the other targets, and a thread of its own that
// writes them into the pipe the job reads, so that a target that takes its
// bytes slowly holds up only its own queue.
#pragma once

#include "host/TargetPipe.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TargetFeed {
  public:
    using Chunk = std::shared_ptr<const std::vector<unsigned char>>;
    static constexpr size_t kQueuedChunks = 8;

    // Check Failure() before use.
    TargetFeed();
    // Drops what is queued and waits for the thread.
    ~TargetFeed();
    TargetFeed(const TargetFeed&) = delete;
    TargetFeed& operator=(const TargetFeed&) = delete;

    // Why the pipe could not be made; empty when it was.
    const QString& Failure() const { return m_pipe.Failure(); }
    // What the target's engine job opens as its source.
    QString SourcePath() const { return m_pipe.SourcePath(); }
    // Queues a chunk, waiting at most `wait` for room; false when no room
    // came in time, so that the caller can look at its stop and offer again.
    // A target whose job has gone takes every chunk and drops it.
    bool Offer(const Chunk& chunk, std::chrono::milliseconds wait);
    // No more chunks: the job sees the end of its data after the queued ones.
    void End();
    // Drops what is queued: the job sees the end of its data at once.
    void Drop();
    // Called once the target's engine job has returned: its reading end is
    // gone, and a write that waits for it fails.
    void JobEnded();
    // The job still takes bytes.
    bool Alive() const;

  private:
    void WriteAll();

    host::TargetPipe m_pipe;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk> m_queue;
    bool m_ended = false;   // no more chunks will come
    bool m_dropped = false; // what is queued is not wanted
    bool m_alive = true;    // the pipe's reader takes bytes
    std::thread m_writer;
};
