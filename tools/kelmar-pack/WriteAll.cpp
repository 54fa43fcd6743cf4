/*
 * Calls write until every byte is out, retrying on EINTR and returning false on any other error or
 * a write of zero bytes.
 */
#include "Commands.h"

#include <cerrno>
#include <unistd.h>

namespace kelmar::pack {

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace kelmar::pack
