#pragma once
// Whole-process measurements the comparison benchmarks share: run a program
// to its end and read its wall time, CPU time, peak memory and threads;
// medians and spreads of the rounds; the machine's load.

#include <QDir>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

// The ffmpeg and ffprobe options that keep them quiet and overwriting.
inline QStringList Quiet() { return {"-nostdin", "-v", "error", "-y"}; }

struct Sample {
  double wall = 0, cpu = 0, memory = 0, threads = 0;  // s, s, MB, count
};

inline double Seconds(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }

inline int ThreadsOf(pid_t pid) {
  QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  return static_cast<int>(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Runs the program to its end, looking at its thread count every 20 ms when
// `countThreads`. Its standard output goes to `out` when given, else to
// /dev/null when `quiet`.
inline bool Run(const QString& program, const QStringList& arguments, Sample* sample, std::string* out = nullptr,
                bool countThreads = true, bool quiet = false) {
  std::vector<std::string> args{program.toStdString()};
  for (const QString& a : arguments) args.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out) {
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, std::size_t(n));
    close(pipeFds[0]);
  }
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
    return false;
  }
  int status = 0;
  rusage usage{};
  int threads = 0;
  for (;;) {
    const pid_t done = wait4(pid, &status, countThreads ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done < 0) return false;
    threads = std::max(threads, ThreadsOf(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return false;
  }
  if (sample) {
    sample->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sample->cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    sample->memory = usage.ru_maxrss / 1024.0;
    sample->threads = threads;
  }
  return true;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median of a series and its spread (min..max).
struct Spread {
  double median = 0, min = 0, max = 0;
};
inline Spread SpreadOf(const std::vector<double>& v) {
  if (v.empty()) return {};
  return {Median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

struct Series {
  const char* name;
  std::vector<Sample> samples;
  std::vector<double> Values(double Sample::*field) const {
    std::vector<double> v;
    for (const Sample& s : samples) v.push_back(s.*field);
    return v;
  }
  Spread Of(double Sample::*field) const { return SpreadOf(Values(field)); }
};

// Each round's a / b, so a drift of the machine's load between rounds
// touches both sides of a ratio alike.
inline Spread PairedRatio(const Series& a, const Series& b, double Sample::*field) {
  std::vector<double> r;
  for (std::size_t i = 0; i < std::min(a.samples.size(), b.samples.size()); ++i)
    if (b.samples[i].*field > 0) r.push_back(a.samples[i].*field / (b.samples[i].*field));
  return SpreadOf(r);
}

inline std::string LoadNow() {
  double load[3] = {};
  if (getloadavg(load, 3) != 3) return "?";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

// A warning on standard error (and the returned text) when the last
// minute's load is above half the cores: the figures then carry other
// people's work.
inline std::string LoadWarning() {
  double load = 0;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (getloadavg(&load, 1) != 1 || load <= cores / 2.0) return {};
  char text[160];
  std::snprintf(text, sizeof text,
                "warning: load average %.2f is above half of the %u cores; the figures include other work", load,
                cores);
  std::fprintf(stderr, "%s\n", text);
  return text;
}

}  // namespace bench
