/*
 * Compiles a vertex and a fragment GLSL source and links them into a GL program, returning its
 * name or 0. Each failure prints the stage's driver log to standard error and deletes every shader
 * and program made so far. All calls need a current GL context.
 */
#include "platform/gpu/ShaderProgram.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace kelmar::gpu {

namespace {

// Returns 0 after logging and deleting the shader when compilation fails.
GLuint compileShader(GLenum type, const std::string& source, const char* what) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        // The zeroed buffer keeps the log terminated; a longer log is cut to fit.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "gpu: %s does not compile: %s\n", what, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::uint32_t linkShaderProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                const char* what) {
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, what);
    // The fragment source is not compiled once the vertex shader has failed.
    const GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragmentSource, what) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL defers deleting shaders that are attached, so they live as long as the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "gpu: %s does not link: %s\n", what, log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace kelmar::gpu
