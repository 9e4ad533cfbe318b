/*
 * Moves the held bytes into a larger block when a piece does not fit, so pointers from data() last
 * only until then.
 */
#include "dos/devices/output_buffer.h"

#include <algorithm>

namespace pelatone::dos {

OutputBuffer::OutputBuffer(std::size_t capacity)
    : bytes_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(capacity, 1))),
      capacity_(std::max<std::size_t>(capacity, 1)) {}

void OutputBuffer::grow(std::size_t more) {
  // Holding 3 of 4 bytes, a 10-byte piece needs 13, more than doubling gives.
  const std::size_t capacity = std::max(capacity_ * 2, size_ + more);
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(capacity);
  std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

}  // namespace pelatone::dos
