// Host paths as the DOS layer builds them from the parts of a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelatone::dos {

/// The host path of the first `count` parts: from the root, or from the
/// working directory for a relative name ("." when there are none).
std::string joinHostPath(bool relative, const std::vector<std::string>& parts, std::size_t count);

/// The entry `name` of a host directory ("/" and "." without a separator
/// in front).
std::string childPath(std::string_view directory, std::string_view name);

/// The last component of a host path: what follows its last "/".
std::string_view lastHostComponent(std::string_view path);

}  // namespace pelatone::dos
