/*
 * Notes SIGTERM, SIGINT and SIGHUP in a flag for the program to poll. The handler does no more
 * than set it, since little else is allowed inside a signal handler.
 */
#include "platform/quit_signals.h"

#include <csignal>
#include <initializer_list>

namespace plat {
namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void OnQuitSignal(int) {
    signalled = 1;
}

}  // namespace

void InstallQuitSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        // A signal already ignored at the start, as nohup does with SIGHUP, stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a blocked read returns
        ::sigaction(sig, &action, nullptr);
    }
}

bool QuitSignalled() {
    return signalled != 0;
}

}  // namespace plat
