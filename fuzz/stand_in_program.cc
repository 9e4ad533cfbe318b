#include "stand_in_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace pelatone::fuzz {
namespace {

// The words of the command, split at blanks as a program's own parser would.
std::vector<std::string> wordsOf(std::string_view command) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < command.size()) {
    if (command[start] == ' ') {
      ++start;
      continue;
    }
    const std::size_t end = std::min(command.find(' ', start), command.size());
    words.emplace_back(command.substr(start, end - start));
    start = end;
  }
  return words;
}

// Copies at most `most` bytes from source to target; -1 once a call fails.
int copyBytes(const dos::HostCalls& host, int source, int target, off_t most) {
  char buffer[4096];
  while (most > 0) {
    const ssize_t got = host.read(source, buffer, std::min<off_t>(most, sizeof buffer));
    if (got <= 0) return got < 0 ? -1 : 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = host.write(target, buffer + done, static_cast<size_t>(got - done));
      if (put <= 0) return -1;
      done += put;
    }
    most -= got;
  }
  return 0;
}

// What the stand-in does to the names; its exit status.
int act(const dos::HostCalls& host, StandIn standIn, const std::string& from,
        const std::string& to) {
  if (standIn == StandIn::nothing) return 0;
  if (standIn == StandIn::nothingFailing) return 3;
  const int target = host.open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (target < 0) return 1;
  int status = 0;
  if (standIn != StandIn::empty) {
    // The run gives the source as the search found it, in upper case; the
    // stand-in finds it as a DOS program would, the lower-case spelling too.
    int source = host.open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (source < 0) {
      std::string lower = from;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      source = host.open(lower.c_str(), O_RDONLY | O_CLOEXEC, 0);
    }
    struct stat info {};
    if (source < 0 || host.fstat(source, &info) != 0) {
      status = 1;
    } else {
      const bool halved = standIn == StandIn::half || standIn == StandIn::killed;
      if (copyBytes(host, source, target, halved ? info.st_size / 2 : info.st_size) != 0)
        status = 1;
      if (standIn == StandIn::copiesMore && host.write(target, "more", 4) != 4) status = 1;
    }
    if (source >= 0) host.close(source);
  }
  host.close(target);
  return status;
}

}  // namespace

void serveStandIn(dos::HostCalls& host, StandIn standIn) {
  if (standIn == StandIn::builtIn) return;
  // A copy of the calls as they are now: the stand-in's own calls meet the
  // fence and the faults as the program's do.
  host.runProgram = [standIn, calls = host](const char*, char* const arguments[], int,
                                            int& status) {
    if (standIn == StandIn::notStarted) return ENOENT;
    const std::vector<std::string> words = wordsOf(arguments[2] ? arguments[2] : "");
    if (words.size() < 3) {
      status = 1 << 8;  // exit status 1
      return 0;
    }
    const int exitStatus = act(calls, standIn, words[1], words[2]);
    status = standIn == StandIn::killed ? SIGKILL : exitStatus << 8;
    return 0;
  };
}

}  // namespace pelatone::fuzz
