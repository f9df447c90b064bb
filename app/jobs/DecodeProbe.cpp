/*
 * Reads the decompressed chunks in order, counting each before judging it, so a failure reports
 * how far the data got.
 */
#include "DecodeProbe.h"

#include "ImageChunkReader.h"

DecodeProbe ProbeDecoded(const QString& imageFile, uint64_t limit) {
    DecodeProbe probe;
    const auto reader = ImageChunkReader::Open(imageFile, probe.failure);
    if (!reader)
        return probe;
    for (;;) {
        const ImageChunkReader::Chunk chunk = reader->Next();
        probe.bytes = chunk.offset + chunk.size;
        if (!chunk.failure.isEmpty()) {
            probe.failure = chunk.failure;
            probe.end = chunk.damaged ? DecodeProbe::End::Damaged : DecodeProbe::End::Failed;
            return probe;
        }
        // An empty chunk without a failure is the end of the data.
        if (chunk.size == 0) {
            probe.end = DecodeProbe::End::Ended;
            return probe;
        }
        reader->Release();
        // With a limit of 0, any non-empty first chunk already counts as Beyond.
        if (probe.bytes > limit) {
            probe.end = DecodeProbe::End::Beyond;
            return probe;
        }
    }
}
