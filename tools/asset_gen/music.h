#pragma once
// The background music: a 64-second piece at 120 beats a minute in five sections (intro, verse,
// a second theme, the verse again with a harmony, a turnaround) that loops without a seam.
#include <vector>

namespace artgen {

// Fills `out` (mono, kSampleRate) with the piece; a clip of another length is filled with as
// many beats as fit, and notes that ring past its end wrap round to its start.
void ComposeMusic(std::vector<float>& out);

}  // namespace artgen
