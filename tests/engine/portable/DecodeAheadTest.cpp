// The decoder's thread ahead of the writes: every decompressed byte comes
// out once and in order, whether the decoder gives as it takes or hoards
// input first, as a threaded decoder that needs a whole block does.
#include "src/DecodeAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using vorlik::DecodeAhead;
using vorlik::codec::CodecStep;

namespace {

constexpr size_t kChunk = DecodeAhead::kChunk;

// Gives back the bytes it takes, but only once it holds `hoard` of them or
// the input has ended.
class HoardingDecoder : public vorlik::codec::Decoder {
  public:
    explicit HoardingDecoder(size_t hoard) : m_hoard(hoard) {}

    CodecStep Decode(const void* in, size_t inSize, void* out, size_t outSize,
                     bool inputEnded) override {
        const auto* bytes = static_cast<const unsigned char*>(in);
        m_held.insert(m_held.end(), bytes, bytes + inSize);
        CodecStep step;
        step.consumed = inSize;
        if (m_held.size() - m_given >= m_hoard || inputEnded) {
            step.produced = std::min(outSize, m_held.size() - m_given);
            if (step.produced > 0)
                std::memcpy(out, m_held.data() + m_given, step.produced);
            m_given += step.produced;
        }
        step.streamEnd = inputEnded && m_given == m_held.size();
        return step;
    }
    uint64_t Produced() const override { return m_given; }

  private:
    size_t m_hoard;
    std::vector<unsigned char> m_held;
    size_t m_given = 0;
};

struct AheadCase {
    const char* name;
    size_t hoard;
    size_t size;
    friend void PrintTo(const AheadCase& c, std::ostream* out) { *out << c.name; }
};

class DecodeAheadOrder : public ::testing::TestWithParam<AheadCase> {};

TEST_P(DecodeAheadOrder, GivesEveryByteOnceInOrder) {
    std::vector<unsigned char> input(GetParam().size);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<unsigned char>(i * 7 + i / 4093);
    DecodeAhead ahead(std::make_unique<HoardingDecoder>(GetParam().hoard));
    std::vector<unsigned char> output;
    std::vector<unsigned char> transfer(kChunk);
    size_t fed = 0;

    // As the copy loop does: take a transfer, hand input over when asked.
    for (bool ended = false; !ended;) {
        const DecodeAhead::Taken taken = ahead.Take(transfer.data(), transfer.size());
        output.insert(output.end(), transfer.begin(), transfer.begin() + taken.bytes);
        ended = taken.ended;
        if (taken.waiting) {
            const size_t n = std::min(kChunk, input.size() - fed);
            if (n > 0)
                std::memcpy(ahead.InputSlot().data(), input.data() + fed, n);
            fed += n;
            ahead.PutInput(n, n < kChunk);
        }
    }

    EXPECT_EQ(ahead.Damage(), "");
    EXPECT_TRUE(output == input);
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, DecodeAheadOrder,
    ::testing::Values(AheadCase{"GivesAsItTakes", 1, 5 * kChunk + 1000},
                      AheadCase{"HoardsMoreThanTheQueuesHold", 8 * kChunk, 12 * kChunk + 3},
                      AheadCase{"HoardsAllAndEndsOnAWholeChunk", 100 * kChunk, 6 * kChunk},
                      AheadCase{"Empty", 1, 0}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
