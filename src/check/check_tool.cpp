#include "check/check_tool.hpp"

#include "check/caller_inspection.hpp"
#include "check/json_report.hpp"
#include "check/names_inspection.hpp"
#include "check/previous_file_inspection.hpp"
#include "check/read_only_files.hpp"
#include "check/run_prediction.hpp"
#include "check/table_inspection.hpp"
#include "check/text_report.hpp"
#include "control/error_trap.hpp"

namespace tiercopy::check {

Report checkNode(platform::Platform& platform, const CheckOptions& options, const std::string& nodeShown) {
  ReadOnlyFiles view(platform.files, platform.inspector);
  NodeKnowledge node(view, options.level);
  Report report;
  report.nodeDirectory = nodeShown;
  report.level = options.level;

  Section names = inspectNames(node);
  node.keep("TIERCOPY.ERR", lookUp(view, control::kErrorLog));
  Section caller = inspectCaller(node);
  Section table = inspectTable(node, report.ranges);
  Section previous = inspectPreviousFile(node);
  Section run = predictRun(node, platform.clock, report.prediction);
  report.sections = {std::move(names), std::move(previous), std::move(table), std::move(caller), std::move(run)};
  report.refused = view.refused();
  return report;
}

int runCheck(platform::Platform& platform, const CheckOptions& options, const std::string& nodeShown, bool noColour) {
  Report report = checkNode(platform, options, nodeShown);
  // Anything the read-only view had to refuse is a fault of the check itself.
  const int status = !report.refused.empty() ? 2 : report.problems() > 0 ? 1 : 0;
  const bool colour = !options.json && !noColour && platform.streams.stdoutIsConsole();
  platform.streams.writeStdout(options.json ? jsonReport(report, status) : textReport(report, colour));
  return status;
}

}  // namespace tiercopy::check
