/*
 * Starts an external program on an address in a separate process and reports whether it started.
 * The address is checked first; then a short-lived child forks the process that execs. The child's
 * exit status and a pipe together give the result, so true means the exec went through, not that a
 * page opened.
 */
#include "platform/desktop/url_opener_desktop.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

bool UrlOpenerDesktop::Open(const std::string& url, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!IsOpenableUrl(url)) return fail("only http and https addresses are opened");
    // The grandchild's exec closes this pipe; if exec fails it writes errno into it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    const char* argv[] = {program_.c_str(), url.c_str(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return fail(std::string("fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        // Double fork, so the browser is never our zombie.
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            int null = open("/dev/null", O_RDONLY);
            if (null >= 0) dup2(null, STDIN_FILENO);
            execvp(argv[0], const_cast<char* const*>(argv));
            int e = errno;
            ssize_t ignored = write(report[1], &e, sizeof e);
            (void)ignored;
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or flush twice.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The parent must drop its own write end, or the read below would never reach end of file
    // after a successful exec.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int exec_errno = 0;
    ssize_t n;
    while ((n = read(report[0], &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("fork of the opener failed");
    // A successful exec leaves n at 0; a whole int is the errno, for instance ENOENT when the
    // program is not found.
    if (n == static_cast<ssize_t>(sizeof exec_errno))
        return fail("cannot run " + program_ + ": " + std::strerror(exec_errno));
    return true;
}

}  // namespace plat
