/*
 * Tests a walked file against size, attribute and time bounds; a bound that is zero or not set
 * lets every file through.
 */
#include "SearchCriteria.h"

namespace {

bool AtOrAfter(std::chrono::system_clock::time_point time,
               const std::optional<std::chrono::system_clock::time_point>& bound) {
    return !bound || time >= *bound;
}

} // namespace

bool TSearchCriteria::Matches(const host::WalkedFile& file) const {
    if ((minSize > 0 && file.size < minSize) || (maxSize > 0 && file.size > maxSize))
        return false;
    // Every required bit must be set; a required set of 0 passes any file.
    if (attributes && (file.attributes & *attributes) != *attributes)
        return false;
    return AtOrAfter(file.created, createdAfter) && AtOrAfter(file.accessed, accessedAfter) &&
           AtOrAfter(file.modified, modifiedAfter);
}

bool TSearchCriteria::LooksBeyondName() const {
    return minSize > 0 || maxSize > 0 || attributes || createdAfter || accessedAfter ||
           modifiedAfter;
}
