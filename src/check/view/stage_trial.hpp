// One step of a run tried alone with the program's own code, on a fresh
// in-memory disk over the read-only view: it may create, write and delete as
// a run would, and nothing reaches the host.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "check/view/inspectable_files.hpp"
#include "check/view/step_failure.hpp"
#include "platform/memory/memory_files.hpp"
#include "runtime/channels/byte_reader.hpp"
#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

struct StageTrial {
  std::uint16_t errorNumber = 0;  // the failure it ended with; 0 for none
  // Where the input channel open when it failed stood then, when one was.
  std::optional<std::uint32_t> position;
  std::vector<platform::memory::MemoryFiles::Change> changes;
  std::vector<platform::memory::MemoryFiles::Call> journal;
};

// The step returns a status. A stage reads one input at a time: the input
// channel left open by a failure is the one it failed on, whatever its number.
template <class Step>
StageTrial tryStage(InspectableFiles& view, Step&& step) {
  platform::memory::MemoryFiles disk(view, view);
  StageTrial trial;
  {
    runtime::FileContext files(disk);
    trial.errorNumber = failureNumberOf([&] { return step(files); });
    if (trial.errorNumber != 0) {
      for (int number : files.channels.openNumbers()) {
        const runtime::Channel* open = files.channels.find(number);
        if (open->mode == runtime::ChannelMode::Input) trial.position = runtime::readPosition(*open);
      }
    }
  }
  trial.changes = disk.changes();
  trial.journal = disk.journal();
  return trial;
}

}  // namespace tiercopy::check
