/*
 * Deletes files by splitting the normalised name into folder and pattern, having the host list the
 * matches, and removing them one by one. The first failure ends the run.
 */
#include "runtime/channels/delete_file.hpp"

#include "runtime/channels/file_names.hpp"
#include "runtime/failures/memory_check.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

Status deleteFile(FileContext& files, std::string_view name, CallSite where) {
  TIERCOPY_TRY(checkMemory(where));
  TIERCOPY_TAKE(const std::string normalised, normaliseName(name, NameUse::Delete, files, where));
  auto split = normalised.rfind('\\');
  // The backslash is kept only at a drive root: "C:\A.TXT" splits at 2 into "C:\" and "A.TXT",
  // "C:\TEMP\*.BAK" at 7 into "C:\TEMP" and "*.BAK".
  std::string directory = normalised.substr(0, split == 2 ? 3 : split);
  std::string pattern = normalised.substr(split + 1);

  auto matches = files.host.findFiles(directory, pattern);
  if (!matches.ok()) return fail(refusalNumber(FileOperation::Search, ChannelMode::Input, matches.cause()), where);
  if (matches.value().empty()) return fail(errors::FileNotFound, where);

  std::string built;
  for (const auto& match : matches.value()) {
    // The name itself when the match is spelt as asked, as it mostly is.
    if (match != pattern) {
      built.assign(directory);
      if (directory.size() != 3) built += '\\';
      built += match;
    }
    const std::string& path = match == pattern ? normalised : built;
    // Checked for each match just before its removal, on a path built in the same form as the
    // names that channels hold.
    if (files.channels.holdsName(path)) return fail(errors::FileAlreadyOpen, where);
    auto removed = files.host.remove(path);
    if (!removed.ok()) return fail(refusalNumber(FileOperation::Remove, ChannelMode::Input, removed.cause()), where);
  }
  return {};
}

}  // namespace tiercopy::runtime
