#include "engine/Testing/TestDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace Engine {

namespace {
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}
}  // namespace

void TestDisplay::Acquire() {
    if (acquired) return;
    acquired = true;
    const char* current = std::getenv("DISPLAY");
    hadDisplay = current && *current;
    if (hadDisplay || !Exists("/usr/bin/Xvfb")) return;
    // -displayfd: the server picks a free display itself and writes its number to the pipe once
    // it accepts connections, so parallel test processes never race for a number.
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fdText = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset", nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        // The server dies with the test process, even when that one is killed mid-run.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execv("/usr/bin/Xvfb", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    server = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        Release();
        return;
    }
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
}

void TestDisplay::Release() {
    if (server > 0) {
        kill(server, SIGTERM);
        int status = 0;
        waitpid(server, &status, 0);
        server = -1;
        unsetenv("DISPLAY");
    }
    display.clear();
    acquired = false;
}

std::string TestDisplay::Describe() {
    if (hadDisplay) return std::string("existing ") + std::getenv("DISPLAY");
    if (server > 0) return "xvfb " + display;
    return "none";
}

}  // namespace Engine
