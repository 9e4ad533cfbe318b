// The names of a few host directories, kept between name lookups so that a
// run over thousands of files does not read a growing directory once per
// file. A kept listing serves only while the directory's stat stamp (device,
// inode, size, link count, modification and change times) is the one seen
// when it was read; files this program creates are added to it.
//
// The residual window: where the file system's clock is coarse (Linux
// before 6.13 gives directory times in clock ticks of a few milliseconds), a
// change made by another process within the same tick as the last change
// seen here, that leaves the directory's size and link count alone, leaves
// the stamp as it was and is not seen until the directory changes again;
// with fine-grained times a change after a stat always gives a new time. A
// change by another process that falls between the stat before one of our
// own creations (the one the lookup of its name made, when it made one) and
// the stat after it is taken for part of ours; for a conversion's output,
// which takes its name once it is finished, that is the time one file's
// copy and header take. Everything else another
// process does shows as a new stamp and the directory is read afresh.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/process/host_calls.h"

namespace pelatone::dos {

class ListingCache {
 public:
  /// The directories kept at most; the one used longest ago makes room.
  static constexpr std::size_t keptDirectories = 8;

  /// The names in `directory` equal to `wanted` without regard to case, in
  /// byte order, or nothing when the directory cannot be read. `now` is the
  /// directory's stat, taken by the caller just before.
  std::optional<std::vector<std::string>> namesLike(const HostCalls& host,
                                                    const std::string& directory,
                                                    const struct stat& now,
                                                    std::string_view wanted);

  /// Whether a listing of `directory` is kept (a creation there is then
  /// worth noting).
  bool holds(const std::string& directory) const;

  /// The entry `name` was created in `directory`, whose stat was `before`
  /// just before the creation and `after` just after it. The kept listing
  /// takes the name when it was current before; otherwise it is dropped.
  void noteCreated(const std::string& directory, std::string_view name,
                   const struct stat& before, const struct stat& after);

  /// Drops the listing of `directory`, if one is kept.
  void forget(const std::string& directory);

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    nlink_t links = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& other) const;
  };
  static Stamp stampOf(const struct stat& info);

  /// One directory's names, stored compactly: every name followed by a NUL
  /// in one text, found through an open-addressing table of offsets keyed
  /// by a hash of the name that ignores case. Each slot keeps the hash
  /// beside the offset: a chain is walked by comparing hashes, and the
  /// table grows without hashing its names again.
  struct Listing {
    struct Slot {
      std::uint32_t offset = 0;  // offset + 1 into names; 0 is empty
      std::uint32_t hash = 0;
    };
    std::string directory;
    Stamp stamp;
    std::string names;
    std::vector<Slot> slots;
    std::size_t count = 0;
    std::uint64_t lastUse = 0;

    /// `hash` is the name's hash that ignores case (hashIgnoringCase).
    void add(std::string_view name, std::uint64_t hash);
    bool has(std::string_view name, std::uint64_t hash) const;
    std::vector<std::string> like(std::string_view wanted) const;

   private:
    void grow();
    void place(Slot slot);
    /// Calls visit(name) for each name in the hash chain of `hash` whose
    /// hash is that one, until it returns true; says whether one did.
    template <typename Visit>
    bool anyInChain(std::uint64_t hash, Visit visit) const;
    std::string_view nameAt(const Slot& slot) const;
  };

  Listing* find(const std::string& directory);
  Listing& fresh(const std::string& directory);

  std::vector<Listing> listings_;
  std::uint64_t uses_ = 0;
};

}  // namespace pelatone::dos
