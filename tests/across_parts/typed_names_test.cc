// Every part that takes a typed name reads it the same way: COPY's target,
// the record file, DIR and the directory search. A name either names the
// same file for all of them or is refused by all of them, and a refused
// name leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "dos/command/command_interpreter.h"
#include "dos/devices/video.h"
#include "dos/files/dos_files.h"
#include "dos/process/host_calls.h"
#include "dos/search/directory_search.h"
#include "errors/dos_failure_codes.h"
#include "errors/failure.h"
#include "recordfile/record_file.h"
#include "support/folder_state.h"
#include "support/raised_code.h"
#include "support/temp_dir.h"

namespace pelatone {
namespace {

namespace fs = std::filesystem;
using testing::ScopedWorkingDirectory;
using testing::TempDir;

TEST(TypedNames, CopyRecordFileDirAndSearchReadANameAlike) {
  struct Case {
    std::string name;
    int copyCode;        // COPY's failure code with the name as target
    int recordCode;      // what opening the name as the record file raises
    int dirCode;         // DIR's failure code (it, too, takes a blank as a break)
    std::string file;    // the host file both then hold ("" for none)
    std::string found;   // the DOS name DIR lists and the search finds ("" for none)
  };
  const Case cases[] = {
      {"  bell.wav  ", 0, 0, 0, "bell.wav", "BELL.WAV"},
      {"bell.wav   ", 0, 0, 0, "bell.wav", "BELL.WAV"},
      {"  new.voc", 0, 0, 0, "NEW.VOC", "NEW.VOC"},
      {"be ll.wav", 64, 64, 64, "", ""},
      {"sub\\ bell.wav", 64, 64, 64, "", ""},
      {"LPT1:", 68, 68, 75, "", ""},
      {"lpt2", 68, 68, 75, "", ""},
      {"con", 68, 68, 75, "", ""},
      {"NUL:", 68, 68, 75, "", ""},
      {"aux.voc", 68, 68, 75, "", ""},
      {"sub\\prn.wav", 68, 68, 75, "", ""},
      {"D:bell.wav", 68, 68, 75, "", ""},
      {"NOSUCH\\..\\bell.wav", 0, 0, 0, "bell.wav", "BELL.WAV"},
      {"sub\\..\\NOSUCH\\..\\bell.wav", 0, 0, 0, "bell.wav", "BELL.WAV"},
      {"NOSUCH\\.\\bell.wav", 76, 76, 75, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE('"' + c.name + '"');
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    dir.write("bell.wav", "RIFF bell");
    dir.write("src.wav", "RIFF source");
    fs::create_directory(dir / "sub");
    std::set<std::string> tree = testing::folderPaths(dir.path());
    if (!c.file.empty()) tree.insert(c.file);

    dos::HostCalls host;
    const int screen = ::open("/dev/null", O_WRONLY);
    ASSERT_GE(screen, 0);
    {
      dos::DosFiles files(host);
      dos::Video video(screen, false);
      dos::CommandInterpreter interpreter(files, video, "");
      // The program builds its commands by joining names with a blank.
      EXPECT_EQ(failureCodeFor(interpreter.run("copy src.wav " + c.name + " >nul").failure),
                c.copyCode);
      if (!c.file.empty()) {
        EXPECT_EQ(dir.read(c.file), testing::bytesOf("RIFF source"));
      }

      RecordFile record(files);
      const int raised = testing::raisedCode([&] { record.open(c.name); });
      EXPECT_EQ(raised, c.recordCode);
      if (raised == 0) {
        // The record file holds the very file COPY wrote.
        record.readRecord(1);
        EXPECT_EQ(record.fieldText(record.layOutFields({8})[0]), "RIFF sou");
        record.close();
      }

      EXPECT_EQ(failureCodeFor(interpreter.run("dir " + c.name + " >nul").failure), c.dirCode);
      dos::DirectorySearch search(files);
      const dos::SearchStep step = search.findFirst(c.name);
      EXPECT_EQ(step.status == dos::SearchStatus::found ? step.file.name : "", c.found);
    }
    ::close(screen);
    EXPECT_EQ(testing::folderPaths(dir.path()), tree) << "nothing made but the file named";
  }
}

}  // namespace
}  // namespace pelatone
