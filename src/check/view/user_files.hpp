// The node's files as another user meets them: the check may run as root,
// or as the sysop, while the node runs as its own account. Each file's
// owner and mode are judged for that user, and an open, create or delete
// the user could not make is refused as the host would refuse it. Reads go
// through the same judgement, so what the check reads is what that user
// could read.
#pragma once

#include <set>
#include <string>

#include "check/view/inspectable_files.hpp"

namespace tiercopy::check {

class UserFiles : public InspectableFilesOver {
 public:
  // groups: the names of the user's groups, its own among them.
  UserFiles(InspectableFiles& host, std::string user, std::set<std::string> groups)
      : InspectableFilesOver(host), user_(std::move(user)), groups_(std::move(groups)) {}

  platform::Result<platform::Opened> open(const std::string& path, platform::Access access, platform::Sharing sharing,
                                          platform::Disposition disposition) override;
  platform::Result<void> remove(const std::string& path) override;
  platform::Result<platform::FileFacts> describe(const std::string& path) override;

 private:
  // Whether the user may do what the bits ask (4 read, 2 write, 1 search) on an entry.
  bool permits(const platform::FileFacts& facts, std::uint32_t bits) const;
  std::string user_;
  std::set<std::string> groups_;
};

// The groups a user is in, as the host's user and group lists name them.
std::set<std::string> groupsOf(const std::string& user);

}  // namespace tiercopy::check
