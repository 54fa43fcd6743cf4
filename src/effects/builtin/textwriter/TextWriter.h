#pragma once
// "textwriter": one line of text in 3D. The characters are quads cut from a
// bitmap font's texture (described by a font script), laid out centred on the
// origin, placed by a keyframed position, rotation (radians) and scale and
// seen through the effect's own camera, added onto the picture. With "blur"
// N > 0 it draws a motion trail instead: copies k = 1 ... N - 1 at local
// times t - d + k d / N ("blurtimedist" d), brightening towards the present
// (k / N of the colour); the present itself is not among them, as the
// effect always drew its trails.
//
// Fonts are shared: every instance naming the same font script (in any
// letter case) draws with the one font its type loaded first.

#include <string_view>
#include <vector>

#include "effects/builtin/textwriter/Font.h"
#include "effects/kit/Effect.h"

namespace kelmar {

class TextWriter final : public Effect<TextWriter> {
public:
    static constexpr const char* kName = "textwriter";
    // Each copy of a trail is a draw call; a longer trail is cut here.
    static constexpr int kMaxTrailCopies = 256;
    static constexpr PropertyDecl kProperties[] = {
        {"text", kTextProperty, 1, ""},
        {"color", kColourProperty, 4, "1,1,1,1", vocabulary::kUnitInterval},
        {"fontscript", kFileProperty, 1, ""},
        {"position", kFloatProperty, 3, "0,0,0", vocabulary::kSceneUnits},
        {"scale", kFloatProperty, 3, "1,1,1", vocabulary::kFactor},
        {"rotation", kRotationProperty, 3, "0,0,0", vocabulary::kRadians},
        {"cameraposition", kFloatProperty, 3, "0,0,-10", vocabulary::kSceneUnits},
        {"cameratarget", kFloatProperty, 3, "0,0,0", vocabulary::kSceneUnits},
        {"fov", kFloatProperty, 1, "50", vocabulary::kFieldOfView},  // vertical
        // Negative draws nothing; past the last, the trail is cut.
        {"blur", kIntProperty, 1, "0", {.unit = "trail steps", .low = 0.0f, .high = kMaxTrailCopies + 1.0f}},
        {"blurtimedist", kFloatProperty, 1, "4", vocabulary::kSeconds},
    };
    struct Shared {
        std::vector<Ref<Font>> fonts;  // every font loaded, by script name
    };
    using Effect::Effect;

    // Takes the font of "fontscript" from the type's fonts or loads it. A
    // font script or texture that cannot be read is said in one line and
    // leaves the instance without a font: it draws nothing, and the load
    // still succeeds.
    bool load() override;
    void render(const FrameContext& context) override;

    const Font* font() const { return font_.get(); }

private:
    Ref<Font> loadFont(std::string_view name);
    void drawLine(const Matrix& world, std::uint32_t colour);

    PropertyHandle text_ = handle("text");
    PropertyHandle colour_ = handle("color");
    PropertyHandle fontScript_ = handle("fontscript");
    PropertyHandle position_ = handle("position");
    PropertyHandle scale_ = handle("scale");
    PropertyHandle rotation_ = handle("rotation");
    PropertyHandle cameraPosition_ = handle("cameraposition");
    PropertyHandle cameraTarget_ = handle("cameratarget");
    PropertyHandle fov_ = handle("fov");
    PropertyHandle blur_ = handle("blur");
    PropertyHandle blurTimeDist_ = handle("blurtimedist");

    Ref<Font> font_;
    std::vector<GlyphVertex> line_;  // kept to spare an allocation per frame
    bool reportedLongTrail_ = false;
};

}  // namespace kelmar
