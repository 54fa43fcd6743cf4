// The eight built-in effects: registered in their fixed order, each with the
// property table scripts are written against.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/builtin/BuiltinEffects.h"
#include "timeline/Engine.h"

namespace kelmar {
namespace {

// effectTypeAt indexes by registration order, so name i must sit at position i. The count is
// asserted first so the loop never indexes past the registered types.
TEST(BuiltinEffects, AllEightInTheirFixedOrder) {
    Engine engine;
    registerBuiltinEffects(engine);
    const std::vector<std::string> order = {"clearscreen", "fadescreen", "image",     "imagedistort",
                                            "volume",      "playscene",  "terrainfx", "textwriter"};
    ASSERT_EQ(engine.effectTypeCount(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(engine.effectTypeAt(i)->name(), order[i]) << i;
}

// Any property that is reordered, renamed, added or dropped fails the vector comparison. Only
// names are compared here, not counts, defaults or kinds.
TEST(BuiltinEffects, PropertyTablesInDeclarationOrder) {
    const struct {
        const char* effect;
        std::vector<std::string> properties;
    } cases[] = {
        {"imagedistort", {"imagefile", "type", "blend", "offset", "speed"}},
        {"textwriter",
         {"text", "color", "fontscript", "position", "scale", "rotation", "cameraposition", "cameratarget", "fov", "blur",
          "blurtimedist"}},
        {"terrainfx",
         {"heightmap", "texturemap", "reflectionmap", "fieldofview", "cameraposition", "camerarotation", "scale",
          "stride", "tile", "maxheight", "fogcolor", "fogmindist", "fogmaxdist", "usefog", "skyboxmipmaps",
          "skyboxleft", "skyboxright", "skyboxup", "skyboxdown", "skyboxfront", "skyboxback"}},
    };
    Engine engine;
    registerBuiltinEffects(engine);
    for (const auto& c : cases) {
        // The assert ends the test when an effect is missing, so type is never dereferenced as
        // null.
        const EffectType* type = engine.findEffect(c.effect);
        ASSERT_TRUE(type) << c.effect;
        std::vector<std::string> declared;
        // Each decl's name is copied into a std::string so the vectors compare by text.
        for (const PropertyDecl& decl : type->declaredProperties()) declared.emplace_back(decl.name);
        EXPECT_EQ(declared, c.properties) << c.effect;
    }
}

}  // namespace
}  // namespace kelmar
