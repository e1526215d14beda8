#pragma once
// SIGTERM, SIGINT and SIGHUP as a quit: the handler only sets a flag (all a handler may safely
// do), and the frame loop or the driver's reader sees it and quits the game, which saves.
namespace plat {

// Installs the handler for each of the three that is not ignored (`nohup` keeps its meaning).
// Blocking reads are not restarted after it runs, so a reader waiting on input wakes.
void InstallQuitSignals();
bool QuitSignalled();

}  // namespace plat
