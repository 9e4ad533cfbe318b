// A console on real devices for conversion tests: a temporary working
// directory, the screen written to an unnamed temporary file, the keyboard
// reading the given replies from a pipe (closed behind them, so a question
// too many ends the program), the built-in command interpreter.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "convert/conversion_job.h"
#include "convert/convert_file.h"
#include "convert/header_fields.h"
#include "convert/sound_formats.h"
#include "dos/clock.h"
#include "dos/command_interpreter.h"
#include "dos/dos_files.h"
#include "dos/host_calls.h"
#include "dos/interrupts.h"
#include "dos/keyboard.h"
#include "dos/speaker.h"
#include "dos/video.h"
#include "recordfile/record_file.h"
#include "support/temp_dir.h"

namespace pelatone::testing {

using Bytes = std::vector<std::uint8_t>;

/// Bytes from hexadecimal pairs separated by blanks, e.g. "52 49 46 46".
inline Bytes hexBytes(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

inline Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

/// Bytes that stand for sample data: a pattern that no header byte repeats
/// by chance over a long stretch.
inline Bytes sampleBytes(std::size_t count, std::uint8_t seed = 3) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
  return bytes;
}

/// The text's bytes.
inline Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

/// The bytes, cut or filled with zero bytes to the length.
inline Bytes resized(Bytes bytes, std::size_t length) {
  bytes.resize(length, 0);
  return bytes;
}

/// An unnamed temporary file that receives the screen output.
class ScreenFile {
 public:
  ScreenFile() : file_(std::tmpfile()) {
    if (!file_) throw std::runtime_error("tmpfile failed");
  }
  ~ScreenFile() { std::fclose(file_); }
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;

  int fd() const { return fileno(file_); }
  std::string contents() const {
    std::string text;
    char chunk[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd(), chunk, sizeof chunk, at);
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
      at += n;
    }
    return text;
  }

 private:
  std::FILE* file_;
};

/// A pipe holding the replies, its writing end closed behind them.
class ReplyPipe {
 public:
  explicit ReplyPipe(const std::string& replies) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    readFd_ = ends[0];
    std::size_t done = 0;
    while (done < replies.size()) {
      const ssize_t n = ::write(ends[1], replies.data() + done, replies.size() - done);
      if (n <= 0) throw std::runtime_error("write to pipe failed");
      done += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  }
  ~ReplyPipe() { ::close(readFd_); }
  ReplyPipe(const ReplyPipe&) = delete;
  ReplyPipe& operator=(const ReplyPipe&) = delete;

  int readFd() const { return readFd_; }

 private:
  int readFd_ = -1;
};

/// Everything a conversion needs, in a temporary working directory.
struct ConversionFixture {
  explicit ConversionFixture(const std::string& replies = "") : replyPipe(replies) {}

  /// What the console has written so far, line ends as CR LF.
  std::string screen() {
    video.flush();
    return screenFile.contents();
  }

  ConversionOutcome convert(const std::string& source, const std::string& target) {
    return convertFile(context, source, target);
  }

  /// What a format's reader or writer is given, the working file open.
  FormatAccess formatAccess() { return {workingFile, console, job, workingFile.path()}; }

  /// Writes the bytes as IN.DAT, opens it as the working file and reads it
  /// with the format's reader.
  void readWith(const SoundFormat& format, const Bytes& bytes) {
    dir.write("IN.DAT", bytes);
    workingFile.open("IN.DAT");
    format.readHeader(formatAccess(), header);
  }

  TempDir dir;
  ScopedWorkingDirectory workingDirectory{dir.path()};
  dos::HostCalls host;
  dos::DosFiles files{host};
  ScreenFile screenFile;
  dos::Video video{screenFile.fd(), false};
  ReplyPipe replyPipe;
  dos::Keyboard keyboard{replyPipe.readFd(), false};
  dos::Speaker speaker;
  dos::CommandInterpreter interpreter{files, video, ""};
  dos::Interrupts interrupts{files};
  dos::Clock clock;
  console::Console console{
      console::Devices{video, keyboard, speaker, interpreter, interrupts, clock, ""}};
  RecordFile workingFile{files};
  ConversionJob job;
  HeaderFields header;
  UnfinishedTarget unfinished;
  ConversionContext context{console, workingFile, job, header, unfinished};
};

}  // namespace pelatone::testing
