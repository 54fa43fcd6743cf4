#pragma once
// The 128-bit identifiers that name .x templates, in the layout the files use:
// one 32-bit, two 16-bit and eight single-byte fields.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelmar::xfile {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0, data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const Guid&) const = default;
};

// "3d82ab46-62da-11cf-ab39-0020af71e433" (either case); none when malformed.
std::optional<Guid> parseGuid(std::string_view text);
std::string formatGuid(const Guid& guid);

}  // namespace kelmar::xfile
