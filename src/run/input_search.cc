/*
 * Drives the DOS file search through interrupt calls on the run's data segment, where the search
 * text and the transfer area lie at fixed offsets. The area has to be handed over before the first
 * search, because DOS writes each match there and the next search resumes from it. Both searches
 * end in one step that copies the name out and derives the target path; an empty found name tells
 * the caller to stop.
 */
#include "run/input_search.h"

#include <algorithm>

#include "dos/files/dos_names.h"
#include "run/output_naming.h"

namespace pelatone {
namespace {

constexpr int kDosInterrupt = 0x21;
constexpr std::int16_t kSetTransferArea = 0x1A00;
constexpr std::int16_t kFindFirst = 0x4E00;
constexpr std::int16_t kFindNext = 0x4F00;
// With no attribute bits set, DOS leaves hidden files, system files and folders out of the
// matches.
constexpr std::int16_t kOrdinaryFiles = 0;

bool carrySet(const dos::RegisterRecord& r) { return (r.flags & dos::kCarryFlag) != 0; }

dos::RegisterRecord callDos(console::Console& console, RunState& state,
                            const dos::RegisterRecord& in) {
  int number = kDosInterrupt;
  dos::RegisterRecord out = in;
  console.callInterrupt(number, in, out, state.data);
  return out;
}

// Takes the found name out of the area, or records that nothing matched.
void takeResult(const dos::RegisterRecord& out, RunState& state, const OutputPattern& output) {
  if (carrySet(out)) {
    // targetPath keeps its last value here, so foundName has to be tested first.
    state.foundName.clear();
    return;
  }
  putFoundName(state, state.foundName);
  output.putName(state.foundName, state.targetPath);
}

}  // namespace

std::string directoryPrefixOf(const std::string& inputPattern) {
  // The host takes a slash as a separator too; a drive letter is no
  // directory, so C:*.WAV has no prefix.
  return std::string(dos::splitPattern(inputPattern).folder);
}

void clearTransferArea(RunState& state) {
  std::fill_n(state.data.begin() + kTransferAreaOffset, dos::transfer_area::kSize, ' ');
}

void setTransferArea(console::Console& console, RunState& state) {
  dos::RegisterRecord in;
  in.ax = kSetTransferArea;
  in.dx = static_cast<std::int16_t>(kTransferAreaOffset);
  callDos(console, state, in);
}

void findFirstInput(console::Console& console, RunState& state, const OutputPattern& output) {
  // The search text is the pattern with a NUL behind it, in the data segment.
  const std::string& pattern = state.job.inputPattern;
  // One byte stays free for the NUL; a longer pattern is cut instead of running past the segment.
  const std::size_t room = state.data.size() - kSearchTextOffset - 1;
  const std::size_t length = std::min(pattern.size(), room);
  std::copy_n(pattern.begin(), length, state.data.begin() + kSearchTextOffset);
  state.data[kSearchTextOffset + length] = 0;

  dos::RegisterRecord in;
  in.ax = kFindFirst;
  in.cx = kOrdinaryFiles;
  in.dx = static_cast<std::int16_t>(kSearchTextOffset);
  takeResult(callDos(console, state, in), state, output);
}

void findNextInput(console::Console& console, RunState& state, const OutputPattern& output) {
  dos::RegisterRecord in;
  in.ax = kFindNext;
  takeResult(callDos(console, state, in), state, output);
}

void putFoundName(const RunState& state, std::string& name) {
  const auto first = state.data.begin() + kTransferAreaOffset + dos::transfer_area::kNameAt;
  const auto nameEnd = first + dos::transfer_area::kNameSize;
  // Without a NUL, find returns nameEnd and the whole field becomes the name.
  const auto nul = std::find(first, nameEnd, std::uint8_t{0});
  name.assign(reinterpret_cast<const char*>(&*first), static_cast<std::size_t>(nul - first));
}

}  // namespace pelatone
