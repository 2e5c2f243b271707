#include "runtime/channels/channel_open.hpp"

#include <new>

#include "runtime/channels/file_names.hpp"
#include "runtime/failures/failure.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

using platform::Access;
using platform::Disposition;
using platform::Sharing;

namespace {

Access accessFor(ChannelMode mode) {
  switch (mode) {
    case ChannelMode::Input: return Access::Read;
    case ChannelMode::Output: return Access::Write;
    default: return Access::ReadWrite;
  }
}

Sharing sharingFor(ChannelMode mode) {
  return mode == ChannelMode::Record ? Sharing::DenyNone : Sharing::Compatibility;
}

Disposition dispositionFor(ChannelMode mode) {
  return mode == ChannelMode::Input ? Disposition::OpenExisting : Disposition::OpenOrCreate;
}

}  // namespace

std::string checkNameAndChannel(FileContext& files, std::string_view name, int channel) {
  if (name.empty()) raise(errors::BadFileNameOrNumber);
  // The program opens no devices; on this host none is available.
  if (isDeviceName(name)) raise(errors::DeviceUnavailable);
  std::string normalised = normaliseName(name, NameUse::Open, files.host);
  if (!ChannelTable::inRange(channel)) raise(errors::BadFileNameOrNumber);
  if (files.channels.find(channel) != nullptr) raise(errors::FileAlreadyOpen);
  return normalised;
}

void checkNotHeldElsewhere(const FileContext& files, const std::string& normalisedName) {
  if (files.channels.holdsName(normalisedName)) raise(errors::FileAlreadyOpen);
}

platform::Opened systemOpen(FileContext& files, const std::string& path, ChannelMode mode, bool fresh) {
  auto opened = files.host.open(path, accessFor(mode), sharingFor(mode), fresh ? Disposition::Replace : dispositionFor(mode));
  if (opened.ok()) return opened.value();
  std::uint16_t number = refusalNumber(FileOperation::Open, mode, opened.cause());
  if (number == kAskWriteOnly) {
    // Tells a file that can only be written (75) from a refused one.
    auto writeOnly = files.host.open(path, Access::Write, Sharing::Compatibility, Disposition::OpenExisting);
    if (writeOnly.ok()) files.host.close(writeOnly.value().handle);
    number = writeOnlyAnswerNumber(writeOnly.ok(), writeOnly.ok() ? platform::Cause::AccessDenied : writeOnly.cause());
  }
  raise(number);
}

Channel& enterChannel(FileContext& files, int channel, ChannelMode mode, platform::Handle handle,
                      std::string normalisedName) {
  std::unique_ptr<Channel> entry;
  try {
    entry = std::make_unique<Channel>();
  } catch (const std::bad_alloc&) {
    files.host.close(handle);
    raise(errors::OutOfMemory);
  }
  entry->mode = mode;
  entry->handle = handle;
  entry->name = std::move(normalisedName);
  Channel& ref = *entry;
  files.channels.enter(channel, std::move(entry));
  return ref;
}

}  // namespace tiercopy::runtime
