#include "DecodeAhead.h"

#include <algorithm>
#include <cstring>

namespace vorlik {

namespace {

// Chunks each queue holds at most.
constexpr size_t kDepth = 3;
// Buffers in all: the read slot, both queues, the chunk being filled, and
// one each side can hand back before the other takes it.
constexpr size_t kBuffers = 2 * kDepth + 3;
// Decoder calls in a row that neither take nor give: the decoder is stuck,
// which only a damaged image can make it.
constexpr int kIdleCallsAllowed = 1000;

} // namespace

DecodeAhead::DecodeAhead(std::unique_ptr<codec::Decoder> decoder)
    : m_decoder(std::move(decoder)), m_slot(kChunk) {
    for (size_t i = 1; i < kBuffers; ++i)
        m_spare.emplace_back(kChunk);
    m_thread = std::thread([this] { Work(); });
}

DecodeAhead::~DecodeAhead() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool DecodeAhead::WantsInput() {
    std::lock_guard lock(m_mutex);
    return WantsInputLocked();
}

bool DecodeAhead::WantsInputLocked() const {
    return !m_inputEnded && m_input.size() < kDepth;
}

void DecodeAhead::PutInput(size_t size, bool last) {
    {
        std::lock_guard lock(m_mutex);
        m_input.push_back(Chunk{std::move(m_slot), size, 0, last});
        m_slot = std::move(m_spare.back());
        m_spare.pop_back();
        m_inputEnded = last;
    }
    m_changed.notify_all();
}

DecodeAhead::Taken DecodeAhead::Take(unsigned char* buffer, size_t count) {
    std::unique_lock lock(m_mutex);
    Taken taken;
    while (taken.bytes < count) {
        if (!m_output.empty()) {
            Chunk& front = m_output.front();
            const size_t n = std::min(count - taken.bytes, front.size - front.at);
            std::memcpy(buffer + taken.bytes, front.bytes.data() + front.at, n);
            taken.bytes += n;
            front.at += n;
            if (front.at == front.size) {
                m_spare.push_back(std::move(front.bytes));
                m_output.pop_front();
                m_changed.notify_all();
            }
            continue;
        }
        if (m_done) {
            taken.ended = true;
            break;
        }
        if (WantsInputLocked()) {
            taken.waiting = true;
            break;
        }
        // A decoder may take input for a while before it gives anything:
        // room for input wakes this side as output does.
        m_changed.wait(lock, [&] { return !m_output.empty() || m_done || WantsInputLocked(); });
    }
    return taken;
}

void DecodeAhead::Work() {
    std::unique_lock lock(m_mutex);
    Chunk out;
    try {
        for (;;) {
            m_changed.wait(
                lock, [&] { return m_stop || (!m_input.empty() && m_output.size() < kDepth); });
            if (m_stop)
                return;
            if (out.bytes.empty()) {
                out.bytes = std::move(m_spare.back());
                m_spare.pop_back();
            }
            if (!DecodeStep(out, lock))
                break;
        }
    } catch (const std::bad_alloc&) {
        m_damage = "out of memory while decompressing";
    }
    m_done = true;
    m_changed.notify_all();
}

bool DecodeAhead::DecodeStep(Chunk& out, std::unique_lock<std::mutex>& lock) {
    // The deque keeps its elements in place while the other side appends.
    Chunk& in = m_input.front();
    lock.unlock();
    const codec::CodecStep step =
        m_decoder->Decode(in.bytes.data() + in.at, in.size - in.at, out.bytes.data() + out.size,
                          kChunk - out.size, in.last);
    lock.lock();
    in.at += step.consumed;
    out.size += step.produced;
    const bool idle = step.consumed == 0 && step.produced == 0 && !step.streamEnd;
    m_idleCalls = idle ? m_idleCalls + 1 : 0;
    if (!step.damage.empty() || m_idleCalls > kIdleCallsAllowed) {
        m_damage = step.damage.empty() ? "the decoder makes no progress" : step.damage;
        m_damageAt = m_decoder->Produced();
    }
    const bool finished = step.streamEnd || !m_damage.empty();
    // The last chunk stays until the stream is over: the decoder is asked
    // again with it once there is room for more output.
    if (in.at == in.size && !in.last) {
        m_spare.push_back(std::move(in.bytes));
        m_input.pop_front();
        m_changed.notify_all();
    }
    if (out.size == kChunk || finished) {
        if (out.size > 0)
            m_output.push_back(std::move(out));
        else
            m_spare.push_back(std::move(out.bytes));
        out = Chunk{};
        m_changed.notify_all();
    }
    return !finished;
}

} // namespace vorlik
