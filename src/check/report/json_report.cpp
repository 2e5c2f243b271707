/*
 * Writes a report as one JSON object by appending to a single string, commas and indentation
 * included. jsonReport takes sections, level ranges and the prediction in their stored order, and
 * findingJson calls itself for the findings that follow from another. Strings out of the report
 * pass through quoted, directly or by way of list, which keeps them from breaking the syntax.
 * Nothing is sorted, and an empty vector becomes an empty array.
 */
#include "check/report/json_report.hpp"

#include <cstdio>
#include <vector>

namespace tiercopy::check {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string list(const std::vector<std::string>& items) {
  std::string out = "[";
  // The separator goes before each item but the first, so no comma trails: two items give ["a",
  // "b"], none give [].
  for (std::size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + quoted(items[i]);
  return out + "]";
}

const char* endingName(Prediction::Ending ending) {
  switch (ending) {
    case Prediction::Ending::Complete: return "complete";
    case Prediction::Ending::EarlyEnd: return "early end";
    case Prediction::Ending::Failure: return "failure";
  }
  return "failure";
}

std::string findingJson(const Finding& item, int indent) {
  // An error number of 0 means a run would not fail, and becomes null.
  std::string out = "{\"problem\": " + std::string(item.problem ? "true" : "false") +
                    ", \"where\": " + quoted(item.where) + ", \"what\": " + quoted(item.what) +
                    ", \"error\": " + (item.errorNumber != 0 ? std::to_string(item.errorNumber) : std::string("null")) +
                    ", \"fix\": " + quoted(item.fix) + ", \"follows\": [";
  // jsonReport passes 7, so what follows is set in by 9 blanks and what follows from that by 11.
  const std::string margin(static_cast<std::size_t>(indent) + 2, ' ');
  for (std::size_t i = 0; i < item.follows.size(); ++i) {
    out += std::string(i == 0 ? "" : ",") + "\n" + margin + findingJson(item.follows[i], indent + 2);
  }
  return out + "]}";
}

}  // namespace

// status is written as the caller gives it; the two counts are worked out afresh from the
// sections.
std::string jsonReport(const Report& report, int status) {
  std::string out = "{\n";
  out += "  \"node\": " + quoted(report.nodeDirectory) + ",\n";
  out += "  \"level\": " + (report.level ? std::to_string(*report.level) : std::string("null")) + ",\n";
  out += "  \"program\": " + quoted(report.programKey) + ",\n";
  out += "  \"status\": " + std::to_string(status) + ",\n";
  out += "  \"problems\": " + std::to_string(report.problems()) + ",\n";
  out += "  \"notes\": " + std::to_string(report.notes()) + ",\n";
  out += "  \"sections\": [";
  for (std::size_t s = 0; s < report.sections.size(); ++s) {
    const auto& section = report.sections[s];
    out += std::string(s == 0 ? "" : ",") + "\n    {\"key\": " + quoted(section.key) +
           ", \"title\": " + quoted(section.title) + ",\n     \"facts\": [";
    for (std::size_t i = 0; i < section.facts.size(); ++i) {
      out += std::string(i == 0 ? "" : ",") + "\n       {\"label\": " + quoted(section.facts[i].label) +
             ", \"value\": " + quoted(section.facts[i].value) + "}";
    }
    out += "],\n     \"findings\": [";
    for (std::size_t i = 0; i < section.findings.size(); ++i) {
      out += std::string(i == 0 ? "" : ",") + "\n       " + findingJson(section.findings[i], 7);
    }
    out += "]}";
  }
  out += "\n  ],\n  \"levels\": [";
  for (std::size_t i = 0; i < report.ranges.size(); ++i) {
    const auto& range = report.ranges[i];
    out += std::string(i == 0 ? "" : ",") + "\n    {\"from\": " + std::to_string(range.from) +
           ", \"to\": " + std::to_string(range.to) + ", \"template\": " + quoted(range.templateName) +
           ", \"templatePath\": " + quoted(range.templatePath) + ", \"securityFiles\": " + quoted(range.securityFiles) +
           ", \"templateThere\": " + (range.templateThere ? "true" : "false") +
           ", \"error\": " + (range.errorNumber != 0 ? std::to_string(range.errorNumber) : std::string("null")) + "}";
  }
  const Prediction& run = report.prediction;
  // Unlike the error of a finding or a level range, both numbers here are written as 0 when there
  // was no failure, not as null.
  out += "\n  ],\n  \"run\": {\"ending\": " + quoted(endingName(run.ending)) +
         ", \"level\": " + (run.forLevel ? std::to_string(*run.forLevel) : std::string("null")) +
         ", \"error\": " + std::to_string(run.errorNumber) + ", \"fatal\": " + std::to_string(run.fatalNumber) +
         ",\n          \"step\": " + quoted(run.step) + ", \"template\": " + quoted(run.templatePath) +
         ", \"securityFile\": " + quoted(run.securityFile) + ",\n          \"deletes\": " + list(run.deletes) +
         ",\n          \"creates\": " + list(run.creates) + ",\n          \"writes\": " + list(run.writes) + "},\n";
  out += "  \"refused\": " + list(report.refused) + "\n}\n";
  return out;
}

}  // namespace tiercopy::check
