// Runs a decoder on a thread of its own, ahead of the job's writes, so that
// decompressing and writing overlap as in a pipe between two programs. The
// job's thread does all reading of the image file (its stop question must be
// answered there) and hands the compressed chunks over; both queues are
// bounded, so memory stays a few transfers whatever the image's size.
#pragma once

#include "codec/Decoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlik {

class DecodeAhead {
  public:
    static constexpr size_t kChunk = 512 * 1024;

    explicit DecodeAhead(std::unique_ptr<codec::Decoder> decoder);
    // Stops the thread at once, whatever it was doing, and waits for it.
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // True when a compressed chunk can be handed over now.
    bool WantsInput();
    // A buffer of kChunk bytes to read the next compressed chunk into.
    std::vector<unsigned char>& InputSlot() { return m_slot; }
    // Hands over the first `size` bytes of the slot; `last`: the file ends there.
    void PutInput(size_t size, bool last);

    struct Taken {
        size_t bytes = 0;     // decompressed bytes placed in the buffer
        bool ended = false;   // no more will come: the stream ended or is damaged
        bool waiting = false; // nothing yet; hand over input, then ask again
    };
    // Places up to `count` decompressed bytes; waits for them only while the
    // thread has input to work on.
    Taken Take(unsigned char* buffer, size_t count);

    // The decoder's damage text, and how many bytes it had decompressed.
    const std::string& Damage() const { return m_damage; }
    uint64_t DamageAt() const { return m_damageAt; }

  private:
    struct Chunk {
        std::vector<unsigned char> bytes;
        size_t size = 0;
        size_t at = 0;
        bool last = false;
    };
    bool WantsInputLocked() const;
    void Work();
    // One decoder call on the front input chunk into `out`; false when done.
    bool DecodeStep(Chunk& out, std::unique_lock<std::mutex>& lock);

    std::unique_ptr<codec::Decoder> m_decoder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk> m_input;  // compressed, oldest first
    std::deque<Chunk> m_output; // decompressed, oldest first
    std::vector<std::vector<unsigned char>> m_spare;
    std::vector<unsigned char> m_slot;
    bool m_inputEnded = false;
    bool m_stop = false;
    bool m_done = false;
    int m_idleCalls = 0;
    std::string m_damage;
    uint64_t m_damageAt = 0;
    std::thread m_thread;
};

} // namespace vorlik
