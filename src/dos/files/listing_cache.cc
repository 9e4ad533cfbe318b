#include "dos/files/listing_cache.h"

#include <algorithm>
#include <limits>

#include "dos/files/dos_names.h"

namespace pelatone::dos {
namespace {

// The largest text of names whose offsets the table can hold.
constexpr std::size_t kMostNameBytes = std::numeric_limits<std::uint32_t>::max() - 1;

/// FNV-1a over the bytes with their case bit cleared, so that spellings
/// differing only in case meet in one chain of the table (a few pairs of
/// other bytes meet too; the comparison in the chain tells them apart).
std::uint64_t hashIgnoringCase(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c) & 0xdfu;
    hash *= 1099511628211ull;
  }
  return hash;
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool ListingCache::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         links == other.links && sameTime(modified, other.modified) &&
         sameTime(changed, other.changed);
}

ListingCache::Stamp ListingCache::stampOf(const struct stat& info) {
  return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_nlink, info.st_mtim, info.st_ctim};
}

std::string_view ListingCache::Listing::nameAt(const Slot& slot) const {
  return std::string_view(names.c_str() + (slot.offset - 1));
}

void ListingCache::Listing::place(Slot slot) {
  const std::size_t mask = slots.size() - 1;
  std::size_t at = slot.hash & mask;
  while (slots[at].offset != 0) at = (at + 1) & mask;
  slots[at] = slot;
}

void ListingCache::Listing::grow() {
  std::vector<Slot> old(std::max<std::size_t>(16, slots.size() * 2));
  old.swap(slots);
  for (const Slot& slot : old)
    if (slot.offset != 0) place(slot);
}

void ListingCache::Listing::add(std::string_view name, std::uint64_t hash) {
  // At most three quarters of the slots in use keep the chains short.
  if ((count + 1) * 4 > slots.size() * 3) grow();
  const auto offset = static_cast<std::uint32_t>(names.size());
  names.append(name);
  names.push_back('\0');
  place(Slot{offset + 1, static_cast<std::uint32_t>(hash)});
  ++count;
}

template <typename Visit>
bool ListingCache::Listing::anyInChain(std::uint64_t hash, Visit visit) const {
  if (slots.empty()) return false;
  const std::size_t mask = slots.size() - 1;
  // The chain starts where place() put its names: at the slot's own hash.
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t at = tag & mask; slots[at].offset != 0; at = (at + 1) & mask)
    if (slots[at].hash == tag && visit(nameAt(slots[at]))) return true;
  return false;
}

std::vector<std::string> ListingCache::Listing::like(std::string_view wanted) const {
  std::vector<std::string> found;
  anyInChain(hashIgnoringCase(wanted), [&](std::string_view name) {
    if (equalsIgnoringCase(name, wanted)) found.emplace_back(name);
    return false;
  });
  std::sort(found.begin(), found.end());
  return found;
}

bool ListingCache::Listing::has(std::string_view name, std::uint64_t hash) const {
  // The exact spelling is in the chain of every spelling of the name.
  return anyInChain(hash, [&](std::string_view listed) { return listed == name; });
}

ListingCache::Listing* ListingCache::find(const std::string& directory) {
  for (Listing& listing : listings_)
    if (listing.directory == directory) return &listing;
  return nullptr;
}

ListingCache::Listing& ListingCache::fresh(const std::string& directory) {
  Listing* listing = find(directory);
  if (!listing && listings_.size() < keptDirectories) listing = &listings_.emplace_back();
  if (!listing) {
    listing = &*std::min_element(listings_.begin(), listings_.end(),
                                 [](const Listing& a, const Listing& b) { return a.lastUse < b.lastUse; });
  }
  *listing = Listing{};
  listing->directory = directory;
  return *listing;
}

std::optional<std::vector<std::string>> ListingCache::namesLike(const HostCalls& host,
                                                                const std::string& directory,
                                                                const struct stat& now,
                                                                std::string_view wanted) {
  const Stamp stamp = stampOf(now);
  Listing* listing = find(directory);
  if (!listing || !(listing->stamp == stamp)) {
    std::vector<std::string> names;
    if (host.readDirectory(directory.c_str(), names) != 0) {
      forget(directory);
      return std::nullopt;
    }
    std::size_t bytes = 0;
    for (const std::string& name : names) bytes += name.size() + 1;
    if (bytes > kMostNameBytes) {
      // Too large to keep: answered from this reading alone.
      forget(directory);
      std::vector<std::string> found;
      for (std::string& name : names)
        if (equalsIgnoringCase(name, wanted)) found.push_back(std::move(name));
      std::sort(found.begin(), found.end());
      return found;
    }
    // The stamp is the one taken before the reading: a change during the
    // reading shows as another stamp next time.
    listing = &fresh(directory);
    listing->stamp = stamp;
    listing->names.reserve(bytes);
    for (const std::string& name : names) listing->add(name, hashIgnoringCase(name));
  }
  listing->lastUse = ++uses_;
  return listing->like(wanted);
}

bool ListingCache::holds(const std::string& directory) const {
  return std::any_of(listings_.begin(), listings_.end(),
                     [&](const Listing& listing) { return listing.directory == directory; });
}

void ListingCache::noteCreated(const std::string& directory, std::string_view name,
                               const struct stat& before, const struct stat& after) {
  Listing* listing = find(directory);
  if (!listing) return;
  if (!(listing->stamp == stampOf(before)) || listing->names.size() + name.size() + 1 > kMostNameBytes) {
    forget(directory);
    return;
  }
  const std::uint64_t hash = hashIgnoringCase(name);
  if (!listing->has(name, hash)) listing->add(name, hash);
  listing->stamp = stampOf(after);
}

void ListingCache::forget(const std::string& directory) {
  std::erase_if(listings_, [&](const Listing& listing) { return listing.directory == directory; });
}

}  // namespace pelatone::dos
