/*
 * Takes a file name and a channel number to an entry in the channel table. Callers first have the
 * name normalised and the number checked, then open the file on the host, and last enter the
 * handle. A failure in the first two stages leaves the table as it was. Host causes become error
 * numbers here, and for some causes the number depends on the mode.
 */
#include "fileio/channels/channel_open.hpp"

#include <new>

#include "fileio/failures/cause_numbers.hpp"
#include "fileio/failures/failure.hpp"
#include "fileio/channels/file_names.hpp"

namespace tiercopy::fileio {

using platform::Access;
using platform::Cause;

namespace {

Access accessFor(ChannelMode mode) {
  switch (mode) {
    case ChannelMode::Input: return Access::Read;
    case ChannelMode::Output: return Access::Write;
    // Append needs read access too, because the tail of the file is searched for an end-of-text
    // mark before writing starts.
    default: return Access::ReadWrite;
  }
}

platform::Sharing sharingFor(ChannelMode mode) {
  return mode == ChannelMode::Record ? platform::Sharing::DenyNone
                                     : platform::Sharing::Compatibility;
}

std::uint16_t refusalNumber(FileContext& context, const std::string& path, ChannelMode mode,
                            Cause cause) {
  if (auto fault = systemFaultNumber(cause)) return *fault;
  if (cause == Cause::PathNotFound) return errors::PathNotFound;
  if (cause == Cause::FileNotFound) return errors::FileNotFound;
  if (isAccessRefusal(cause)) {
    if (mode == ChannelMode::Append) {
      // Tells a file that can only be written (75) from a refused one.
      auto writeOnly = context.files.open(path, Access::Write, platform::Sharing::Compatibility);
      if (writeOnly.ok()) {
        context.files.close(writeOnly.value());
        return errors::PathFileAccessError;
      }
      return conflictOrAccessNumber(writeOnly.cause());
    }
    return conflictOrAccessNumber(cause);
  }
  // The remaining causes are numbered by mode alone: the same cause gives FileNotFound for Input
  // and TooManyFiles for Output.
  switch (mode) {
    case ChannelMode::Input: return errors::FileNotFound;
    case ChannelMode::Output: return errors::TooManyFiles;
    default: return errors::PathFileAccessError;
  }
}

std::uint16_t createFailureNumber(ChannelMode mode, Cause cause) {
  if (auto fault = systemFaultNumber(cause)) return *fault;
  if (cause == Cause::DirectoryFull) return errors::TooManyFiles;
  if (isAccessRefusal(cause)) return errors::PathFileAccessError;
  if (cause == Cause::FileNotFound) return errors::FileNotFound;
  return mode == ChannelMode::Output ? errors::TooManyFiles : errors::PathFileAccessError;
}

}  // namespace

// The order of the checks decides which failure is reported when several apply: a bad name comes
// before a channel number out of range, and a channel already in use comes last.
std::string checkNameAndChannel(FileContext& context, std::string_view name, int channel) {
  if (name.empty()) raise(errors::BadFileNameOrNumber);
  // The program opens no devices; on this host none is available.
  if (isDeviceName(name)) raise(errors::DeviceUnavailable);
  std::string normalised = normaliseName(name, NameUse::Open, context.files);
  if (!ChannelTable::inRange(channel)) raise(errors::BadFileNameOrNumber);
  if (context.channels.find(channel) != nullptr) raise(errors::FileAlreadyOpen);
  return normalised;
}

// Compares the normalised spelling, so the name must have been through checkNameAndChannel first.
// Opening for output and append calls this; opening for input and for records does not.
void checkNotHeldElsewhere(const FileContext& context, const std::string& normalisedName) {
  if (context.channels.holdsName(normalisedName)) raise(errors::FileAlreadyOpen);
}

// Creates a missing file unless the mode is Input. The handle from create is closed and the file
// opened again, so the handle returned has the access and sharing of the mode. If that second open
// is refused, its cause replaces the first one in the failure raised at the end.
platform::Handle systemOpen(FileContext& context, const std::string& path, ChannelMode mode) {
  auto& files = context.files;
  auto opened = files.open(path, accessFor(mode), sharingFor(mode));
  if (opened.ok()) return opened.value();
  if (opened.cause() == Cause::FileNotFound && mode != ChannelMode::Input) {
    auto created = files.create(path);
    if (!created.ok()) raise(createFailureNumber(mode, created.cause()));
    if (auto closeCause = files.close(created.value())) {
      raise(createFailureNumber(mode, *closeCause));
    }
    opened = files.open(path, accessFor(mode), sharingFor(mode));
    if (opened.ok()) return opened.value();
  }
  raise(refusalNumber(context, path, mode, opened.cause()));
}

Channel& enterChannel(FileContext& context, int channel, ChannelMode mode, platform::Handle handle,
                      std::string normalisedName) {
  std::unique_ptr<Channel> entry;
  try {
    entry = std::make_unique<Channel>();
  } catch (const std::bad_alloc&) {
    // No channel owns the handle yet, so it would stay open if it were not closed here.
    context.files.close(handle);
    raise(errors::OutOfMemory);
  }
  entry->mode = mode;
  entry->handle = handle;
  entry->name = std::move(normalisedName);
  // Taken before the move below, which leaves entry null.
  Channel& ref = *entry;
  context.channels.enter(channel, std::move(entry));
  return ref;
}

}  // namespace tiercopy::fileio
