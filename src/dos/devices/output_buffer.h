// Bytes waiting to be written to the host, in one buffer that grows when
// a piece does not fit. Appending where there is room, the common case, is
// a copy and an add.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace pelatone::dos {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::size_t capacity);

  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  void append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_) grow(bytes.size());
    std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void push_back(char c) {
    if (size_ == capacity_) grow(1);
    bytes_[size_++] = c;
  }

 private:
  /// Makes room for `more` bytes beyond what is held.
  void grow(std::size_t more);

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_;
};

}  // namespace pelatone::dos
