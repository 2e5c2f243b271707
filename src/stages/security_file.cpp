#include "stages/security_file.hpp"

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"

namespace tiercopy::stages {

using namespace tiercopy::runtime;

namespace {
constexpr int kRecordChannel = 1;
constexpr int kSecurityChannel = 1;
constexpr int kTemplateChannel = 2;
}  // namespace

void cleanUpPreviousFile(FileContext& files) {
  openForAppend(files, kPreviousFileRecord, kRecordChannel);
  if (fileLength(files, kRecordChannel) == 0) {
    closeChannel(files, kRecordChannel);
    return;
  }
  closeChannel(files, kRecordChannel);
  openForInput(files, kPreviousFileRecord, kRecordChannel);
  Text previousName = readLine(files, kRecordChannel);
  closeChannel(files, kRecordChannel);
  // Recreates a file that is already gone, so that the delete finds it.
  openForAppend(files, previousName, kRecordChannel);
  closeChannel(files, kRecordChannel);
  deleteFile(files, previousName);
}

SecurityNames securityNames(const Text& prefixLine, const Text& levelText, const Text& templateName) {
  Text prefix = trimLeadingBlanks(trimTrailingBlanks(prefixLine));
  Text templatePath = joinTexts(prefix, templateName);
  Text securityFile = joinTexts(prefix, levelText);
  return {std::move(templatePath), std::move(securityFile)};
}

void writeSecurityFile(FileContext& files, Console& console, const Text& prefixLine, const Text& levelText,
                       const Text& templateName) {
  auto [templatePath, securityFile] = securityNames(prefixLine, levelText, templateName);
  console.line("Writing new Security file...");
  // Made afresh: a file planted at its name, or another name of it, never
  // receives the template.
  openForFreshOutput(files, securityFile, kSecurityChannel);
  openForInput(files, templatePath, kTemplateChannel);
  Text copyLine;
  while (!endOfFile(files, kTemplateChannel)) {
    readLineInto(files, kTemplateChannel, copyLine);
    writeLine(files, kSecurityChannel, copyLine);
  }
  closeChannels(files, {kSecurityChannel, kTemplateChannel});
  openForOutput(files, kPreviousFileRecord, kRecordChannel);
  writeLine(files, kRecordChannel, securityFile);
  closeChannel(files, kRecordChannel);
}

}  // namespace tiercopy::stages
