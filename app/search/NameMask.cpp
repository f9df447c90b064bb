/*
 * Splits the mask at ";" into lower-cased single masks and accepts a name when any of them
 * matches. A mask that is "*" followed by plain characters is tested as a case-blind suffix; any
 * other goes through a glob matcher with one backtrack point. Both lower the name's letters as
 * they compare, so the name is never copied.
 */
#include "NameMask.h"

#include <algorithm>

namespace {

// Only ASCII letters change; bytes of other characters, such as those in UTF-8 sequences, pass
// unchanged and must match exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EndsWithLower(std::string_view name, std::string_view lowerSuffix) {
    if (name.size() < lowerSuffix.size())
        return false;
    const std::string_view tail = name.substr(name.size() - lowerSuffix.size());
    return std::equal(tail.begin(), tail.end(), lowerSuffix.begin(),
                      [](char a, char b) { return Lower(a) == b; });
}

// Glob matching with one backtrack point: the last "*" seen.
bool GlobMatches(std::string_view mask, std::string_view name) {
    // On a mismatch the last star takes one more name character and matching resumes after it:
    // "a*b" against "axb" fails at "x", then the star covers "x" and "b" matches.
    size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || mask[m] == Lower(name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace

TNameMask::TNameMask(std::string mask) {
    std::transform(mask.begin(), mask.end(), mask.begin(), Lower);
    // "<=" lets the part after the last ";" be read; an empty mask gives one empty part, which is
    // skipped.
    for (size_t begin = 0; begin <= mask.size();) {
        const size_t end = std::min(mask.find(';', begin), mask.size());
        Single single{mask.substr(begin, end - begin), {}, false};
        begin = end + 1;
        if (single.mask.empty())
            continue; // "*.img;" means "*.img"
        // A lone "*" counts too: its suffix is empty and every name ends with it.
        single.suffixOnly =
            single.mask[0] == '*' && single.mask.find_first_of("*?", 1) == std::string::npos;
        if (single.suffixOnly)
            single.suffix.assign(single.mask.begin() + 1, single.mask.end());
        m_masks.push_back(std::move(single));
    }
    if (m_masks.empty())
        m_masks.push_back(Single{"*", {}, false});
}

bool TNameMask::Matches(std::string_view name) const {
    return std::any_of(m_masks.begin(), m_masks.end(), [name](const Single& single) {
        return single.suffixOnly ? EndsWithLower(name, single.suffix)
                                 : GlobMatches(single.mask, name);
    });
}
