#include "stages/previous_file_guard.hpp"

#include <algorithm>
#include <string>

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/file_names.hpp"
#include "runtime/channels/text_open.hpp"
#include "stages/caller_level.hpp"
#include "stages/config_table.hpp"
#include "stages/node_files.hpp"
#include "stages/security_file.hpp"

namespace tiercopy::stages {

using namespace tiercopy::runtime;

namespace {

constexpr int kChannel = 1;

// A failed read leaves the guard without a name, and the run as it would
// be without the guard; but a shortage of memory is the run's.
Status unlessShortOfMemory(const Failure& failure) {
  if (failure.number() == errors::OutOfMemory) return failure;
  return {};
}

// A read that failed may have left its channel open.
Status afterFailedRead(FileContext& files, const Failure& failure) {
  (void)closeChannel(files, kChannel);
  return unlessShortOfMemory(failure);
}

// Whether a name the run uses leads where the previous name does; one that
// cannot be normalised leads nowhere.
Outcome<bool> leadsTo(FileContext& files, std::string_view name, const std::string& previous) {
  if (!mayLeadTo(name, previous)) return false;
  auto normalised = normaliseName(name, NameUse::Open, files);
  if (!normalised.ok()) {
    TIERCOPY_TRY(unlessShortOfMemory(normalised.error()));
    return false;
  }
  return leadToOneFile(normalised.value(), previous);
}

// Whether a template's path may lead to the previous name, told from its
// bytes without making it a text when it is short.
bool templateMayLeadTo(std::string_view prefix, const Text& name, const std::string& previous) {
  char path[256];
  if (prefix.size() + name.size() > sizeof path) return true;
  std::copy(prefix.begin(), prefix.end(), path);
  std::copy(name.begin(), name.end(), path + prefix.size());
  return mayLeadTo({path, prefix.size() + name.size()}, previous);
}

Outcome<bool> namesATemplate(FileContext& files, const Text& prefixLine, const std::string& previous,
                             GuardReads& reads) {
  ConfigTable& table = reads.table.emplace();
  auto read = [&]() -> Status {
    TIERCOPY_TRY(openForInput(files, kConfigFile, kChannel));
    TIERCOPY_TRY(readConfigFields(files, kChannel, table, {}));
    return closeChannel(files, kChannel);
  };
  const Status status = read();
  // The names read before a failure are guarded all the same, but kept only
  // when whole: a count of 0 ends the run with the table's channel open, so
  // that load reads it itself.
  std::optional<ConfigTable> partial;
  if (!status.ok() || table.count == 0.0f) {
    partial.emplace(std::move(table));
    reads.table.reset();
    if (!status.ok()) TIERCOPY_TRY(afterFailedRead(files, status.error()));
  }
  const ConfigTable& guarded = partial ? *partial : *reads.table;
  const std::string_view prefix = templatePrefix(prefixLine);
  for (const Text& name : guarded.names) {
    if (name.empty() || !templateMayLeadTo(prefix, name, previous)) continue;
    auto path = templatePath(prefixLine, name);
    if (!path.ok()) {
      TIERCOPY_TRY(unlessShortOfMemory(path.error()));
      continue;
    }
    TIERCOPY_TAKE(const bool same, leadsTo(files, path.value(), previous));
    if (same) return true;
  }
  return false;
}

Outcome<bool> namesANodeFile(FileContext& files, const std::string& previous, GuardReads& reads) {
  for (const char* name : {kCallerFile, kHostConfigFile, kConfigFile, kErrorLog}) {
    TIERCOPY_TAKE(const bool same, leadsTo(files, name, previous));
    if (same) return true;
  }
  auto lines = readHostLines(files);
  if (!lines.ok()) {
    TIERCOPY_TRY(afterFailedRead(files, lines.error()));
    return false;
  }
  const HostLines& read = reads.hostLines.emplace(std::move(lines).value());
  TIERCOPY_TAKE(const bool users, leadsTo(files, read.usersPath, previous));
  if (users) return true;
  return namesATemplate(files, read.prefixLine, previous, reads);
}

}  // namespace

Status refuseNodeFile(FileContext& files, std::string_view previousName, GuardReads& reads, CallSite where) {
  auto previous = normaliseName(previousName, NameUse::Open, files, where);
  // A name that cannot be normalised fails at the open that follows.
  if (!previous.ok()) return unlessShortOfMemory(previous.error());
  TIERCOPY_TAKE(const bool guarded, namesANodeFile(files, previous.value(), reads));
  if (guarded) return fail(errors::PathFileAccessError, where);
  return {};
}

}  // namespace tiercopy::stages
