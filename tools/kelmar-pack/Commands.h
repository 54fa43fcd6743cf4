#pragma once
// The sub-commands of kelmar-pack. Each returns the process exit code and
// reports problems on standard error, one line each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmar::pack {

int listArchive(const std::string& archive, bool json);
int extractArchive(const std::string& archive, const std::string& password, const std::string& outputDir);
int createArchive(const std::string& archive, const std::string& password, const std::vector<std::string>& inputs);
int appendArchive(const std::string& executable, const std::string& archive);

// Writes "kelmar-pack: <line>" to standard error.
void complain(const std::string& line);

// Writes all `size` bytes to the file descriptor, however many calls it takes.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size);

}  // namespace kelmar::pack
