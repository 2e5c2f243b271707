#include "runtime/channels/delete_file.hpp"

#include "runtime/channels/file_names.hpp"
#include "runtime/failures/refusal_numbers.hpp"

namespace tiercopy::runtime {

void deleteFile(FileContext& files, std::string_view name, CallSite where) {
  atCallSite(where, [&] {
    std::string normalised = normaliseName(name, NameUse::Delete, files.host);
    auto split = normalised.rfind('\\');
    std::string directory = normalised.substr(0, split == 2 ? 3 : split);
    std::string pattern = normalised.substr(split + 1);

    auto matches = files.host.findFiles(directory, pattern);
    if (!matches.ok()) raise(refusalNumber(FileOperation::Search, ChannelMode::Input, matches.cause()));
    if (matches.value().empty()) raise(errors::FileNotFound);

    const std::string prefix = directory.size() == 3 ? directory : directory + "\\";
    for (const auto& match : matches.value()) {
      std::string path = prefix + match;
      if (files.channels.holdsName(path)) raise(errors::FileAlreadyOpen);
      if (auto cause = files.host.remove(path)) {
        raise(refusalNumber(FileOperation::Remove, ChannelMode::Input, *cause));
      }
    }
  });
}

}  // namespace tiercopy::runtime
