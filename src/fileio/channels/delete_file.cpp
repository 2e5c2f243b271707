/*
 * Splits the normalised name into a directory and a pattern, lists the directory and removes the
 * matching files one by one. The matches are gathered before the first removal, so a name that
 * matches nothing fails before a file is touched.
 */
#include <algorithm>

#include "fileio/failures/cause_numbers.hpp"
#include "fileio/failures/failure.hpp"
#include "fileio/channels/file_names.hpp"
#include "fileio/channels/text_channels.hpp"

namespace tiercopy::fileio {

void deleteFile(FileContext& context, std::string_view name) {
  std::string normalised = normaliseName(name, NameUse::Delete, context.files);
  auto split = normalised.rfind('\\');
  std::string directory = normalised.substr(0, split == 2 ? 3 : split);
  std::string pattern = normalised.substr(split + 1);

  auto listing = context.files.listFiles(directory);
  if (!listing.ok()) {
    if (auto fault = systemFaultNumber(listing.cause())) raise(*fault);
    raise(errors::FileNotFound);
  }
  std::vector<std::string> matches;
  for (const auto& entry : listing.value()) {
    if (matchesPattern(entry, pattern)) matches.push_back(entry);
  }
  if (matches.empty()) raise(errors::FileNotFound);

  // A directory of three characters is the root, which already ends in a backslash.
  const std::string prefix = directory.size() == 3 ? directory : directory + "\\";
  for (const auto& match : matches) {
    std::string path = prefix + match;
    if (context.channels.holdsName(path)) raise(errors::FileAlreadyOpen);
    if (auto cause = context.files.remove(path)) {
      if (auto fault = systemFaultNumber(*cause)) raise(*fault);
      raise(isAccessRefusal(*cause) ? errors::PathFileAccessError : errors::FileNotFound);
    }
  }
}

}  // namespace tiercopy::fileio
