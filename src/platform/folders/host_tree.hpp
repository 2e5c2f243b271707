// What the drive map and the name resolver ask of a host: its folders, their
// entries and how it spells and compares names. Host paths and names are
// byte strings in the host's own encoding (UTF-8 on a host whose names are
// not bytes); nothing here knows DOS names beyond the bytes of a DOS form.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii.hpp"
#include "platform/platform.hpp"

namespace tiercopy::platform {

// What a listing says an entry is. Unknown: a link, or a kind the listing
// does not tell; kindOf then tells what it leads to.
enum class EntryKind { Missing, Regular, Directory, Other, Unknown };

// Called for each entry of a listed folder but "." and "..". dosBytes are
// the bytes whose shape is the entry's DOS form; empty when it has none.
class EntryVisitor {
 public:
  virtual void entry(std::string_view name, std::string_view dosBytes, EntryKind kind) = 0;

  // Whether an entry whose name starts with this byte is of no interest, so
  // that a host may pass over it without telling it: set for a wanted ASCII
  // first character (then a name that starts with another ASCII character
  // in either case is passed over; one above 7Fh is always told).
  bool passesOver(char first) const {
    const auto byte = static_cast<unsigned char>(first);
    return wantedFirst != 0 && byte < 0x80 && upperAscii(first) != wantedFirst;
  }

 protected:
  ~EntryVisitor() = default;
  char wantedFirst = 0;  // upper case; 0 for any
};

class HostTree {
 public:
  virtual ~HostTree() = default;

  // The folder a mapping names, in the form its paths are compared in;
  // nothing when it is no folder.
  virtual std::optional<std::string> mappedRoot(const std::string& folder) = 0;
  // With no mapping: the root of a drive of the system's own, and the drive
  // a host path lies on; nothing when there is none.
  virtual std::optional<std::string> systemRoot(char letter) = 0;
  virtual std::optional<char> systemDriveOf(const std::string& path) = 0;
  // With no mapping: the system's current directory of a drive that holds
  // no working directory, as a host path; nothing when it keeps none.
  virtual std::optional<std::string> systemCurrentDirectory(char letter) = 0;

  virtual char separator() const = 0;
  // Whether two host names or paths name the same entry.
  virtual bool sameName(std::string_view a, std::string_view b) = 0;
  // The bytes whose shape is a host name's DOS form, converted into scratch
  // where they are not the name itself; nothing when it has no DOS form.
  virtual std::optional<std::string_view> dosBytes(std::string_view name, std::string& scratch) = 0;
  virtual std::string join(const std::string& directory, std::string_view name) = 0;

  // Lists a folder; a cause when it cannot be read.
  virtual Result<void> list(const std::string& directory, EntryVisitor& visit) = 0;
  // What a host path leads to, links followed; Missing when nothing, or
  // nothing that a look-up could pass through.
  virtual Result<EntryKind> kindOf(const std::string& path) = 0;

  struct Exact {
    std::string name;  // as the host spells it
    EntryKind kind;
  };
  // The entry of a folder that a DOS component names exactly, asked for
  // without listing the folder; nothing when the host does not ask so (then
  // the listing finds it). With settled, a missing one means that no other
  // entry has that DOS form either.
  struct ExactAnswer {
    bool asked = false;
    bool settled = false;
    std::optional<Exact> found;
  };
  virtual Result<ExactAnswer> exactEntry(const std::string& directory, std::string_view component) = 0;
  // Whether an entry's host name is the DOS component itself.
  virtual bool isExactName(std::string_view name, std::string_view component) = 0;
};

// The host paths of a folder's entries, in the host's order.
Result<std::vector<std::string>> entryPaths(HostTree& tree, const std::string& directory);

}  // namespace tiercopy::platform
