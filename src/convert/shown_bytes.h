// Bytes and numbers of a header as a refusal's words show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelatone {

/// Printable bytes in quotes ('LIST'); any other bytes as hexadecimal
/// numbers (00h 64h 73h 2Eh).
std::string shownBytes(std::string_view bytes);

/// Decimal below 10, hexadecimal with an h from 10 on (FFFEh).
std::string shownNumber(std::uint32_t number);

/// The checks that failed, joined by ", "; empty when none did.
std::string joinedChecks(const std::vector<std::string>& checks);

}  // namespace pelatone
