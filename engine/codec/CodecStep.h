// What one call of an encoder or decoder did.
#pragma once

#include <cstddef>
#include <string>

namespace vorlik::codec {

struct CodecStep {
    size_t consumed = 0;    // input bytes taken
    size_t produced = 0;    // output bytes written into `out`
    bool streamEnd = false; // the (last) stream ended; for a decoder: no more output will come
    std::string damage;     // non-empty: the data is damaged (decoder) or the library failed
};

} // namespace vorlik::codec
