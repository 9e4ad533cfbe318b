// The least a file of a batch can cost on this file system, call for call,
// without any of the program's own work: cp's calls for one file, against
// the calls a conversion cannot do without (the header read and written,
// and the finished file given its name in one step, so that the name never
// holds a half-made file). It shows how far below the price of a cp any
// conversion can go here, whatever its code does.
//
// Usage: host_floor FILES KIND   (run in an empty folder beside ../src,
// which holds F00000.WAV ... of the same size). KIND is
//   cp        stat target, open source, fstat, create target, copy, close x2
//   named     the same with the header read and written in the target
//   unnamed   the target made unnamed (O_TMPFILE) and linked in when done
//   hidden    the target made under a hidden name and renamed when done
// Prints the microseconds a file took.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int createTarget(std::string_view kind, const std::string& target, const std::string& hidden) {
  if (kind == "unnamed") return open(".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
  const std::string& name = kind == "hidden" ? hidden : target;
  return open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

bool convertOne(std::string_view kind, int i) {
  char number[8];
  std::snprintf(number, sizeof number, "%05d", i);
  const std::string source = std::string("../src/F") + number + ".WAV";
  const std::string target = std::string("F") + number + ".VOC";
  const std::string hidden = std::string(".floor-") + number;
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) return false;  // both ask whether it is there
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 || fstat(in, &info) != 0) return false;
  const int out = createTarget(kind, target, hidden);
  if (out < 0) return false;
  bool ok = copy_file_range(in, nullptr, out, nullptr, info.st_size, 0) == info.st_size;
  close(in);
  if (kind != "cp") {
    char header[128];
    ok = ok && pread(out, header, sizeof header, 0) == sizeof header &&
         pwrite(out, header, 32, 0) == 32;
  }
  if (kind == "unnamed") ok = ok && linkat(out, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0;
  if (kind == "hidden") ok = ok && rename(hidden.c_str(), target.c_str()) == 0;
  return close(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: host_floor FILES cp|named|unnamed|hidden\n");
    return 2;
  }
  const int files = std::atoi(argv[1]);
  const std::string_view kind = argv[2];
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < files; ++i) {
    if (!convertOne(kind, i)) {
      std::fprintf(stderr, "host_floor: file %d failed\n", i);
      return 1;
    }
  }
  const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  std::printf("%.2f\n", took.count() / files);
  return 0;
}
