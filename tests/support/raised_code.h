// The numbered code of the failure a call raises.
#pragma once

#include "errors/failure.h"

namespace pelatone::testing {

/// The code a call raises, or 0 when it raises none.
template <typename Call>
int raisedCode(Call&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace pelatone::testing
