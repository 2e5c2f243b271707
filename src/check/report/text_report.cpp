/*
 * Lays out a report as plain text: wrapped breaks the lines and Paint adds the colour. textReport
 * numbers the sections, sets facts in two columns, marks problems with ! and notes with -, and
 * hands each finding to followsText for what follows from it. It ends with the totals and then the
 * refused writes, if there are any. wrapped counts bytes as columns, so escape sequences must go
 * in after wrapping.
 */
#include "check/report/text_report.hpp"

#include <algorithm>
#include <vector>

namespace tiercopy::check {

namespace {

constexpr std::size_t kLabelWidth = 14;
// 3 + 14 + 1 = 18: fact values start after 18 columns, and their further lines are set in as far.
constexpr std::size_t kFactIndent = 3 + kLabelWidth + 1;

struct Paint {
  bool on;
  std::string operator()(const char* sequence, const std::string& text) const {
    return on ? std::string(sequence) + text + "\x1b[0m" : text;
  }
};
constexpr char kBold[] = "\x1b[1m";
constexpr char kRed[] = "\x1b[1;31m";
constexpr char kYellow[] = "\x1b[33m";
constexpr char kGreen[] = "\x1b[32m";

// Split at each blank; the empty words keep a run of blanks as it is.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    result.push_back(text.substr(start, end - start));
    // Steps over one blank only, so "a  b" gives "a", "" and "b"; a single blank at the end adds
    // no word.
    start = end + 1;
  }
  return result;
}

// What follows from a finding, in full and with each fix that differs from
// its cause's, as --json tells it; what follows from those one step further in.
std::string followsText(const Finding& cause, std::size_t indent) {
  std::string out;
  const std::string margin(indent, ' ');
  for (const auto& follow : cause.follows) {
    std::string then = follow.where + ": " + follow.what;
    if (follow.errorNumber != 0) then += " [error " + std::to_string(follow.errorNumber) + "]";
    out += wrapped(margin + "and so: ", then, indent + 4);
    if (!follow.fix.empty() && follow.fix != cause.fix) out += wrapped(margin + "    fix: ", follow.fix, indent + 9);
    out += followsText(follow, indent + 4);
  }
  return out;
}

}  // namespace

std::string wrapped(const std::string& first, const std::string& text, std::size_t indent, std::size_t width) {
  std::string out = first;
  std::size_t column = first.size();
  bool lineEmpty = true;
  const std::string margin(indent, ' ');
  for (std::string word : words(text)) {
    if (word.empty() && lineEmpty) continue;  // no blanks at the start of a line
    for (;;) {
      // The joining blank counts too; an empty word inside a line needs just that one column,
      // which is how double blanks survive.
      const std::size_t need = word.size() + (lineEmpty ? 0 : 1);
      if (column + need <= width) {
        if (!lineEmpty) out += ' ';
        out += word;
        column += need;
        lineEmpty = false;
        break;
      }
      // The word did not fit after others: start a new line and try it there before cutting it.
      if (!lineEmpty) {
        out += "\n" + margin;
        column = indent;
        lineEmpty = true;
        continue;
      }
      // Only a word alone on its line gets here. With width 80, indent 2 and an empty first, 100
      // bytes are cut into 80 and 20. At least one byte goes each time, even when first fills the
      // line.
      const std::size_t room = width > column ? width - column : 1;
      out += word.substr(0, room) + "\n" + margin;
      word.erase(0, room);
      column = indent;
    }
  }
  return out + "\n";
}

std::string textReport(const Report& report, bool colour) {
  const Paint paint{colour};
  std::string out;
  out += wrapped("",
                 "tiercopy-check: the node in " + report.nodeDirectory +
                     (report.level ? ", for a caller of level " + std::to_string(*report.level) : ""),
                 2);
  if (!report.program.empty()) out += wrapped("", "It predicts a run of " + report.program + ".", 2);
  int number = 0;
  for (const auto& section : report.sections) {
    out += "\n" + paint(kBold, std::to_string(++number) + ". " + section.title) + "\n";
    for (const auto& fact : section.facts) {
      std::string label = "   " + fact.label;
      // A label that reaches the value column keeps one blank and pushes the value right on its
      // first line only.
      if (label.size() < kFactIndent)
        label.resize(kFactIndent, ' ');
      else
        label += ' ';
      out += wrapped(label, fact.value, kFactIndent);
    }
    for (const auto& finding : section.findings) {
      const std::string marker = finding.problem ? "  ! " : "  - ";
      std::string what = finding.where + ": " + finding.what;
      if (finding.errorNumber != 0) what += " [error " + std::to_string(finding.errorNumber) + "]";
      std::string lines = wrapped(marker, what, 6);
      // Wrapped first, so that the colour codes take no columns.
      const auto firstEnd = std::min(lines.find('\n'), marker.size() + finding.where.size() + 1);
      // Colours the marker, the place and its colon: "  ! run:" is 4 + 3 + 1 = 8 bytes. A place
      // broken over two lines is coloured up to the break.
      out += paint(finding.problem ? kRed : kYellow, lines.substr(0, firstEnd)) + lines.substr(firstEnd);
      if (!finding.fix.empty()) out += wrapped("    fix: ", finding.fix, 9);
      out += followsText(finding, 4);
    }
  }
  const int problems = report.problems();
  const int notes = report.notes();
  out += "\n";
  if (problems == 0) {
    out += paint(kGreen, "No problems found") + (notes > 0 ? " (" + std::to_string(notes) + " to note)" : "") + ".\n";
  } else {
    out += paint(kRed, std::to_string(problems) + (problems == 1 ? " problem" : " problems") + " found") +
           (notes > 0 ? ", " + std::to_string(notes) + " to note" : "") + ".\n";
  }
  for (const auto& refusal : report.refused) out += wrapped("internal: the read-only view refused ", refusal, 4);
  return out;
}

}  // namespace tiercopy::check
