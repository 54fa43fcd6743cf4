#pragma once
// The words effect tables use for what their numbers mean, so that the same
// kind of number is described the same way in every effect:
//
//   {"rotation", kRotationProperty, 3, "0,0,0", vocabulary::kDegrees},
//   {"blend", kIntProperty, 1, "0", vocabulary::kQuadBlend},
//
// An effect's own choices are declared beside its table the same way.

#include "gfx/BlendState.h"
#include "scene/Material.h"
#include "timeline/PropertyMeaning.h"

namespace kelmar::vocabulary {

// Units.
inline constexpr PropertyMeaning kDegrees{.unit = "degrees"};
inline constexpr PropertyMeaning kRadians{.unit = "radians"};
inline constexpr PropertyMeaning kRadiansPerSecond{.unit = "radians a second"};
inline constexpr PropertyMeaning kSeconds{.unit = "seconds"};
inline constexpr PropertyMeaning kPixels{.unit = "pixels"};  // on the 640 x 480 virtual screen
inline constexpr PropertyMeaning kSceneUnits{.unit = "scene units"};
inline constexpr PropertyMeaning kTextureCoordinates{.unit = "texture coordinates"};
// A multiplier: of time (speed), of size (scale), of repeats.
inline constexpr PropertyMeaning kFactor{.unit = "factor"};

// A camera's field of view: wider than nothing, narrower than a half turn.
inline constexpr PropertyMeaning kFieldOfView{.unit = "degrees", .low = 1.0f, .high = 179.0f};
// Colour components (and loudness): none to full.
inline constexpr PropertyMeaning kUnitInterval{.low = 0.0f, .high = 1.0f};
// Counts and indices.
inline constexpr PropertyMeaning kIndex{.low = 0.0f};
inline constexpr PropertyMeaning kMipmapLevels{.unit = "extra mipmap levels", .low = 0.0f};
inline constexpr PropertyMeaning kNonNegativeSceneUnits{.unit = "scene units", .low = 0.0f};
inline constexpr PropertyMeaning kNonNegativeSeconds{.unit = "seconds", .low = 0.0f};

// Choices.
inline constexpr NamedValue kSwitchChoices[] = {{0, "off"}, {1, "on"}};
inline constexpr PropertyMeaning kSwitch{.choices = kSwitchChoices};

// How a screen quad meets the picture.
inline constexpr NamedValue kQuadBlendChoices[] = {
    {static_cast<std::int32_t>(BlendMode::Opaque), "opaque"},
    {static_cast<std::int32_t>(BlendMode::Add), "add"},
    {static_cast<std::int32_t>(BlendMode::Darken), "darken"},
    {static_cast<std::int32_t>(BlendMode::Alpha), "alpha"},
};
inline constexpr PropertyMeaning kQuadBlend{.choices = kQuadBlendChoices};

// How a material meets the picture.
inline constexpr NamedValue kMaterialBlendChoices[] = {
    {BLEND_OPAQUE, "opaque"}, {BLEND_ADD, "add"}, {BLEND_DARKEN, "darken"},
    {BLEND_ALPHA, "alpha"},   {BLEND_ADD_COLOUR, "add colour"},
};
inline constexpr PropertyMeaning kMaterialBlend{.choices = kMaterialBlendChoices};

}  // namespace kelmar::vocabulary
