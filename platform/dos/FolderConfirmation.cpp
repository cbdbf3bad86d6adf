// Confirming readings, made while the program is idle on a thread of their
// own: a reading of a folder stamped by another machine's clock stands for
// the folder only once a second reading, begun a time-stamp granularity
// after the first found the folder's key, finds it again (see Folders.cpp).
// Made in a user's action, that second reading would cost the action a
// reading of the whole folder; made here, the action finds the folder
// trusted and pays one look at it.
//
// The event loop of the program says when it is idle: it installs a waker,
// told how long until the next confirmation is due, and calls
// ConfirmFoldersWhileIdle() once that time has come. The thread holds no
// lock of the DOS view while it reads, so an action of the user's never
// waits for it; what it read is kept only where the folder is still as the
// provisional reading left it (ConfirmReading).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dos/Folders.h"
#include "platform/dos/Internal.h"

namespace dos {
namespace detail {
namespace {

struct Waiting {
  std::weak_ptr<const Folder> folder;  // gone once a newer reading replaced it
  int64_t dueAt = 0;                   // by the monotonic clock
};

class Confirmations {
 public:
  ~Confirmations() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Later(const std::shared_ptr<const Folder>& folder, int64_t dueAt) {
    std::function<void(int64_t)> waker;
    {
      std::lock_guard lock(mutex_);
      std::erase_if(waiting_, [&](const Waiting& w) {
        const std::shared_ptr<const Folder> f = w.folder.lock();
        return !f || f->hostDir == folder->hostDir;
      });
      waiting_.push_back({folder, dueAt});
      waker = waker_;
    }
    if (waker) waker(std::max<int64_t>(0, dueAt - MonotonicNow()));
  }

  void StartDue() {
    const int64_t now = MonotonicNow();
    int64_t nextIn = -1;
    std::function<void(int64_t)> waker;
    {
      std::lock_guard lock(mutex_);
      for (auto it = waiting_.begin(); it != waiting_.end();) {
        std::shared_ptr<const Folder> f = it->folder.lock();
        if (f && it->dueAt > now) {
          nextIn = nextIn < 0 ? it->dueAt - now : std::min(nextIn, it->dueAt - now);
          ++it;
          continue;
        }
        if (f) queue_.push_back(std::move(f));
        it = waiting_.erase(it);
      }
      if (!queue_.empty() && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
      waker = waker_;
    }
    changed_.notify_all();
    // A wake that came early (a timer rounds) finds nothing due: wake again.
    if (nextIn >= 0 && waker) waker(nextIn);
  }

  void Forget() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
    queue_.clear();
  }

  void SetWaker(std::function<void(int64_t)> waker) {
    bool waits;
    {
      std::lock_guard lock(mutex_);
      waker_ = std::move(waker);
      waits = !waiting_.empty();
    }
    // Readings made before the event loop was there are confirmed too.
    if (waits) StartDue();
  }

  bool Settled() {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !reading_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      const std::shared_ptr<const Folder> folder = std::move(queue_.front());
      queue_.pop_front();
      reading_ = true;
      lock.unlock();
      ConfirmReading(folder);
      lock.lock();
      reading_ = false;
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Waiting> waiting_;                     // not yet due
  std::deque<std::shared_ptr<const Folder>> queue_;  // due, for the thread
  bool reading_ = false;
  bool quit_ = false;
  std::function<void(int64_t)> waker_;
  std::thread thread_;
};

Confirmations& TheConfirmations() {
  static Confirmations confirmations;
  return confirmations;
}

}  // namespace

void ConfirmLater(const std::shared_ptr<const Folder>& provisional, int64_t dueAt) {
  TheConfirmations().Later(provisional, dueAt);
}

void ForgetConfirmations() {
  TheConfirmations().Forget();
}

}  // namespace detail

void SetConfirmationWaker(std::function<void(int64_t dueInNs)> waker) {
  detail::TheConfirmations().SetWaker(std::move(waker));
}

void ConfirmFoldersWhileIdle() {
  detail::TheConfirmations().StartDue();
}

namespace testing {
bool ConfirmationsSettled() {
  return detail::TheConfirmations().Settled();
}
}  // namespace testing

}  // namespace dos
