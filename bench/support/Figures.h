// What a benchmark reports, in the lines scripts/bench reads from its
// output (tab-separated, one per figure):
//
//   @figure  name  value  unit  anchor  target
//   @failed  name  why
//
// `anchor` is the same measure of the reference the figure is compared
// with, in the same unit ("-" for none); `target` is "value OP BOUND" or
// "ratio OP BOUND" (ratio = value / anchor; OP one of < <= > >=), or "-".
// scripts/bench prints the ratio and whether the target was met from these
// numbers alone. A figure is printed only for a run that did all of its
// work; any other run prints @failed in its place and makes the benchmark
// exit non-zero (Figures::ExitStatus), which scripts/bench also reports.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

class Figures {
 public:
  // A figure with no anchor passes NAN.
  void Add(const std::string& name, double value, const std::string& unit, double anchor = NAN,
           const std::string& target = "-") {
    if (!std::isfinite(value)) {
      Fail(name, "the figure is not a number");
      return;
    }
    std::string anchorText = "-";
    if (!std::isnan(anchor)) {
      if (!std::isfinite(anchor) || anchor <= 0) {
        Fail(name, "the reference gave no usable figure");
        return;
      }
      anchorText = Number(anchor);
    }
    std::printf("@figure\t%s\t%s\t%s\t%s\t%s\n", Clean(name).c_str(), Number(value).c_str(),
                unit.c_str(), anchorText.c_str(), target.empty() ? "-" : target.c_str());
    std::fflush(stdout);
  }

  void Fail(const std::string& name, const std::string& why) {
    ++failures_;
    std::printf("@failed\t%s\t%s\n", Clean(name).c_str(), Clean(why).c_str());
    std::fflush(stdout);
  }

  int Failures() const { return failures_; }
  int ExitStatus() const { return failures_ == 0 ? 0 : 1; }

 private:
  static std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
  }
  // One line, no tabs: the fields stay where scripts/bench looks for them.
  static std::string Clean(std::string s) {
    for (char& c : s)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
  }
  int failures_ = 0;
};

}  // namespace bench
