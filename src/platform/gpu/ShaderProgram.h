#pragma once
// Compiling and linking a GLSL program, for every shader the gpu layer makes.

#include <cstdint>
#include <string>

namespace kelmar::gpu {

// A linked program of the two sources, or 0 after one line on standard error
// saying which stage failed and the driver's log; `what` names the program.
std::uint32_t linkShaderProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                const char* what);

}  // namespace kelmar::gpu
