/*
 * Drives a format's single-stream decoder across a file of concatenated streams, keeping per-file
 * state between calls. Each Decode loops: outside a stream, TakeStreamStart skips allowed zero
 * padding and gathers the magic bytes into m_held, possibly over several calls. FeedHeldBytes then
 * hands those already-consumed bytes to DecodeStream before the caller's remaining input. A stream
 * that ends sends the loop back for the next one. The first failure is stored and returned by
 * every later call, which then consumes nothing.
 */
#include "FramedDecoder.h"

#include "DamageTexts.h"

namespace vorlik::codec {

FramedDecoder::FramedDecoder(size_t magicSize, const char* formatName, bool zeroPadding)
    : m_magicSize(magicSize), m_formatName(formatName), m_zeroPadding(zeroPadding) {}

CodecStep FramedDecoder::Decode(const void* in, size_t inSize, void* out, size_t outSize,
                                bool inputEnded) {
    CodecStep step;
    if (!m_damage.empty()) {
        step.damage = m_damage;
        return step;
    }
    auto* next = static_cast<const unsigned char*>(in);
    auto* output = static_cast<unsigned char*>(out);
    size_t left = inSize;
    for (;;) {
        if (m_state != State::InStream && !TakeStreamStart(next, left, inputEnded, step))
            return step;
        if (!FeedHeldBytes(output, outSize, step))
            return step;
        // When the output is full, returning here avoids a DecodeStream call with no room; the
        // caller calls again.
        if (step.produced == outSize && outSize > 0)
            return step;
        FrameStep frame =
            DecodeStream(next, left, output + step.produced, outSize - step.produced, inputEnded);
        next += frame.consumed;
        left -= frame.consumed;
        step.consumed += frame.consumed;
        step.produced += frame.produced;
        m_produced += frame.produced;
        if (!frame.damage.empty()) {
            Fail(step, frame.damage);
            return step;
        }
        // The loop continues in the same input, so one call can finish a stream and start the
        // next; m_padding restarts its count of the zeros after this stream.
        if (frame.ended) {
            m_state = State::Between;
            m_padding = 0;
            continue;
        }
        // All input taken, room left for output, yet the stream goes on.
        if (inputEnded && left == 0 && step.produced < outSize)
            Fail(step, kTextTruncated);
        return step;
    }
}

bool FramedDecoder::TakeStreamStart(const unsigned char*& in, size_t& left, bool inputEnded,
                                    CodecStep& step) {
    if (m_state == State::Between && m_held.empty())
        SkipPadding(in, left, step);
    while (m_held.size() < m_magicSize && left > 0) {
        m_held.push_back(*in++);
        --left;
        ++step.consumed;
    }
    // Example: four zero bytes after the last stream end cleanly, while three give trailing-data
    // damage.
    const bool paddingBroken = m_padding % 4 != 0;
    if (m_held.size() < m_magicSize) {
        if (!inputEnded)
            return false;
        // Input ended with the magic incomplete. On the first stream, no bytes at all is
        // truncation and partial bytes are not this format; between streams, only no leftover
        // bytes plus whole padding is a clean end.
        if (m_state == State::First)
            Fail(step, m_held.empty() ? kTextTruncated : NotOfFormat(m_formatName));
        else if (!m_held.empty() || paddingBroken)
            Fail(step, kTextTrailing);
        else
            step.streamEnd = true;
        return false;
    }
    if (!IsStreamStart(m_held.data())) {
        Fail(step, m_state == State::First ? NotOfFormat(m_formatName) : kTextTrailing);
        return false;
    }
    if (paddingBroken) {
        Fail(step, kTextTrailing);
        return false;
    }
    std::string failure = StartStream();
    if (!failure.empty()) {
        Fail(step, std::move(failure));
        return false;
    }
    m_state = State::InStream;
    return true;
}

bool FramedDecoder::FeedHeldBytes(unsigned char* out, size_t outSize, CodecStep& step) {
    while (!m_held.empty()) {
        FrameStep frame = DecodeStream(m_held.data(), m_held.size(), out + step.produced,
                                       outSize - step.produced, false);
        step.produced += frame.produced;
        m_produced += frame.produced;
        if (!frame.damage.empty()) {
            Fail(step, frame.damage);
            return false;
        }
        // The decoder took none of them; the held bytes stay in m_held and are fed first on the
        // next call.
        if (frame.consumed == 0)
            return false; // taken on a later call
        m_held.erase(m_held.begin(), m_held.begin() + static_cast<ptrdiff_t>(frame.consumed));
    }
    return true;
}

void FramedDecoder::SkipPadding(const unsigned char*& in, size_t& left, CodecStep& step) {
    if (!m_zeroPadding)
        return;
    while (left > 0 && *in == 0) {
        ++in;
        --left;
        ++step.consumed;
        ++m_padding;
    }
}

void FramedDecoder::Fail(CodecStep& step, std::string damage) {
    m_damage = std::move(damage);
    step.damage = m_damage;
}

} // namespace vorlik::codec
