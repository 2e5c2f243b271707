/*
 * Finds the host entry behind a DOS component and lists the files a pattern matches, both by
 * handing a visitor to HostTree::list. hostDirectory walks a path from the longest prefix it
 * already knows, calls childDirectory for each further component and stores what it finds in
 * directories_. The pointers it returns lead into that map or to a drive's root; neither is erased
 * here, so they stay valid as more directories are added.
 */
#include "platform/folders/name_resolver.hpp"

#include <algorithm>

#include "platform/ascii.hpp"
#include "platform/blank_padding.hpp"
#include "platform/dos_name.hpp"

namespace tiercopy::platform {

namespace {

// Picks one entry from a listing. An exact name beats a match by DOS form and ends the choice. The
// component must come without padding and in upper case, as its first byte is compared with an
// upper-cased one.
class EntryChoice final : public EntryVisitor {
 public:
  EntryChoice(HostTree& tree, std::string_view component) : tree_(tree), component_(component) {
    // Neither its exact name nor one of its DOS form starts otherwise, on every host.
    if (!component.empty() && static_cast<unsigned char>(component.front()) < 0x80) wantedFirst = component.front();
  }

  void entry(std::string_view name, std::string_view dosBytes, EntryKind kind) override {
    if (exact_) return;
    // A host that passes over nothing tells these too.
    if (!name.empty() && passesOver(name.front())) return;
    if (tree_.isExactName(name, component_)) {
      exact_ = NameResolver::Entry{std::string(name), kind};
      return;
    }
    // Any name of that DOS form begins with its first byte, in either case.
    if (dosBytes.empty() || upperAscii(dosBytes.front()) != component_.front()) return;
    // Without an exact name the lowest host name in byte order wins, so the choice does not hang
    // on the order of the listing.
    if (hasDosForm(dosBytes, component_) && (!best_ || name < best_->name)) {
      best_ = NameResolver::Entry{std::string(name), kind};
    }
  }
  std::optional<NameResolver::Entry> chosen() { return exact_ ? std::move(exact_) : std::move(best_); }

 private:
  HostTree& tree_;
  std::string_view component_;
  std::optional<NameResolver::Entry> exact_;
  std::optional<NameResolver::Entry> best_;
};

class SearchMatches final : public EntryVisitor {
 public:
  explicit SearchMatches(std::string_view pattern)
      : pattern_(pattern),
        wildcards_(hasWildcard(pattern)),
        fixedStart_(!pattern.empty() && pattern.front() != '*' && pattern.front() != '?') {
    if (fixedStart_ && static_cast<unsigned char>(pattern.front()) < 0x80) wantedFirst = pattern.front();
  }

  void entry(std::string_view name, std::string_view dosBytes, EntryKind kind) override {
    if (dosBytes.empty() || (fixedStart_ && upperAscii(dosBytes.front()) != pattern_.front())) return;
    // Without wildcards only names of that DOS form match.
    if (!wildcards_ && !hasDosForm(dosBytes, pattern_)) return;
    char form[kMaxShapedLength];
    const std::size_t length = shapeComponentInto(dosBytes, form);
    if (length == 0) return;
    const std::string_view dosName(form, length);
    if (wildcards_ && !matchesPattern(dosName, pattern_)) return;
    // Unknown is kept for now; search asks what such an entry leads to only when its name matches,
    // which spares the look-up for the others.
    if (kind == EntryKind::Regular || kind == EntryKind::Unknown) found.push_back({{std::string(name), kind}, std::string(dosName)});
  }

  std::vector<std::pair<NameResolver::Entry, std::string>> found;  // host entry, DOS form

 private:
  std::string_view pattern_;
  bool wildcards_;
  bool fixedStart_;
};

}  // namespace

// A kind the listing tells settles it. Only Unknown costs a question to the host, and one that
// fails counts as not being of the kind wanted.
bool NameResolver::isKind(const std::string& directory, const Entry& entry, EntryKind wanted) {
  if (entry.kind == wanted) return true;
  if (entry.kind != EntryKind::Unknown) return false;
  auto kind = tree_.kindOf(tree_.join(directory, entry.name));
  return kind.ok() && kind.value() == wanted;
}

Result<std::optional<NameResolver::Entry>> NameResolver::findEntry(const std::string& directory,
                                                                   std::string_view component) {
  std::string scratch;
  component = unpadded(component, scratch);
  auto exact = tree_.exactEntry(directory, component);
  if (!exact.ok()) return exact.cause();
  if (exact.value().found) return std::optional<Entry>(Entry{exact.value().found->name, exact.value().found->kind});
  // Settled means that a listing could find nothing more, so the folder is not read.
  if (exact.value().settled) return std::optional<Entry>();
  EntryChoice choice(tree_, component);
  // A folder that cannot be read keeps its cause: no handle left is not a missing path.
  if (auto listed = tree_.list(directory, choice); !listed.ok()) return listed.cause();
  return choice.chosen();
}

std::pair<std::size_t, const std::string*> NameResolver::knownPrefix(std::string_view directory) {
  // A length of 0 marks the kept answer as stale; a real one is at least 2, the drive and its
  // colon.
  if (lastKnown_.first != 0 && directory == lastAsked_) return lastKnown_;
  lastKnown_ = {2, nullptr};
  // Cuts back one component at a time: C:\TMP\X is looked up at lengths 8 and 6, and the cut at 2
  // ends the loop with the drive alone.
  for (std::size_t cut = directory.size(); cut > 2; cut = directory.rfind('\\', cut - 1)) {
    if (auto known = directories_.find(directory.substr(0, cut)); known != directories_.end()) {
      lastKnown_ = {cut, &known->second};
      break;
    }
  }
  lastAsked_.assign(directory);
  return lastKnown_;
}

Result<std::string> NameResolver::childDirectory(const std::string& parent, std::string_view dosPrefix,
                                                 std::string_view component) {
  // A component of the working directory is answered from the drive map, without a look at the
  // parent's entries.
  if (const std::string* spelt = drives_.workingSpelling(parent, dosPrefix)) return *spelt;
  auto found = findEntry(parent, component);
  if (!found.ok()) return found.cause();
  if (!found.value() || !isKind(parent, *found.value(), EntryKind::Directory)) return Cause::PathNotFound;
  return tree_.join(parent, found.value()->name);
}

Result<const std::string*> NameResolver::hostDirectory(std::string_view directory) {
  const auto& root = drives_.root(directory[0]);
  if (!root) return Cause::PathNotFound;
  auto [start, host] = knownPrefix(directory);
  if (host == nullptr) host = &*root;
  while (start < directory.size()) {
    std::size_t end = directory.find('\\', start + 1);
    if (end == std::string_view::npos) end = directory.size();
    // For C:\TMP\X, start 2 and end 6 give TMP, then start 6 and end 8 give X. A trailing or
    // doubled backslash gives an empty component, which fails.
    const std::string_view component = directory.substr(start + 1, end - start - 1);
    if (component.empty()) return Cause::PathNotFound;
    auto child = childDirectory(*host, directory.substr(0, end), component);
    if (!child.ok()) return child.cause();
    host = &directories_.emplace(directory.substr(0, end), child.value()).first->second;
    // A longer prefix is known from here on, so the answer knownPrefix kept may be too short and
    // must be looked up again.
    lastKnown_.first = 0;
    start = end;
  }
  return host;
}

Result<std::vector<std::string>> NameResolver::search(const std::string& directory, std::string_view pattern) {
  std::string scratch;
  pattern = unpadded(pattern, scratch);
  SearchMatches matches(pattern);
  if (auto listed = tree_.list(directory, matches); !listed.ok()) return listed.cause();
  // Only the matches are put in order.
  std::sort(matches.found.begin(), matches.found.end(),
            [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
  std::vector<std::string> names;
  names.reserve(matches.found.size());
  for (auto& [entry, form] : matches.found) {
    if (isKind(directory, entry, EntryKind::Regular)) names.push_back(std::move(form));
  }
  return names;
}

}  // namespace tiercopy::platform
