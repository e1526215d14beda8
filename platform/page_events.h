#pragma once
// Events a browser page gets outside the window's own: the page hidden or closed (the frames
// may stop or the page end right after, so the pause is delivered at once, between frames)
// and the browser's back action. The desktop has none of them: its pause and back come as
// window events, and these handlers are never called there.
#include <functional>
#include <string>

namespace plat {

void OnPageHidden(std::function<void(bool hidden)> handler);
void OnPageBack(std::function<void()> handler);
// The page's record button (the window's F9 key).
void OnPageRecord(std::function<void()> handler);

// The session's recording began, or ended and was saved into `path`: the page shows a way to
// stop it, then hands the file to the player as a download. Nothing on the desktop, where the
// file stays in the data folder.
void RecordingChanged(bool recording, const std::string& path);

// The page's calls in (Module.pawnrollDrive in the browser): `handler` answers its requests,
// one line each, for as long as the page lives. Only where LoopOutlivesMain().
void ServePageRequests(std::function<std::string(const std::string& line)> handler);

}  // namespace plat
