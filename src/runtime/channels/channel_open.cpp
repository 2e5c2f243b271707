/*
 * Provides the stages of opening a channel: checking name and number, opening through the host,
 * and entering the result in the table. The normalised name from the first stage ends up in the
 * channel, where later checks for held files look for it. An opened handle belongs to the caller
 * until enterChannel takes it over.
 */
#include "runtime/channels/channel_open.hpp"

#include "platform/allocation_hook.hpp"
#include "runtime/channels/file_names.hpp"
#include "runtime/failures/memory_check.hpp"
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

// Input must find its file; the other modes create a missing one and keep the contents of an
// existing one.
Disposition dispositionFor(ChannelMode mode) {
  return mode == ChannelMode::Input ? Disposition::OpenExisting : Disposition::OpenOrCreate;
}

}  // namespace

// The order decides which error wins when several apply: a device name on channel 300 fails with
// DeviceUnavailable, because the channel number is looked at only after the name has passed.
Outcome<std::string> checkNameAndChannel(FileContext& files, std::string_view name, int channel, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  if (name.empty()) return fail(errors::BadFileNameOrNumber, where);
  // The program opens no devices; on this host none is available.
  if (isDeviceName(name)) return fail(errors::DeviceUnavailable, where);
  TIERCOPY_TAKE(std::string normalised, normaliseName(name, NameUse::Open, files, where));
  if (!ChannelTable::inRange(channel)) return fail(errors::BadFileNameOrNumber, where);
  if (files.channels.find(channel) != nullptr) return fail(errors::FileAlreadyOpen, where);
  return normalised;
}

Status checkNotHeldElsewhere(const FileContext& files, const std::string& normalisedName, CallSite where) {
  if (files.channels.holdsName(normalisedName)) return fail(errors::FileAlreadyOpen, where);
  return {};
}

Outcome<platform::Opened> systemOpen(FileContext& files, const std::string& path, ChannelMode mode, CallSite where,
                                     bool fresh) {
  auto opened =
      files.host.open(path, accessFor(mode), sharingFor(mode), fresh ? Disposition::Replace : dispositionFor(mode));
  if (opened.ok()) return opened.value();
  std::uint16_t number = refusalNumber(FileOperation::Open, mode, opened.cause());
  // This number is a request for a second try, not an error to report. The try uses OpenExisting
  // so that it creates nothing, and its handle is closed at once.
  if (number == kAskWriteOnly) {
    // Tells a file that can only be written (75) from a refused one.
    auto writeOnly = files.host.open(path, Access::Write, Sharing::Compatibility, Disposition::OpenExisting);
    if (writeOnly.ok()) static_cast<void>(files.host.close(writeOnly.value().handle));
    // A successful try has no cause to read, so AccessDenied is passed in its place.
    number = writeOnlyAnswerNumber(writeOnly.ok(), writeOnly.ok() ? platform::Cause::AccessDenied : writeOnly.cause());
  }
  return fail(number, where);
}

Outcome<Channel*> enterChannel(FileContext& files, int channel, ChannelMode mode, platform::Handle handle,
                               std::string normalisedName, CallSite where) {
  std::unique_ptr<Channel> entry(platform::newFailable<Channel>());
  if (!entry) {
    // The handle has no owner yet, so it must be closed here. The result of that close is dropped,
    // and the lack of memory is what gets reported.
    static_cast<void>(files.host.close(handle));
    return fail(errors::OutOfMemory, where);
  }
  entry->mode = mode;
  entry->handle = handle;
  entry->name = std::move(normalisedName);
  // The pointer is taken before the move empties entry; the table owns the channel from then on.
  Channel* ref = entry.get();
  files.channels.enter(channel, std::move(entry));
  return ref;
}

}  // namespace tiercopy::runtime
