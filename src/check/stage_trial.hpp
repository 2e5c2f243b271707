// One step of a run tried alone with the program's own code, on a fresh
// overlay of the read-only view: it may create, write and delete as a run
// would, and nothing reaches the host.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "check/overlay_files.hpp"
#include "runtime/channels/byte_reader.hpp"
#include "runtime/channels/channel_table.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

struct StageTrial {
  std::uint16_t errorNumber = 0;  // the failure it ended with; 0 for none
  // Where the input channel stood when it failed, when one was open.
  std::optional<std::uint32_t> position;
  std::vector<OverlayFiles::Change> changes;
  std::vector<OverlayFiles::Call> journal;
};

template <class Step>
StageTrial tryStage(InspectableFiles& view, int channel, Step&& step) {
  OverlayFiles overlay(view);
  StageTrial trial;
  {
    runtime::FileContext files(overlay);
    try {
      step(files);
    } catch (const runtime::Failure& failure) {
      trial.errorNumber = failure.number();
      const runtime::Channel* open = files.channels.find(channel);
      if (open != nullptr && open->mode == runtime::ChannelMode::Input) trial.position = runtime::readPosition(*open);
    } catch (const std::bad_alloc&) {
      trial.errorNumber = runtime::errors::OutOfMemory;
    } catch (const std::exception&) {
      trial.errorNumber = runtime::errors::InternalError;
    }
  }
  trial.changes = overlay.changes();
  trial.journal = overlay.journal();
  return trial;
}

}  // namespace tiercopy::check
