/*
 * Starts a child process with its standard output tied to a pipe, collects that output until the
 * pipe closes or the time runs out, then reaps the child and judges its exit status. Standard
 * error is not captured.
 */
#pragma once
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// Runs a program (searched in PATH) with an argument list, no shell, and
// returns what it wrote to its standard output. A program that does not end
// within the time limit is killed; error then tells what went wrong and the
// result is empty.
inline std::string RunProgram(const std::vector<std::string>& args, std::string* error = nullptr,
                              std::chrono::seconds limit = std::chrono::seconds(60))
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return std::string();
    };
    if (error)
        error->clear();
    int fds[2];
    if (args.empty() || pipe(fds) != 0)
        return fail("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these in the order added: the pipe must become its standard output before the
    // original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which outlive the spawn call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end open, read would never report the end of the output.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return fail("cannot start " + args[0]);
    }
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        // Worked out anew each round, so the limit covers the whole run and not each read. Leaving
        // at zero also keeps a negative time-out, which means waiting forever, away from poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // A time-out or an interrupted wait goes back to the deadline check.
        if (poll(&p, 1, int(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    // Also needed after the kill, or the child would stay a zombie.
    waitpid(pid, &status, 0);
    if (timedOut)
        return fail(args[0] + " did not finish within " + std::to_string(limit.count()) + " s");
    // An exit code other than 0 or death by a signal discards the output already collected.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(args[0] + " failed");
    return out;
}
