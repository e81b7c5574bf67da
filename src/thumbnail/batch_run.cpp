// The pool of worker processes. Each worker is forked once and serves jobs
// until the batch ends: it reads a job number from its job pipe, runs the
// job with its standard error on its report pipe, then writes the job's
// end mark on that same pipe. A worker that dies (a signal, an exit in the
// middle of a job) ends its job there; a new one is forked for the jobs
// still to come.
//
// The end mark is a zero byte followed by the job's exit status (one byte,
// 0 to 255): what a job writes is text, which holds no zero byte, so the
// text and the mark arrive on one stream in the order they were written.
#include "thumbnail/batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

namespace world3d {

namespace {

struct Worker {
  pid_t Pid = -1;
  int Jobs = -1;    // write end of the worker's job pipe
  int Report = -1;  // read end of its standard error and end marks
  std::optional<std::size_t> Job;  // the job it is running
  std::string Pending;             // report bytes read but not yet placed
};

struct Outcome {
  std::string Text;  // what the job wrote, then any failure line
  bool Ended = false;
  bool Failed = false;
};

// Writes or reads all of `size` bytes, through interruptions.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= std::size_t(done);
  }
  return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t done = read(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= std::size_t(done);
  }
  return true;
}

// One job in the worker: its exit status, 0 to 255, as a process of its
// own would have ended with.
int RunJob(const std::function<int(std::size_t)>& work, std::size_t job) {
  int status = 1;
  try {
    status = work(job);
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
  } catch (...) {
    std::cerr << "an unknown failure\n";
  }
  std::cerr.flush();
  std::fflush(nullptr);
  return status & 0xFF;
}

// In the worker: jobs until the job pipe closes, then an end that runs none
// of the parent's exit handlers.
[[noreturn]] void ServeJobs(int jobsEnd, int reportEnd, const std::vector<Worker>& siblings,
                            const std::function<int(std::size_t)>& work) {
  for (const Worker& sibling : siblings) {
    close(sibling.Jobs);
    close(sibling.Report);
  }
  dup2(reportEnd, STDERR_FILENO);
  close(reportEnd);
  uint64_t job = 0;
  while (ReadAll(jobsEnd, &job, sizeof job)) {
    const char mark[2] = {'\0', char(RunJob(work, std::size_t(job)))};
    if (!WriteAll(STDERR_FILENO, mark, sizeof mark)) break;
  }
  _exit(0);
}

// Forks a worker. Returns false with errno set when no pipe or no process
// can be had.
bool StartWorker(const std::function<int(std::size_t)>& work, std::vector<Worker>& workers) {
  int jobs[2];
  int report[2];
  if (pipe2(jobs, O_CLOEXEC) != 0) return false;
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int pipeError = errno;
    close(jobs[0]);
    close(jobs[1]);
    errno = pipeError;
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(jobs[1]);
    close(report[0]);
    ServeJobs(jobs[0], report[1], workers, work);
  }
  const int forkError = errno;
  close(jobs[0]);
  close(report[1]);
  if (pid < 0) {
    close(jobs[1]);
    close(report[0]);
    errno = forkError;
    return false;
  }
  workers.push_back({pid, jobs[1], report[0], std::nullopt, {}});
  return true;
}

// Closes a worker's pipes and waits for it; returns its wait status.
int EndWorker(Worker& worker) {
  if (worker.Jobs >= 0) close(worker.Jobs);
  close(worker.Report);
  int status = 0;
  while (waitpid(worker.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// While the batch runs, a write to a worker that has just died fails with
// EPIPE instead of ending this process; the old disposition comes back at
// the end.
class IgnoreBrokenPipes {
 public:
  IgnoreBrokenPipes() { previous_ = std::signal(SIGPIPE, SIG_IGN); }
  ~IgnoreBrokenPipes() { std::signal(SIGPIPE, previous_); }
  IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
  IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

 private:
  void (*previous_)(int) = SIG_DFL;
};

}  // namespace

std::size_t RunInChildProcesses(
    std::size_t ACount, int32_t AWorkers, const std::function<int(std::size_t)>& AWork,
    const std::function<std::string(std::size_t, const std::string&)>& AFailureLine,
    std::ostream& AReport, const std::function<void(std::size_t AEnded)>& AProgress) {
  const std::size_t most = AWorkers > 0 ? std::size_t(AWorkers) : 1;
  std::vector<Outcome> outcomes(ACount);
  std::vector<Worker> workers;
  std::size_t nextJob = 0;
  std::size_t nextReport = 0;
  std::size_t failures = 0;
  const IgnoreBrokenPipes ignoreBrokenPipes;

  const auto fail = [&](std::size_t job, const std::string& reason) {
    outcomes[job].Failed = true;
    outcomes[job].Text += AFailureLine(job, reason) + '\n';
  };
  // A worker copies whatever this process has buffered: write it out first.
  AReport.flush();
  std::cout.flush();
  std::fflush(nullptr);

  // Hands the next job to an idle worker, forking one where fewer than
  // `most` live. A job that no process can be started for while no other
  // runs fails with the reason.
  const auto handOut = [&] {
    for (;;) {
      if (nextJob >= ACount) return;
      Worker* idle = nullptr;
      for (Worker& worker : workers) {
        if (!worker.Job) idle = &worker;
      }
      if (idle == nullptr && workers.size() < most) {
        if (StartWorker(AWork, workers)) {
          idle = &workers.back();
        } else if (workers.empty()) {
          fail(nextJob, std::string("its process cannot be started: ") + std::strerror(errno));
          outcomes[nextJob++].Ended = true;
          continue;
        }
      }
      if (idle == nullptr) return;  // tried again once a worker is free
      const uint64_t job = nextJob;
      idle->Job = nextJob++;
      // A worker that cannot take it has died: its report pipe closes, and
      // the job ends there with the reason.
      if (!WriteAll(idle->Jobs, &job, sizeof job)) {
        close(idle->Jobs);
        idle->Jobs = -1;
      }
    }
  };

  while (nextReport < ACount) {
    handOut();
    if (!workers.empty()) {
      std::vector<pollfd> watched;
      for (const Worker& worker : workers) watched.push_back({worker.Report, POLLIN, 0});
      if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
        throw std::runtime_error(std::string("cannot watch the worker processes: ") +
                                 std::strerror(errno));
      }
      for (std::size_t i = watched.size(); i-- > 0;) {
        if (watched[i].revents == 0) continue;
        Worker& worker = workers[i];
        char buffer[4096];
        const ssize_t got = read(worker.Report, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got > 0) {
          worker.Pending.append(buffer, std::size_t(got));
          // Every complete end mark closes the worker's job.
          std::size_t mark;
          while (worker.Job && (mark = worker.Pending.find('\0')) != std::string::npos &&
                 mark + 1 < worker.Pending.size()) {
            Outcome& outcome = outcomes[*worker.Job];
            outcome.Text += worker.Pending.substr(0, mark);
            outcome.Failed = worker.Pending[mark + 1] != '\0';
            outcome.Ended = true;
            worker.Pending.erase(0, mark + 2);
            worker.Job.reset();
          }
          continue;
        }
        // The pipe is closed: the worker has ended, in the middle of its
        // job if it had one.
        const int status = EndWorker(worker);
        if (worker.Job) {
          Outcome& outcome = outcomes[*worker.Job];
          outcome.Text += worker.Pending;
          outcome.Ended = true;
          outcome.Failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
          if (WIFSIGNALED(status)) {
            const int signal = WTERMSIG(status);
            fail(*worker.Job, "its process ended by signal " + std::to_string(signal) + " (" +
                                  strsignal(signal) + ")");
          }
        }
        workers.erase(workers.begin() + std::ptrdiff_t(i));
      }
    }

    const std::size_t reported = nextReport;
    while (nextReport < ACount && outcomes[nextReport].Ended) {
      const Outcome& outcome = outcomes[nextReport++];
      AReport << outcome.Text;
      AReport.flush();
      if (outcome.Failed) ++failures;
    }
    if (AProgress && nextReport > reported) AProgress(nextReport);
  }
  // Every job has ended: the workers' job pipes close and they leave.
  for (Worker& worker : workers) EndWorker(worker);
  return failures;
}

}  // namespace world3d
