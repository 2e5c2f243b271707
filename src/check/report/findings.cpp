/*
 * Appends findings to a section and counts them over a whole report; what sits in a finding's
 * follows is left out of both counts.
 */
#include "check/report/findings.hpp"

namespace tiercopy::check {

Finding& Section::problem(std::string where, std::string what, std::uint16_t errorNumber, std::string fix) {
  findings.push_back({true, std::move(where), std::move(what), errorNumber, std::move(fix), false, {}});
  // Points into the vector, so the next finding added to this section may leave the reference
  // dangling; finish with it first.
  return findings.back();
}

Finding& Section::note(std::string where, std::string what, std::string fix) {
  findings.push_back({false, std::move(where), std::move(what), 0, std::move(fix), false, {}});
  return findings.back();
}

int Report::problems() const {
  int count = 0;
  for (const auto& section : sections) {
    for (const auto& finding : section.findings) count += finding.problem ? 1 : 0;
  }
  return count;
}

int Report::notes() const {
  int count = 0;
  for (const auto& section : sections) {
    for (const auto& finding : section.findings) count += finding.problem ? 0 : 1;
  }
  return count;
}

}  // namespace tiercopy::check
