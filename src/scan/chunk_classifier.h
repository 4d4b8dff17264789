#pragma once
// The records of a chunk of the callers log, cut and classified apart from
// the scan in log order, on any thread. Only a chunk in which every field
// is of the common kind is taken: no double quote, no byte 0 or 26, every
// carriage return followed by a line feed and every line feed preceded by
// one, no field longer than a text. There a field is the bytes up to the
// next comma or carriage return, without its leading blanks and tabs and
// its trailing blanks, as the reader of the file cuts it.

#include <cstddef>
#include <string_view>
#include <vector>

#include "scan/chunk_outcome.h"

namespace clogstat {

// The room a chunk's buffer holds after the chunk's bytes, which the scans
// of its last bytes and fields read; their values do not matter.
inline constexpr std::size_t kChunkSlack = 96;

// Classifies the size bytes at the start of the buffer, which holds
// kChunkSlack more after them. The chunk begins where a field begins. False,
// with an outcome that means nothing, when a byte of the chunk is not of
// the common kind or the chunk does not end just after a line end.
bool ClassifyChunk(std::string_view buffer, std::size_t size, ChunkOutcome& outcome);

// The ways of classifying a chunk, each of which gives what ClassifyChunk
// gives: the one for any processor, then those that this processor allows.
// For the tests that they agree.
using ChunkClassification = bool (*)(std::string_view buffer, std::size_t size,
                                     ChunkOutcome& outcome);
std::vector<ChunkClassification> ChunkClassifications();

}  // namespace clogstat
