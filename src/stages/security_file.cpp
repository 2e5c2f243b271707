#include "stages/security_file.hpp"

#include "runtime/channels/channel_close.hpp"
#include "runtime/channels/delete_file.hpp"
#include "runtime/channels/file_length.hpp"
#include "runtime/channels/text_input.hpp"
#include "runtime/channels/text_open.hpp"
#include "runtime/channels/text_output.hpp"
#include "stages/previous_file_guard.hpp"

namespace tiercopy::stages {

using namespace tiercopy::runtime;

namespace {
// The record and the security file share channel 1, so one has to be closed before the other is
// opened; the template needs a channel of its own because it is read while the security file is
// written.
constexpr int kRecordChannel = 1;
constexpr int kSecurityChannel = 1;
constexpr int kTemplateChannel = 2;
}  // namespace

Status cleanUpPreviousFile(FileContext& files) {
  GuardReads reads;
  return cleanUpPreviousFile(files, reads);
}

Status cleanUpPreviousFile(FileContext& files, GuardReads& reads) {
  // Append makes a missing record, so a first run finds length 0 and has nothing to delete.
  TIERCOPY_TRY(openForAppend(files, kPreviousFileRecord, kRecordChannel));
  TIERCOPY_TAKE(const std::int32_t length, fileLength(files, kRecordChannel));
  if (length == 0) return closeChannel(files, kRecordChannel);
  TIERCOPY_TRY(closeChannel(files, kRecordChannel));
  TIERCOPY_TRY(openForInput(files, kPreviousFileRecord, kRecordChannel));
  TIERCOPY_TAKE(const Text previousName, readLine(files, kRecordChannel));
  TIERCOPY_TRY(closeChannel(files, kRecordChannel));
  // Channel 1 has to be closed by now, as the guard reads its files on it. The check comes before
  // the open below, so a refused name is neither created nor deleted.
  TIERCOPY_TRY(refuseNodeFile(files, previousName, reads));
  // Recreates a file that is already gone, so that the delete finds it.
  TIERCOPY_TRY(openForAppend(files, previousName, kRecordChannel));
  TIERCOPY_TRY(closeChannel(files, kRecordChannel));
  // The record keeps the name after the delete. If the run ends before a new one is recorded, the
  // next clean-up meets a file already gone, which the append above provides for.
  return deleteFile(files, previousName);
}

std::string_view templatePrefix(const Text& prefixLine) {
  return withoutLeadingBlanks(withoutTrailingBlanks(prefixLine));
}

Outcome<Text> templatePath(const Text& prefixLine, const Text& templateName) {
  return joinTexts(templatePrefix(prefixLine), templateName);
}

Outcome<SecurityNames> securityNames(const Text& prefixLine, const Text& levelText, const Text& templateName) {
  TIERCOPY_TAKE(Text path, templatePath(prefixLine, templateName));
  TIERCOPY_TAKE(Text securityFile, joinTexts(templatePrefix(prefixLine), levelText));
  return SecurityNames{std::move(path), std::move(securityFile)};
}

namespace {

Status copyLines(FileContext& files) {
  Text copyLine;
  for (;;) {
    // The end is tested before each read, so an empty template gives an empty security file and no
    // failed read.
    TIERCOPY_TAKE(const bool atEnd, endOfFile(files, kTemplateChannel));
    if (atEnd) return {};
    TIERCOPY_TRY(readLineInto(files, kTemplateChannel, copyLine));
    TIERCOPY_TRY(writeLine(files, kSecurityChannel, copyLine));
  }
}

}  // namespace

Status writeSecurityFile(FileContext& files, Console& console, const Text& prefixLine, const Text& levelText,
                         const Text& templateName, SecurityNames* told) {
  const std::string_view prefix = templatePrefix(prefixLine);
  // Each name is made where it is used and let go after: with a long prefix
  // the run holds the prefix line and one name, never both names.
  TIERCOPY_TRY(checkJoinLength(prefix, templateName));
  // Both lengths are checked before either file is opened, so a name too long to join fails with
  // no security file made.
  TIERCOPY_TRY(checkJoinLength(prefix, levelText));
  console.line("Writing new Security file...");
  {
    TIERCOPY_TAKE(const Text securityFile, joinTexts(prefix, levelText));
    if (told != nullptr) told->securityFile = securityFile;
    // Another name of a file planted at its name never receives the template.
    TIERCOPY_TRY(openForFreshOutput(files, securityFile, kSecurityChannel));
  }
  {
    TIERCOPY_TAKE(const Text path, joinTexts(prefix, templateName));
    if (told != nullptr) told->templatePath = path;
    TIERCOPY_TRY(openForInput(files, path, kTemplateChannel));
  }
  TIERCOPY_TRY(copyLines(files));
  // Frees channel 1 for the record, which is written only after the whole copy has succeeded.
  TIERCOPY_TRY(closeChannels(files, {kSecurityChannel, kTemplateChannel}));
  TIERCOPY_TAKE(const Text securityFile, joinTexts(prefix, levelText));
  // Opening for output replaces the old content, so the new name is the first line, the one the
  // clean-up reads.
  TIERCOPY_TRY(openForOutput(files, kPreviousFileRecord, kRecordChannel));
  TIERCOPY_TRY(writeLine(files, kRecordChannel, securityFile));
  return closeChannel(files, kRecordChannel);
}

}  // namespace tiercopy::stages
