#pragma once
// Where extracted bytes go, in order. Returning false stops the extraction
// (the receiver has already reported why).

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kelmar {

using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

}  // namespace kelmar
