// The fake host's clock and script, its crashes and its log.
#include "bridge/host/fake/fake_host.hpp"

#include <algorithm>

namespace tiercopy::bridge::fake {

namespace {

// A serve loop that never stops would wait for ever; a test fails instead.
constexpr int kMaxWaits = 200000;

}  // namespace

// Actions due at the same time run in the order they were added, which `order` keeps.
void FakeHost::at(std::int64_t ms, std::function<void()> action) {
  script_.push_back(Scheduled{ms, order_++, std::move(action)});
}

void FakeHost::stop() { queue_.push_back(Happening{Happening::Kind::Stop, -1, {}, -1, {}}); }

// Only sets a mark. wait() throws at its next call, or right after the scripted action that set
// it.
void FakeHost::crash() { crashing_ = true; }

void FakeHost::overflow() {
  std::erase_if(queue_, [](const Happening& happening) { return happening.kind == Happening::Kind::Changed; });
  queue_.push_back(Happening{Happening::Kind::LookAll, -1, {}, -1, {}});
}

void FakeHost::crashNow() {
  crashing_ = false;
  // Only this bridge's handles give up their hold. live_ and script_ are left alone, so its runs
  // go on and keep their captures busy.
  for (auto& [handle, capture] : captures_) {
    if (capture.bridge == bridge_) --capture.inode->holders;
  }
  std::erase_if(captures_, [this](const auto& entry) { return entry.second.bridge == bridge_; });
  // A process's locks go with it.
  for (auto& [handle, inode] : locks_) inode->lockedBy = 0;
  locks_.clear();
  watches_.clear();
  pendingLost_.clear();
  queue_.clear();
  throw Crash{};
}

// With a new number, finishRun no longer reports the ends of runs the earlier bridge started.
void FakeHost::restart() { ++bridge_; }

std::vector<Happening> FakeHost::wait(int timeoutMs) {
  if (++waits_ > kMaxWaits) throw std::runtime_error("the serve loop did not stop");
  if (crashing_) crashNow();
  const std::int64_t deadline = now_ + std::max(0, timeoutMs);
  // Happenings already queued come back at once and the clock stands still. From 100 with a
  // timeout of 50, an action due at 130 moves the clock to 130; if it queues nothing and no other
  // is due by 150, the wait ends at 150.
  while (queue_.empty()) {
    auto next = std::min_element(script_.begin(), script_.end(), [](const Scheduled& a, const Scheduled& b) {
      return a.ms != b.ms ? a.ms < b.ms : a.order < b.order;
    });
    if (next == script_.end() || next->ms > deadline) {
      now_ = deadline;
      break;
    }
    // An action scheduled for a time already past runs now, without turning the clock back.
    now_ = std::max(now_, next->ms);
    // Taken out of the script before it runs, because it may call at(), which can move the
    // vector's elements.
    auto action = std::move(next->action);
    script_.erase(next);
    action();
    if (crashing_) crashNow();
  }
  std::vector<Happening> happened;
  happened.swap(queue_);
  return happened;
}

int FakeHost::logCount(const std::string& text) const {
  return static_cast<int>(std::count_if(log_.begin(), log_.end(),
                                        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

std::string FakeHost::logText() const {
  std::string text;
  for (const auto& line : log_) text += line + "\n";
  return text;
}

}  // namespace tiercopy::bridge::fake
