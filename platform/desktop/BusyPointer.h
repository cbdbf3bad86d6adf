// The busy pointer (the platform's hourglass) while a folder reading keeps
// the program's thread waiting, as on a slow network drive: shown once a
// reading has taken longer than about half a second, taken away when it
// ends. Readings that end sooner never change the pointer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace desktop {

class BusyPointer {
 public:
  // `show` runs on a thread of the pointer's own once a reading is late;
  // `hide` on the thread that read, when a reading that was shown ends.
  BusyPointer(std::chrono::milliseconds delay, std::function<void()> show,
              std::function<void()> hide);
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

  void ReadingBegins();
  void ReadingEnds();

 private:
  void Watch();

  const std::chrono::milliseconds delay_;
  const std::function<void()> show_, hide_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reading_ = false;
  bool shown_ = false;
  bool quit_ = false;
  uint64_t generation_ = 0;  // counts readings, so a late show never hits the next
  std::chrono::steady_clock::time_point since_;
  std::thread watcher_;
};

// Shows the busy pointer over the program's windows while the GUI thread
// reads a folder for longer than half a second (on X; elsewhere nothing).
// Once per process, with the application object there; later calls do
// nothing.
void InstallBusyPointer();

}  // namespace desktop
