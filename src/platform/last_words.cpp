#include "platform/last_words.hpp"

#include <new>

#include "platform/allocation_hook.hpp"

namespace tiercopy::platform {

// A fault has no context to pass, so the words alive are process-wide state,
// as the memory reserve is.
namespace {
LastWords* innermost = nullptr;
bool saying = false;
constexpr std::size_t kRoomToSay = 1024;
}  // namespace

LastWords::LastWords(Say say, void* owner)
    : say_(say), owner_(owner), room_(allocateFailable(kRoomToSay)), outer_(innermost) {
  innermost = this;
}

LastWords::~LastWords() {
  ::operator delete(room_);
  innermost = outer_;
}

int sayLastWords(LanguageFault fault) noexcept {
  if (saying) return 0;
  saying = true;
  int status = 0;
  for (LastWords* words = innermost; words != nullptr; words = words->outer_) {
    ::operator delete(words->room_);
    words->room_ = nullptr;
    status = words->say_(words->owner_, fault);
  }
  return status;
}

}  // namespace tiercopy::platform
