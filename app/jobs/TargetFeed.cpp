/*
 * Carries one target's chunks from the producer to a pipe through a queue of at most kQueuedChunks
 * and a writer thread, which starts only when the pipe was made. The producer offers chunks, then
 * ends or drops; the job's return calls JobEnded, and the destructor drops and joins. One mutex
 * and condition variable guard the queue and flags.
 */
#include "TargetFeed.h"

TargetFeed::TargetFeed() {
    if (m_pipe.Failure().isEmpty())
        m_writer = std::thread([this] { WriteAll(); });
}

TargetFeed::~TargetFeed() {
    Drop();
    if (m_writer.joinable())
        m_writer.join();
}

bool TargetFeed::Offer(const Chunk& chunk, std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    // A dead or dropped feed gives room at once; the chunk is then discarded, but true is still
    // returned.
    const bool room = m_changed.wait_for(
        lock, wait, [this] { return !m_alive || m_dropped || m_queue.size() < kQueuedChunks; });
    if (!room)
        return false;
    if (m_alive && !m_dropped)
        m_queue.push_back(chunk);
    m_changed.notify_all();
    return true;
}

void TargetFeed::End() {
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

void TargetFeed::Drop() {
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_dropped = true;
    m_queue.clear();
    m_changed.notify_all();
}

void TargetFeed::JobEnded() {
    m_pipe.CloseReading();
}

bool TargetFeed::Alive() const {
    std::lock_guard lock(m_mutex);
    return m_alive;
}

// The pipe's writing end is closed only here, when the queue is done with:
// the job's end of data comes after every chunk queued before it.
void TargetFeed::WriteAll() {
    for (;;) {
        Chunk chunk;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_ended || !m_queue.empty(); });
            // After End the queue is drained before stopping; after Drop it stops at once.
            if (m_dropped || m_queue.empty())
                break;
            chunk = m_queue.front();
            m_queue.pop_front();
            m_changed.notify_all();
        }
        if (!m_pipe.Write(chunk->data(), chunk->size())) {
            std::lock_guard lock(m_mutex);
            m_alive = false;
            m_queue.clear();
            m_changed.notify_all();
            break;
        }
    }
    m_pipe.CloseWriting();
}
