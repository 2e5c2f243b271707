// What ends a process when the language cannot go on: no memory is left once
// the run's reserve is gone, or the library meets a fault of the program (a
// length beyond any container's). Nothing is thrown. The last words alive
// are said, innermost first (a run's fatal report, then a tool's own), and
// the host ends the process with the status the outermost gives; with none
// alive it ends with 0.
#pragma once

namespace tiercopy::platform {

enum class LanguageFault { NoMemory, ProgramFault };

class LastWords {
 public:
  // Says what the fault means in its owner's terms and gives the status to end with.
  using Say = int (*)(void* owner, LanguageFault fault);
  LastWords(Say say, void* owner);
  ~LastWords();
  LastWords(const LastWords&) = delete;
  LastWords& operator=(const LastWords&) = delete;

 private:
  friend int sayLastWords(LanguageFault fault) noexcept;
  Say say_;
  void* owner_;
  void* room_ = nullptr;  // freed before they are said, so that saying them has memory
  LastWords* outer_;
};

// For the host's new-handler and fault handler; a fault met while the words
// are said ends at once.
int sayLastWords(LanguageFault fault) noexcept;

}  // namespace tiercopy::platform
