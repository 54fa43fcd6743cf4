/*
 * Draws one line of text per frame through a shared bitmap font: load() takes the font from the
 * type's shared list, or reads its script and texture and adds it there; render() lays the line
 * into the reused vertex buffer, sets up an overlay camera and draws the line once or as a trail
 * of copies at earlier times, each through drawLine().
 */
#include "effects/builtin/textwriter/TextWriter.h"

#include <cstdio>
#include <string>

#include "base/LoadProblems.h"
#include "base/Text.h"
#include "effects/parts/OverlayScope.h"
#include "gfx/TextureManager.h"
#include "platform/gpu/Device.h"
#include "platform/math/Angles.h"

namespace kelmar {

namespace {

// Scaled, then turned about x, y and z, then moved.
Matrix placement(const Vec3& scale, const Vec3& rotation, const Vec3& position) {
    return matrixScaling(scale.x, scale.y, scale.z) * matrixRotationEuler(rotation.x, rotation.y, rotation.z) *
           matrixTranslation(position.x, position.y, position.z);
}

}  // namespace

bool TextWriter::load() {
    font_ = nullptr;
    // Without a font script font_ stays null, and render() then draws nothing.
    if (!fontScript_.text().empty()) font_ = loadFont(fontScript_.text());
    return true;
}

Ref<Font> TextWriter::loadFont(std::string_view name) {
    std::vector<Ref<Font>>& fonts = shared().fonts;
    // The first case-insensitive match wins; a failed load adds nothing, so a later instance tries
    // the file again.
    for (const Ref<Font>& font : fonts)
        if (equalsIgnoreCase(font->name(), name)) return font;

    const std::string fileName(name);
    Engine& engine = this->engine();
    const MediaBytes bytes = engine.assets().media().read(fileName);
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot open the font script: %s\n", fileName.c_str(), bytes.problem.c_str());
        return nullptr;
    }
    FontScript script;
    {
        LoadProblems problems(fileName);
        if (!readFontScript(bytes.text(), script, problems))
            return nullptr;
    }
    // The texture manager names the picture and its problem when it fails.
    TextureManager* textures = engine.assets().textures();
    Ref<gpu::Texture> texture = textures ? textures->loadTexture(script.textureFile,
                                                                 TextureLoadParams::single())
                                         : nullptr;
    if (!texture) return nullptr;
    auto font = makeRef<Font>(fileName, std::move(script), texture.get());
    // Stored under the name as first written, which later lookups compare without regard to case.
    fonts.push_back(font);
    return font;
}

void TextWriter::render(const FrameContext& context) {
    const std::string_view text = text_.text();
    if (!font_ || text.empty()) return;
    OverlayScope overlay(engine(), font_->material(), gpu::shade::Flat, glyphVertexFormat());
    if (!overlay.active()) return;
    // fov is in degrees: the default 50 becomes about 0.873 radians.
    overlay.setCamera(cameraPosition_.vec3(), cameraTarget_.vec3(), fov_.f() * kRadiansPerDegree);

    const ColorF colour = colour_.colour();
    const std::int32_t blur = blur_.i();
    line_.clear();
    font_->layoutLine(text, line_);
    // Text in which no character has a cell gives no vertices.
    if (line_.empty()) return;
    if (blur == 0) {
        drawLine(placement(scale_.vec3(), rotation_.vec3(), position_.vec3()), packColor(colour));
        return;
    }
    if (blur < 0) return;

    // Copy k sits k steps along from the trail's start, in time and colour;
    // alpha runs from 1 towards the colour's.
    int copies = blur - 1;
    if (copies > kMaxTrailCopies) {
        // Said once per instance, however many frames the trail stays too long.
        if (!reportedLongTrail_)
            std::fprintf(stderr, "textwriter: a trail of %d copies is cut to %d\n", copies, kMaxTrailCopies);
        reportedLongTrail_ = true;
        copies = kMaxTrailCopies;
    }
    // For blur 4 and blurtimedist 4 at local time t there are three copies, at t-3, t-2 and t-1;
    // their red, green and blue are 1/4, 2/4 and 3/4 of the colour's, and their alpha is 1 +
    // k(a-1)/4. A blur of 1 draws no copy at all.
    const float n = static_cast<float>(blur);
    const float timeStep = blurTimeDist_.f() / n;
    const ColorF colourStep{colour.b / n, colour.g / n, colour.r / n, (colour.a - 1.0f) / n};
    float time = context.time - blurTimeDist_.f();
    ColorF copyColour{0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 1; k <= copies; ++k) {
        time += timeStep;
        copyColour = ColorF{copyColour.b + colourStep.b, copyColour.g + colourStep.g, copyColour.r + colourStep.r,
                            copyColour.a + colourStep.a};
        // Each copy reads the keyframed placement at its own time, not the current frame's values.
        drawLine(placement(scale_.vec3At(time), rotation_.vec3At(time), position_.vec3At(time)), packColor(copyColour));
    }
}

void TextWriter::drawLine(const Matrix& world, std::uint32_t colour) {
    // Every vertex takes the same colour, overwriting the previous draw's; the list holds three
    // vertices per triangle.
    for (GlyphVertex& vertex : line_) vertex.colour = colour;
    engine().setWorldTransform(world);
    engine().device()->drawPrimitiveUP(gpu::PrimitiveType::TriangleList, static_cast<std::uint32_t>(line_.size() / 3),
                                       line_.data(), sizeof(GlyphVertex));
}

}  // namespace kelmar
