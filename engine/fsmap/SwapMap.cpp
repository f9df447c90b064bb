/*
 * Finds the swap header page by looking for a known signature in the last ten bytes of each
 * power-of-two page from 4096 to 65536 bytes, then reports everything after that page as unused. A
 * partition too small for even one candidate page, or with no signature found, is copied whole as
 * Unreadable.
 */
#include "SwapMap.h"

#include "AreaList.h"
#include "ReadAt.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace fsmap {

namespace {

constexpr uint64_t kSmallestPage = 4096;
constexpr uint64_t kLargestPage = 65536;
constexpr std::string_view kSignatures[] = {"SWAPSPACE2", "SWAP-SPACE"};

// The signature ends the header page, which tells the page size it was made with.
uint64_t PageSize(const std::vector<char>& start) {
    // A 4096-byte page has its signature at bytes 4086 to 4095; the loop stops at the largest page
    // the read covers.
    for (uint64_t page = kSmallestPage; page <= start.size(); page *= 2) {
        const std::string_view tail(start.data() + page - 10, 10);
        for (const std::string_view signature : kSignatures)
            if (tail == signature)
                return page;
    }
    return 0;
}

} // namespace

MapResult MapSwap(const Extent& partition) {
    std::vector<char> start(std::min(kLargestPage, partition.size));
    if (!ReadAt(partition.fd, partition.offset, start.data(), start.size()))
        return CopyWhole(WholeBecause::Unreadable, std::strerror(errno));
    const uint64_t page = PageSize(start);
    if (page == 0)
        return CopyWhole(WholeBecause::Unreadable, "no swap signature at a page's end");
    AreaList areas(partition.offset, partition.End());
    areas.Add(partition.offset + page, partition.End());
    return {WholeBecause::Nothing, {}, areas.Take()};
}

} // namespace fsmap
