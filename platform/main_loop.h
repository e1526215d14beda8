#pragma once
// Runs `frame` once per displayed frame until it returns false. On the desktop this is a
// plain loop that returns; in the browser the page's animation frames call it and this
// never returns (the game lives on after main).
#include <functional>

namespace plat {

void RunMainLoop(std::function<bool()> frame);

// True where the display paces the loop (the browser): no frame limiter is needed.
bool DisplayPacesLoop();

// True where the loop goes on after main has returned (the browser's page): what the frames
// use must not live in main's frame there.
bool LoopOutlivesMain();

}  // namespace plat
