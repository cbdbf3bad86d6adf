// The requests the benchmark's FUSE server answered for one measured action,
// and the summary of an action measured several times.
//
// The server counts every request before it answers it (FuseMount), so once
// it has been quiet for a while everything an action caused, including what
// a thread or a process of it did after the action returned (a sound read
// to its end, a directory closed at exit), is in the counts.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Samples.h"
#include "tests/support/FuseMount.h"

namespace bench {

// Requests by kind ("getattr", "readdir", ...); kinds with none left out.
using RequestCounts = std::map<std::string, long>;

inline RequestCounts Minus(const RequestCounts& after, const RequestCounts& before) {
  RequestCounts d;
  for (const auto& [kind, n] : after) {
    const auto it = before.find(kind);
    const long was = it == before.end() ? 0 : it->second;
    if (n != was) d[kind] = n - was;
  }
  return d;
}

inline long Total(const RequestCounts& c) {
  long n = 0;
  for (const auto& [kind, count] : c) n += count;
  return n;
}

inline long CountOf(const RequestCounts& c, const std::string& kind) {
  const auto it = c.find(kind);
  return it == c.end() ? 0 : it->second;
}

// What reads a folder's entries: opening it as a directory and fetching
// them. An action on an unchanged, already listed folder needs neither.
inline long FolderReadings(const RequestCounts& c) {
  return CountOf(c, "opendir") + CountOf(c, "readdir");
}

inline std::string Describe(const RequestCounts& c) {
  if (c.empty()) return "none";
  std::string s;
  for (const auto& [kind, n] : c) s += (s.empty() ? "" : ", ") + kind + " " + std::to_string(n);
  return s;
}

// Waits until the server has answered no request for `quiet`, running
// `idle` (the windows' events) in between; false when it is still busy
// after `bound`.
inline bool WaitQuiet(const testsupport::FuseMount& mount, const std::function<void()>& idle,
                      std::chrono::milliseconds quiet = std::chrono::milliseconds(300),
                      std::chrono::seconds bound = std::chrono::seconds(120)) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + bound;
  long last = Total(mount.Requests());
  auto since = Clock::now();
  while (Clock::now() < until) {
    if (idle) idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const long now = Total(mount.Requests());
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Clock::now() - since >= quiet) {
      return true;
    }
  }
  return false;
}

// One measured run of an action: its time and the requests it caused.
struct Sample {
  double ms = 0;
  RequestCounts requests;
};

// The runs of one action. The figure is the largest request count among
// them, so a run that needed more (a folder read again) is never hidden;
// the counts should agree, and Stable() says whether they did.
struct Series {
  std::vector<Sample> samples;

  double MedianMs() const {
    std::vector<double> ms;
    for (const Sample& s : samples) ms.push_back(s.ms);
    return Median(ms);
  }
  const Sample& Most() const {
    return *std::max_element(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
      return Total(a.requests) < Total(b.requests);
    });
  }
  long MostRequests() const { return Total(Most().requests); }
  long MostReadings() const {
    long n = 0;
    for (const Sample& s : samples) n = std::max(n, FolderReadings(s.requests));
    return n;
  }
  bool Stable() const {
    return std::all_of(samples.begin(), samples.end(),
                       [&](const Sample& s) { return s.requests == samples.front().requests; });
  }
  // "12 requests (getattr 8, open 1, ...)", each run's total and time when
  // they differ, for the raw output.
  std::string Report() const {
    std::string s =
        std::to_string(MostRequests()) + " requests (" + Describe(Most().requests) + ")";
    if (!Stable()) {
      s += "; NOT STABLE, by run:";
      for (const Sample& r : samples) s += " [" + Describe(r.requests) + "]";
    }
    s += "; ms by run:";
    for (const Sample& r : samples) {
      char buf[32];
      std::snprintf(buf, sizeof buf, " %.1f", r.ms);
      s += buf;
    }
    return s;
  }
};

}  // namespace bench
