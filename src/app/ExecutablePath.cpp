/*
 * Reads the /proc/self/exe link, giving an empty path on any error.
 */
#include "app/ExecutablePath.h"

namespace kelmar {

std::filesystem::path executablePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

}  // namespace kelmar
