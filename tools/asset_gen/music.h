#pragma once
// A score rendered by the synthesiser made into a clip of the catalogue's length: the render
// runs past the score's last bar (notes and the room ring on), so a loop folds what it holds
// past the clip's end back over its start, and a one-shot is cut there with a short fade.
#include <cstddef>
#include <vector>

namespace artgen {

// `render` is interleaved, `channels` per frame; it becomes exactly `frames` frames long.
void FoldLoop(std::vector<float>& render, int channels, size_t frames);
void CutWithFade(std::vector<float>& render, int channels, size_t frames);

}  // namespace artgen
