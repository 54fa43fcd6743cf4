#pragma once
// "playscene": plays back a complete 3D scene made in a modelling program, a
// LightWave scene (.lws) or a 3D Studio file (.3ds), loaded with the script.
// It can surround the scene with a skybox and fog, and draws it every frame
// through the chosen camera at the scene time speed x local time + offset.
// LightWave 5 and 3D Studio scenes are keyed in frames: a speed of the frame
// rate plays them as made.

#include <array>
#include <string_view>

#include "effects/builtin/common/SkyboxFaces.h"
#include "effects/kit/Effect.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"

namespace kelmar {

class PlayScene final : public Effect<PlayScene> {
public:
    static constexpr const char* kName = "playscene";
    static constexpr PropertyDecl kProperties[] = {
        {"filename", kFileProperty, 1, ""},
        {"speed", kFloatProperty, 1, "1"},
        {"mipmaps", kIntProperty, 1, "0"},
        {"activecamera", kIntProperty, 1, "0"},
        {"offset", kFloatProperty, 1, "0"},
        {"usezbuffer", kIntProperty, 1, "1"},
        {"uselighting", kIntProperty, 1, "0"},
        {"usefrustum", kIntProperty, 1, "1"},
        {"skyboxmipmaps", kIntProperty, 1, "0"},
        {"skyboxleft", kFileProperty, 1, ""},
        {"skyboxright", kFileProperty, 1, ""},
        {"skyboxup", kFileProperty, 1, ""},
        {"skyboxdown", kFileProperty, 1, ""},
        {"skyboxfront", kFileProperty, 1, ""},
        {"skyboxback", kFileProperty, 1, ""},
        {"usefog", kIntProperty, 1, "0"},
        {"fogcolor", kColourProperty, 4, "0,0,0,0"},
        {"fogmin", kFloatProperty, 1, "0"},
        {"fogmax", kFloatProperty, 1, "256"},
    };
    using Effect::Effect;

    // Loads the scene, then its skybox, switches and fog. False only for a
    // LightWave scene that cannot be opened or has a version no loader reads;
    // no scene at all is not a failure, it draws nothing.
    bool load() override;
    // Takes the fog's colour and distances from the properties, so the
    // script can animate them (only when "usefog" made a fog at load).
    void frameUpdate(const FrameContext& context) override;
    // Draws the scene through camera "activecamera" at scene time
    // "speed" x local time + "offset".
    void render(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }
    Skybox* skybox() const { return skybox_.get(); }

private:
    void setFogFromProperties(Fog& fog) const;

    PropertyHandle fileName_ = handle("filename");
    PropertyHandle speed_ = handle("speed");
    PropertyHandle mipmaps_ = handle("mipmaps");
    PropertyHandle activeCamera_ = handle("activecamera");
    PropertyHandle offset_ = handle("offset");
    PropertyHandle useZBuffer_ = handle("usezbuffer");
    PropertyHandle useLighting_ = handle("uselighting");
    PropertyHandle useFrustum_ = handle("usefrustum");
    PropertyHandle skyboxMipmaps_ = handle("skyboxmipmaps");
    // In the order of the skybox's faces.
    SkyboxFaces skyboxFaces_ = {handle("skyboxleft"), handle("skyboxright"), handle("skyboxup"),
                                                  handle("skyboxdown"), handle("skyboxfront"), handle("skyboxback")};
    PropertyHandle useFog_ = handle("usefog");
    PropertyHandle fogColour_ = handle("fogcolor");
    PropertyHandle fogMin_ = handle("fogmin");
    PropertyHandle fogMax_ = handle("fogmax");

    Ref<Scene> scene_;
    Ref<Skybox> skybox_;
};

}  // namespace kelmar
