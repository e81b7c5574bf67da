// The pool of child processes: fork, a pipe per child for its standard
// error, poll until each pipe closes, then reap the child.
#include "thumbnail/batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace world3d {

namespace {

struct TChild {
  pid_t Pid = -1;
  int Pipe = -1;  // read end of the child's standard error
  std::size_t Job = 0;
};

struct TOutcome {
  std::string Text;     // what the child wrote, then any failure line
  bool Ended = false;
  bool Failed = false;
};

// In the child: standard error into the pipe, the job, and an end that runs
// none of the parent's exit handlers.
[[noreturn]] void RunChild(int writeEnd, const std::vector<TChild>& siblings,
                           const std::function<int()>& work) {
  for (const TChild& sibling : siblings) close(sibling.Pipe);
  dup2(writeEnd, STDERR_FILENO);
  close(writeEnd);
  int status = 1;
  try {
    status = work();
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
  } catch (...) {
    std::cerr << "an unknown failure\n";
  }
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(status);
}

// Starts AWork for `job` in a child whose standard error is the pipe read
// through the child's Pipe. Returns false with errno set when no pipe or no
// process can be had.
bool StartChild(std::size_t job, const std::function<int(std::size_t)>& work,
                std::vector<TChild>& running) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) RunChild(ends[1], running, [&] { return work(job); });
  const int forkError = errno;
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    errno = forkError;
    return false;
  }
  running.push_back({pid, ends[0], job});
  return true;
}

}  // namespace

std::size_t RunInChildProcesses(
    std::size_t ACount, int32_t AWorkers, const std::function<int(std::size_t)>& AWork,
    const std::function<std::string(std::size_t, const std::string&)>& AFailureLine,
    std::ostream& AReport) {
  const std::size_t workers = AWorkers > 0 ? std::size_t(AWorkers) : 1;
  std::vector<TOutcome> outcomes(ACount);
  std::vector<TChild> running;
  std::size_t nextJob = 0;
  std::size_t nextReport = 0;
  std::size_t failures = 0;

  const auto fail = [&](std::size_t job, const std::string& reason) {
    outcomes[job].Failed = true;
    outcomes[job].Text += AFailureLine(job, reason) + '\n';
  };
  // A child copies whatever this process has buffered: write it out first.
  AReport.flush();
  std::cout.flush();
  std::fflush(nullptr);

  while (nextReport < ACount) {
    while (running.size() < workers && nextJob < ACount) {
      if (StartChild(nextJob, AWork, running)) {
        ++nextJob;
        continue;
      }
      if (!running.empty()) break;  // tried again once a running child has ended
      fail(nextJob, std::string("its process cannot be started: ") + std::strerror(errno));
      outcomes[nextJob++].Ended = true;
    }

    if (!running.empty()) {
      std::vector<pollfd> watched;
      for (const TChild& child : running) watched.push_back({child.Pipe, POLLIN, 0});
      if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
        throw std::runtime_error(std::string("cannot watch the worker processes: ") +
                                 std::strerror(errno));
      }
      for (std::size_t i = watched.size(); i-- > 0;) {
        if (watched[i].revents == 0) continue;
        TChild& child = running[i];
        char buffer[4096];
        const ssize_t got = read(child.Pipe, buffer, sizeof buffer);
        if (got > 0) {
          outcomes[child.Job].Text.append(buffer, std::size_t(got));
          continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The pipe is closed: the child has ended (or is ending).
        close(child.Pipe);
        int status = 0;
        while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
        }
        TOutcome& outcome = outcomes[child.Job];
        outcome.Ended = true;
        outcome.Failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (WIFSIGNALED(status)) {
          const int signal = WTERMSIG(status);
          fail(child.Job, "its process ended by signal " + std::to_string(signal) + " (" +
                              strsignal(signal) + ")");
        }
        running.erase(running.begin() + std::ptrdiff_t(i));
      }
    }

    while (nextReport < ACount && outcomes[nextReport].Ended) {
      const TOutcome& outcome = outcomes[nextReport++];
      AReport << outcome.Text;
      AReport.flush();
      if (outcome.Failed) ++failures;
    }
  }
  return failures;
}

}  // namespace world3d
