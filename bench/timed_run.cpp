// timed_run [--threads] COMMAND [ARGUMENT...]: runs the command with
// standard input, output and error on /dev/null and prints "seconds
// peak_kib status cpu_seconds": the wall time from just before the start to
// the end, the command's peak resident memory and its processor time, user
// and system (getrusage of that one child), and its exit status. With
// --threads, a fifth field: the most threads the command was seen to run at
// once, looked at every 100 microseconds in /proc (which costs the wall
// time a little).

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

int main(int argc, char** argv) {
  const bool countThreads = argc > 1 && std::strcmp(argv[1], "--threads") == 0;
  char** command = argv + 1 + countThreads;
  if (!*command) {
    std::fputs("usage: timed_run [--threads] COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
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
  std::printf("%.4f %ld %d %.6f", seconds.count(), usage.ru_maxrss, exitStatus,
              Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
  if (countThreads) std::printf(" %d", threads);
  std::printf("\n");
  return 0;
}
