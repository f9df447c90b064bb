/*
 * NaturalLess walks both names together. A digit run in each is compared as a whole through
 * DigitRun, and other bytes are compared one by one.
 */
#include "NaturalOrder.h"

#include <cctype>

namespace vorlik::blockdev {
namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The run of digits at `at`, without its leading zeros; `at` moves past it.
std::string_view DigitRun(const std::string& text, size_t& at) {
    // Leading zeros are skipped but the last digit stays, so "007" gives "7" and "0" stays "0".
    while (at < text.size() && text[at] == '0' && at + 1 < text.size() && IsDigit(text[at + 1]))
        ++at;
    const size_t begin = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return std::string_view(text).substr(begin, at - begin);
}

} // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = DigitRun(a, i), y = DigitRun(b, j);
            // Without leading zeros, a shorter run is the smaller number: "9" < "10". Equal values
            // such as "01" and "1" count as the same, and comparing goes on.
            if (x.size() != y.size())
                return x.size() < y.size();
            if (x != y)
                return x < y;
        } else if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        } else {
            ++i, ++j;
        }
    }
    // When either name runs out, the one with fewer bytes left is less, so "sda" comes before
    // "sda1"; equal names give false.
    return a.size() - i < b.size() - j;
}

} // namespace vorlik::blockdev
