/*
 * Estimates what a run needs of DOS's memory and reports it in two ways. A prediction made
 * elsewhere says whether the program's own heap gave out and with which error number, and at most
 * one problem is told from that. A note on conventional memory follows in every case, and the
 * program's MZ header, read from disk when the node's batch leads to it, adds the least that DOS
 * must have free to load it.
 */
#include "check/inspect/dos_memory.hpp"

#include "check/inspect/logon_batch.hpp"
#include "check/view/dos_heap.hpp"
#include "runtime/failures/failure.hpp"

namespace tiercopy::check {

namespace {

// The memory DOS must have free to load an MZ program at all: its program
// segment prefix, its image and the least memory its header asks for
// beyond the image; nothing when the bytes are no such header.
std::optional<std::uint32_t> leastToLoad(const std::string& header) {
  // Twelve bytes are enough, since the last word used lies at offsets 10 and 11.
  if (header.size() < 12 || header[0] != 'M' || header[1] != 'Z') return std::nullopt;
  auto word = [&](std::size_t at) {
    // The casts to unsigned char keep a byte above 7Fh from being sign-extended over the other
    // half of the word.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(header[at]) |
                                      static_cast<unsigned char>(header[at + 1]) << 8);
  };
  const std::uint32_t pages = word(4), last = word(2), headerParagraphs = word(8), least = word(10);
  // With no pages, the subtraction below would wrap round to a huge size.
  if (pages == 0) return std::nullopt;
  // The last page counts only its used bytes, and 0 there means a full one: 3 pages with 100 in
  // the last make 2 * 512 + 100 = 1,124 bytes.
  const std::uint32_t fileSize = (pages - 1) * 512 + (last == 0 ? 512 : last);
  // A header larger than the file would make the unsigned difference below wrap.
  if (fileSize < headerParagraphs * 16) return std::nullopt;
  // The 256 bytes are the prefix. With 1,124 bytes of file, 32 header paragraphs and 10 more asked
  // for, this is 256 + 1,124 - 512 + 160 = 1,028.
  return 256 + fileSize - headerParagraphs * 16 + least * 16;
}

// What the header of the TIERCOPY.EXE that the node's batch runs asks for.
std::string headerWords(NodeKnowledge& node) {
  // The first program found that can be read and has a usable header gives the words; when none
  // does, the note goes without them.
  for (const auto& call : programCalls(node)) {
    if (!call.found) continue;
    const auto bytes = rawBytes(node.files, *call.found, 32);
    if (!bytes) continue;
    if (auto least = leastToLoad(*bytes)) {
      return " (" + *call.found + " asks in its header for " + byteCount(*least) +
             " at the least: its image and the heap its error trap needs)";
    }
  }
  return "";
}

}  // namespace

void inspectDosMemory(NodeKnowledge& node, const Prediction& prediction, Section& section) {
  using namespace runtime::errors;
  // Here the number that the run fails with is itself the heap's, so the trap still had room to
  // log it. The next branch is for a trap that ran out while it logged.
  const bool ranOut = prediction.dosHeapRefused && (prediction.errorNumber == OutOfStringSpace ||
                                                    prediction.errorNumber == OutOfMemory);
  if (ranOut) {
    section.problem("TIERCOPY.EXE",
                    "its heap, " + byteCount(kDosHeapBytes) + " of its 64 KiB data segment, cannot hold what this "
                        "node gives a run to hold at once (its lines, names and table): a run in DOS fails with " +
                        errorWords(prediction.errorNumber) + " where the program for this host has the room",
                    prediction.errorNumber,
                    "make the long lines and names of the node's files shorter: one text of up to 32,766 bytes "
                    "held alone fits, two of more than about 17,700 bytes each at once do not");
  } else if (prediction.dosHeapRefused && prediction.fatalNumber == OutOfMemory) {
    section.problem("TIERCOPY.EXE",
                    "its heap, " + byteCount(kDosHeapBytes) + " of its 64 KiB data segment, has no room left for "
                        "the error trap to log " + errorWords(prediction.errorNumber) + ": a run in DOS shows the "
                        "fatal report of " + errorWords(OutOfMemory) + " and logs nothing",
                    0,
                    "make the long lines and names of the node's files shorter: one text of up to 32,766 bytes "
                    "held alone fits, two of more than about 17,700 bytes each at once do not");
  } else if (prediction.dosHeapEnded) {
    // Reached only when neither case above holds: the run ends without an error number to name.
    section.problem("TIERCOPY.EXE",
                    "its heap, " + byteCount(kDosHeapBytes) + " of its 64 KiB data segment, runs out with nothing "
                        "left to free: a run in DOS ends at once, and what the check says of the run after that is "
                        "the program for this host's",
                    0, "make the long lines and names of the node's files shorter");
  }
  section.note("TIERCOPY.EXE",
               "a run of the example node is complete with 86 KiB of conventional memory free, as MEM shows it; "
               "with less it fails with 7, logged, and with less still DOS does not start it at all and nothing "
               "is logged" + headerWords(node) + ". This node's run holds up to " +
                   byteCount(prediction.dosHeapUsed) + " at once in the program's heap of " +
                   byteCount(kDosHeapBytes) + ", 8 KiB of it kept back for the error trap",
               "type MEM in the node's DOSBox before the host starts: keep at least 86 KiB of conventional memory "
               "free (DOSBox has over 600 KiB unless LOADFIX or resident programs take it)");
}

}  // namespace tiercopy::check
