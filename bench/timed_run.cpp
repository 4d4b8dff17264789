// timed_run [--threads] [--terminal FILE] COMMAND [ARGUMENT...]: runs the
// command with standard input, output and error on /dev/null and prints "seconds
// peak_kib status cpu_seconds": the wall time from just before the start to
// the end, the command's peak resident memory and its processor time, user
// and system (getrusage of that one child), and its exit status. With
// --threads, a fifth field: the most threads the command was seen to run at
// once, looked at every 100 microseconds in /proc (which costs the wall
// time a little). With --terminal, the command keeps the standard streams
// it is given (a terminal, for a run that draws), and the line goes to FILE.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

// The "Threads:" line of the process's status; 0 once it is gone.
int ThreadsOf(pid_t child) {
  const std::string path = "/proc/" + std::to_string(child) + "/status";
  std::FILE* status = std::fopen(path.c_str(), "r");
  if (!status) return 0;
  char line[256];
  int threads = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "Threads: %d", &threads) == 1) break;
  std::fclose(status);
  return threads;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

}  // namespace

int main(int, char** argv) {
  char** command = argv + 1;
  const bool countThreads = *command && std::strcmp(*command, "--threads") == 0;
  command += countThreads;
  const char* terminalResult = nullptr;
  if (*command && std::strcmp(*command, "--terminal") == 0 && command[1]) {
    terminalResult = command[1];
    command += 2;
  }
  if (!*command) {
    std::fputs("usage: timed_run [--threads] [--terminal FILE] COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  std::FILE* result = terminalResult ? std::fopen(terminalResult, "we") : stdout;
  if (!result) {
    std::fprintf(stderr, "timed_run: cannot write %s\n", terminalResult);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2 && !terminalResult; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (const int error = posix_spawnp(&child, command[0], &actions, nullptr, command, environ)) {
    std::fprintf(stderr, "timed_run: cannot start %s (error %d)\n", command[0], error);
    return 2;
  }
  int status = 0;
  rusage usage{};
  int threads = 0;
  for (;;) {
    const pid_t ended = wait4(child, &status, countThreads ? WNOHANG : 0, &usage);
    if (ended == child) break;
    if (ended != 0) return 2;
    threads = std::max(threads, ThreadsOf(child));
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(result, "%.4f %ld %d %.6f", seconds.count(), usage.ru_maxrss, exitStatus,
               Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
  if (countThreads) std::fprintf(result, " %d", threads);
  std::fprintf(result, "\n");
  return std::fclose(result) == 0 ? 0 : 2;
}
