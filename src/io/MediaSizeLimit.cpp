/*
 * Chooses a byte limit from the file name's suffix and turns a size over it into a message that
 * names both numbers.
 */
#include "io/MediaSizeLimit.h"

#include "base/Text.h"

namespace kelmar {

namespace {

constexpr std::uint64_t kMiB = 1u << 20;
// 80 MiB is 83,886,080 bytes, while a 4096 x 4096 picture at 4 bytes per pixel is 67,108,864.
constexpr std::uint64_t kMaxPictureBytes = 80 * kMiB;
// A stereo 16-bit WAV of 25 minutes; compressed music is far smaller.
constexpr std::uint64_t kMaxMusicBytes = 256 * kMiB;
constexpr std::uint64_t kMaxOtherBytes = 32 * kMiB;

bool hasExtension(std::string_view name, std::initializer_list<std::string_view> extensions) {
    for (const std::string_view extension : extensions)
        if (endsWithIgnoreCase(name, extension)) return true;
    return false;
}

}  // namespace

std::uint64_t mediaSizeLimit(std::string_view name) {
    if (hasExtension(name, {".jpg", ".jpeg", ".tga"})) return kMaxPictureBytes;
    if (hasExtension(name, {".mp3", ".wav", ".ogg", ".mod", ".xm", ".s3m", ".it", ".mptm"})) return kMaxMusicBytes;
    return kMaxOtherBytes;
}

std::string mediaSizeProblem(std::string_view name, std::uint64_t size) {
    const std::uint64_t limit = mediaSizeLimit(name);
    // A size equal to the limit passes: a 33,554,432-byte script is read, and one byte more is
    // refused.
    if (size <= limit) return {};
    return "refused: " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limit) +
           " bytes for a file of its kind";
}

}  // namespace kelmar
