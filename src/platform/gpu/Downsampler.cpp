/*
 * Reduces a supersampled picture to its shown size on the GPU. One shader program is built per
 * factor and cached. `draw` binds the program, points the `uPicture` sampler at the given texture
 * unit and draws one triangle that covers the viewport. For each output pixel, the fragment shader
 * reads the factor x factor source texels starting at its coordinate times the factor. It averages
 * them in linear light, averages alpha directly, and converts the colour back to sRGB.
 */
#include "platform/gpu/Downsampler.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "platform/gpu/ShaderProgram.h"

namespace kelmar::gpu {

namespace {

// One triangle that covers the viewport.
constexpr const char* kVertexShader = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The factor is compiled in, so the loops unroll. Rows of source and
// destination run the same way (both are render targets), so no flip.
constexpr const char* kFragmentShader = R"(
uniform sampler2D uPicture;
out vec4 fragColour;
vec3 toLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
vec3 toSrgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    ivec2 corner = ivec2(gl_FragCoord.xy) * FACTOR;
    vec3 light = vec3(0.0);
    float alpha = 0.0;
    for (int y = 0; y < FACTOR; ++y)
        for (int x = 0; x < FACTOR; ++x) {
            vec4 texel = texelFetch(uPicture, corner + ivec2(x, y), 0);
            light += toLinear(texel.rgb);
            alpha += texel.a;
        }
    const float count = float(FACTOR * FACTOR);
    fragColour = vec4(toSrgb(light / count), alpha / count);
}
)";

}  // namespace

// The vertex array carries no attributes because the vertex shader builds positions from
// gl_VertexID, but a core profile still needs one bound to draw.
Downsampler::Downsampler() { glGenVertexArrays(1, &vertexArray_); }

Downsampler::~Downsampler() {
    // A factor whose program failed to build is stored as 0, so it is skipped here.
    for (auto& [factor, program] : programs_)
        if (program) glDeleteProgram(program);
    glDeleteVertexArrays(1, &vertexArray_);
}

std::uint32_t Downsampler::programFor(std::uint32_t factor) {
    auto it = programs_.find(factor);
    // Failures are cached as well, so a factor that cannot be built is not compiled again, and
    // every later draw with it returns false.
    if (it != programs_.end()) return it->second;
    // The #version line must come first in GLSL, so it and FACTOR are prepended here rather than
    // written into kFragmentShader; factor 3 gives "#define FACTOR 3".
    const GLuint program = linkShaderProgram(
        kVertexShader, "#version 330 core\n#define FACTOR " + std::to_string(factor) + "\n" + kFragmentShader,
        "the supersampling shader");
    programs_[factor] = program;
    return program;
}

bool Downsampler::draw(std::uint32_t factor, std::uint32_t unit) {
    const GLuint program = programFor(factor);
    if (!program) return false;
    glUseProgram(program);
    // A sampler uniform takes the texture unit's number, not a texture name.
    glUniform1i(glGetUniformLocation(program, "uPicture"), static_cast<GLint>(unit));
    glBindVertexArray(vertexArray_);
    // Vertex IDs 0, 1 and 2 give corners (0,0), (2,0) and (0,2), which become clip positions
    // (-1,-1), (3,-1) and (-1,3): one triangle whose inside covers the whole viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

}  // namespace kelmar::gpu
