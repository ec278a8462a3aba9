/*
 * Forks a child with its outputs on two pipes, gathers both until they close, then reaps it. One
 * deadline covers the reading and the waiting, and a child that passes it is killed. Output read
 * before the kill stays in the result.
 */
#include "run_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace e2e {
namespace {

// Runs in the forked child and never returns: execve replaces the process, or _exit ends it with
// status 127 without flushing stdio buffers copied from the parent. The stdin file is opened
// before chdir, so a relative path to it counts from the runner's directory.
void childSide(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, const std::string& dir,
               const std::string& stdinPath, int outFd, int errFd) {
    int in = open(stdinPath.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

}  // namespace

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::string& dir,
                     const std::string& stdinPath, int timeoutSeconds) {
    ChildResult r;
    int outPipe[2], errPipe[2];
    // Close-on-exec drops the pipes' own descriptors at execve; the copies dup2 makes on 0, 1 and
    // 2 do not inherit the flag and stay open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        r.failure = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        r.failure = std::string("pipe: ") + std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return r;
    }
    pid_t pid = fork();
    if (pid < 0) {
        r.failure = std::string("fork: ") + std::strerror(errno);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        return r;
    }
    if (pid == 0) childSide(program, args, env, dir, stdinPath, outPipe[1], errPipe[1]);
    // While the parent held a write end, read would never report the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // Both pipes are watched together, so a child filling one cannot get stuck while the parent
    // waits on the other.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        int n = poll(fds, 2, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe is no longer reported while
                // the other goes on.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    for (;;) {  // the child may close its outputs and still run on
        // After a kill this blocks until the child is reaped; before that it only looks, every 10
        // ms, so the deadline still holds.
        pid_t done = waitpid(pid, &status, r.timedOut ? 0 : WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
        } else if (done == 0) {
            usleep(10000);
        }
    }
    if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

}  // namespace e2e
