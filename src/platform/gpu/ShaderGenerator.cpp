/*
 * Builds GLSL 3.30 source for a vertex shader and a fragment shader that together reproduce the
 * fixed-function drawing one ShaderKey describes. The vertex side either transforms positions or
 * maps pretransformed pixel positions, then produces lit colours, a fog factor, texture
 * coordinates and point size. The fragment side runs the texture stages in order, then adds
 * specular, applies the alpha test and mixes in fog. Each key field adds or leaves out text, so a
 * variant carries only the code its state uses. The two sides meet through vDiffuse, vSpecular,
 * vFog and vTexCoordN, whose declarations are built from the same key fields.
 */
#include "platform/gpu/ShaderGenerator.h"

#include <string>

namespace kelmar::gpu {

namespace {

// Decimal text of `n`, used for array indices, locations and the names suffixed by stage or light
// number.
std::string num(unsigned n) { return std::to_string(n); }

// The version line and the sizes of the uniform arrays, which the C++ side
// fills from arrays of the same constants.
std::string prelude() {
    // Both shader sources begin with this text, so MAX_LIGHTS and MAX_TEXTURE_STAGES have the same
    // value in both.
    return "#version 330 core\n#define MAX_LIGHTS " + num(kMaxLights) + "\n#define MAX_TEXTURE_STAGES " +
           num(kMaxTextureStages) + "\n";
}

// An input at the location the renderer points that attribute at.
std::string attribute(unsigned location, const std::string& declaration) {
    // For example, attribute(3, "vec3 aNormal") gives "layout(location = 3) in vec3 aNormal;"
    // followed by a newline.
    return "layout(location = " + num(location) + ") in " + declaration + ";\n";
}

// Material, and any value outside the cases listed, gives the material uniform's name; the other
// two sources name the vertex colour attribute.
const char* colorSourceExpression(ColorSource source, const char* materialUniform) {
    switch (source) {
    case ColorSource::Diffuse: return "aDiffuse";
    case ColorSource::Specular: return "aSpecular";
    case ColorSource::Material: break;
    }
    return materialUniform;
}

// Each light goes in its own braced block, so `factor`, `L` and the other locals can repeat once
// per light. A directional light keeps factor 1. Point and spot lights use 1 / (att.x + att.y*d +
// att.z*d*d), and a zero denominator counts as 1. For example, att = (1, 0.5, 0, 10) at d = 2
// gives factor 0.5, and at d = 12 (beyond the range 10) gives 0.
void appendLight(std::string& s, unsigned i, std::uint8_t type, const ShaderKey& key) {
    const std::string n = num(i);
    s += "    {\n";
    s += "        float factor = 1.0;\n";
    s += "        vec3 L;\n";
    if (type == static_cast<std::uint8_t>(LightType::Directional)) {
        s += "        L = -uLightDirection[" + n + "];\n";
    } else {
        s += "        vec3 toLight = uLightPosition[" + n + "] - P.xyz;\n";
        s += "        float dist = length(toLight);\n";
        // A light at the vertex itself would divide by zero, so it takes a fixed direction
        // instead.
        s += "        L = dist > 0.0 ? toLight / dist : vec3(0.0, 0.0, -1.0);\n";
        s += "        vec4 att = uLightAttenuation[" + n + "];\n";
        // Beyond its range a light gives nothing, ambient included.
        s += "        if (dist > att.w) factor = 0.0;\n";
        s += "        float denominator = att.x + att.y * dist + att.z * dist * dist;\n";
        s += "        factor *= denominator > 0.0 ? 1.0 / denominator : 1.0;\n";
        // spot.x is the inner bound on rho, spot.y the outer bound and spot.z the falloff
        // exponent. For example, x = 0.9, y = 0.7, z = 1 at rho = 0.8 scales factor by
        // (0.8-0.7)/(0.9-0.7) = 0.5; rho above 0.9 keeps it whole.
        if (type == static_cast<std::uint8_t>(LightType::Spot)) {
            s += "        vec3 spot = uLightSpot[" + n + "];\n";
            s += "        float rho = dot(uLightDirection[" + n + "], -L);\n";
            s += "        if (rho <= spot.y) factor = 0.0;\n";
            s += "        else if (rho <= spot.x)\n";
            s += "            factor *= pow((rho - spot.y) / (spot.x - spot.y), spot.z);\n";
        }
    }
    // Ambient is added whatever the normal's direction; only diffuse and specular need NdotL > 0.
    s += "        ambientSum += uLightAmbient[" + n + "].rgb * factor;\n";
    s += "        float NdotL = dot(N, L);\n";
    s += "        if (NdotL > 0.0) {\n";
    s += "            diffuseSum += uLightDiffuse[" + n + "].rgb * (NdotL * factor);\n";
    // Specular uses the half vector between eye and light, and is computed only for lit faces and
    // only when the key enables specular.
    if (key.specularEnable) {
        s += "            vec3 H = normalize(E + L);\n";
        s += "            float NdotH = dot(N, H);\n";
        s += "            if (NdotH > 0.0)\n";
        s += "                specularSum += uLightSpecular[" + n + "].rgb * (pow(NdotH, uMaterialPower) * factor);\n";
    }
    s += "        }\n";
    s += "    }\n";
}

// The texture coordinates of a set, widened to four components as the
// texture transform expects them: the 1 follows the last given component.
std::string expandedSet(const ShaderKey& key, unsigned set) {
    // Fills in the components the vertex format leaves out. For example, a two-component set (u,
    // v) becomes (u, v, 1, 0), so a texture matrix's third row adds its translation. A set with no
    // components gives (0, 0, 0, 1).
    const std::string a = "aTexCoord" + num(set);
    switch (key.texCoordComponents[set]) {
    case 1: return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 2: return "vec4(" + a + ".xy, 1.0, 0.0)";
    case 3: return "vec4(" + a + ".xyz, 1.0)";
    case 4: return a;
    default: return "vec4(0.0, 0.0, 0.0, 1.0)";
    }
}

// The vertex shader's inputs (the vertex format's attributes), the
// uniforms every variant shares and the outputs to the pixel shader.
std::string vertexDeclarations(const ShaderKey& key) {
    // Only the attributes the key says the vertex format has are declared. Texture sets are
    // declared as vec4 whatever their size; expandedSet then rebuilds the vector rather than rely
    // on GL's default fill of the missing components.
    std::string s = prelude();
    s += attribute(attrib::Position, "vec4 aPosition");
    if (key.hasNormal) s += attribute(attrib::Normal, "vec3 aNormal");
    if (key.hasPointSize) s += attribute(attrib::PointSize, "float aPointSize");
    if (key.hasDiffuse) s += attribute(attrib::Diffuse, "vec4 aDiffuse");
    if (key.hasSpecular) s += attribute(attrib::Specular, "vec4 aSpecular");
    for (unsigned i = 0; i < kMaxTexCoordSets; ++i)
        if (key.texCoordComponents[i])
            s += attribute(attrib::TexCoord0 + i, "vec4 aTexCoord" + num(i));
    s += R"(uniform mat4 uWorldView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uPixelOffset;
uniform vec4 uViewportRect;
uniform vec4 uMaterialDiffuse, uMaterialAmbient, uMaterialSpecular, uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uAmbient;
uniform vec4 uLightDiffuse[MAX_LIGHTS], uLightSpecular[MAX_LIGHTS], uLightAmbient[MAX_LIGHTS];
uniform vec3 uLightPosition[MAX_LIGHTS], uLightDirection[MAX_LIGHTS];
uniform vec4 uLightAttenuation[MAX_LIGHTS];
uniform vec3 uLightSpot[MAX_LIGHTS];
uniform vec3 uFogParams;
uniform mat4 uTextureMatrix[MAX_TEXTURE_STAGES];
uniform vec4 uPointParams;
uniform vec3 uPointScale;
)";
    // The fragment source declares its inputs with the same qualifier taken from the same key
    // field; the two must agree for the stages to link.
    const char* interpolation = key.flatShading ? "flat " : "";
    s += std::string(interpolation) + "out vec4 vDiffuse;\n";
    s += std::string(interpolation) + "out vec4 vSpecular;\n";
    s += "out float vFog;\n";
    // A coordinate output exists only for stages with a texture; appendTextureCoordinates writes
    // exactly these.
    for (unsigned i = 0; i < key.stageCount; ++i)
        if (key.stages[i].hasTexture) s += "out vec4 vTexCoord" + num(i) + ";\n";
    return s;
}

// Direct3D lighting in camera space: the material's colours (or the
// vertex colours it takes instead), the ambient light and each enabled light.
void appendVertexLighting(std::string& s, const ShaderKey& key) {
    // Lit colour = emissive + ambient * (global ambient + sum of light ambients) + diffuse * (sum
    // of light diffuses), clamped to 0..1. The output alpha is the diffuse source's alpha, and
    // specular leaves with alpha 0.
    if (key.lighting) {
        s += std::string("    vec4 mDiffuse = ") + colorSourceExpression(key.diffuseSource, "uMaterialDiffuse") + ";\n";
        s += std::string("    vec4 mAmbient = ") + colorSourceExpression(key.ambientSource, "uMaterialAmbient") + ";\n";
        s += std::string("    vec4 mSpecular = ") + colorSourceExpression(key.specularSource, "uMaterialSpecular") + ";\n";
        s += std::string("    vec4 mEmissive = ") + colorSourceExpression(key.emissiveSource, "uMaterialEmissive") + ";\n";
        s += "    vec3 ambientSum = uAmbient.rgb;\n";
        s += "    vec3 diffuseSum = vec3(0.0);\n";
        s += "    vec3 specularSum = vec3(0.0);\n";
        // With a local viewer the eye vector points from the vertex to the camera origin;
        // otherwise it is the fixed direction (0, 0, -1).
        s += key.localViewer ? "    vec3 E = dot(P.xyz, P.xyz) > 0.0 ? normalize(-P.xyz) : vec3(0.0, 0.0, -1.0);\n"
                             : "    vec3 E = vec3(0.0, 0.0, -1.0);\n";
        for (unsigned i = 0; i < kMaxLights; ++i)
            if (key.lightTypes[i]) appendLight(s, i, key.lightTypes[i], key);
        s += "    vec3 lit = mEmissive.rgb + mAmbient.rgb * ambientSum + mDiffuse.rgb * diffuseSum;\n";
        s += "    vDiffuse = vec4(clamp(lit, 0.0, 1.0), clamp(mDiffuse.a, 0.0, 1.0));\n";
        s += key.specularEnable ? "    vSpecular = vec4(clamp(mSpecular.rgb * specularSum, 0.0, 1.0), 0.0);\n"
                                : "    vSpecular = vec4(0.0);\n";
    } else {
        // Unlit vertices pass their colours through; main sets these to white and zero when the
        // format has no colour attributes.
        s += "    vDiffuse = diffuseIn;\n";
        s += "    vSpecular = specularIn;\n";
    }
}

// The vertex fog factor: from the specular alpha, or by distance (range or
// depth) with the linear, exponential or squared exponential formula.
void appendVertexFog(std::string& s, const ShaderKey& key) {
    // kFogFromSpecular takes the factor from the specular alpha, as pretransformed vertices do.
    // fogMode 0 leaves vFog at the 1 main wrote, which means no fog.
    if (key.fogMode == kFogFromSpecular) {
        s += "    vFog = specularIn.a;\n";
    } else if (key.fogMode != 0) {
        // Range fog measures the true distance to the eye; otherwise the camera-space z is used.
        s += key.rangeFog ? "    float fogDistance = length(P.xyz);\n" : "    float fogDistance = P.z;\n";
        if (key.fogMode == fog::Linear) {
            s += "    float fogRange = uFogParams.y - uFogParams.x;\n";
            // For example, start 10, end 50 (uFogParams.x, .y) at distance 30 gives (50-30)/40 =
            // 0.5. When start equals end, the factor is 1 before the end and 0 from it on.
            s += "    vFog = fogRange != 0.0 ? clamp((uFogParams.y - fogDistance) / fogRange, 0.0, 1.0)\n";
            s += "                           : (fogDistance < uFogParams.y ? 1.0 : 0.0);\n";
        } else if (key.fogMode == fog::Exp) {
            // uFogParams.z is the density: density 0.5 at distance 2 gives exp(-1), about 0.37.
            s += "    vFog = exp(-uFogParams.z * fogDistance);\n";
        } else {
            s += "    vFog = exp(-(uFogParams.z * fogDistance) * (uFogParams.z * fogDistance));\n";
        }
    }
}

// Each textured stage's coordinates: generated or passed through, then
// transformed and projected as the stage asks.
void appendTextureCoordinates(std::string& s, const ShaderKey& key) {
    // Coordinates are generated from the normal, position or reflection, or come from a vertex
    // set. They are multiplied by the stage's matrix when transformCount is non-zero. A count of 0
    // is treated as 2 for choosing y and q.
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const StageKey& st = key.stages[i];
        if (!st.hasTexture) continue;
        const std::string n = num(i);
        std::string input;
        switch (st.texCoordGen) {
        case TexCoordGen::CameraSpaceNormal: input = "vec4(N, 1.0)"; break;
        case TexCoordGen::CameraSpacePosition: input = "vec4(P.xyz, 1.0)"; break;
        case TexCoordGen::CameraSpaceReflection:
            input = "vec4(reflect(dot(P.xyz, P.xyz) > 0.0 ? normalize(P.xyz) : vec3(0.0, 0.0, 1.0), N), 1.0)";
            break;
        case TexCoordGen::PassThrough: input = expandedSet(key, st.texCoordSet); break;
        }
        s += "    {\n        vec4 tc = " + input + ";\n";
        if (st.transformCount) s += "        tc = uTextureMatrix[" + n + "] * tc;\n";
        const unsigned count = st.transformCount ? st.transformCount : 2;
        // One-component stages put 0 in y.
        const std::string y = count >= 2 ? "tc.y" : "0.0";
        std::string q = "1.0";
        // Projected stages divide by the last transformed component. For example, count 3 puts
        // tc.z in w, which the fragment shader divides x and y by. Stages that are not projected
        // get w = 1.
        if (st.projected) q = count == 1 ? "tc.x" : (count == 2 ? "tc.y" : (count == 3 ? "tc.z" : "tc.w"));
        s += "        vTexCoord" + n + " = vec4(tc.x, " + y + ", 0.0, " + q + ");\n    }\n";
    }
}

// A point sprite's size: given or fixed, scaled by distance when asked.
void appendPointSize(std::string& s, const ShaderKey& key) {
    // The size is the per-vertex size when the format has one, otherwise uPointParams.x. Scaling
    // multiplies it by uPointParams.w * sqrt(1 / (a + b*d + c*d*d)) with (a, b, c) from
    // uPointScale; for example (1, 0, 0) with w = 1 leaves the size as it is. A zero denominator
    // gives uPointParams.z. The result is clamped between uPointParams.y and .z.
    if (key.points) {
        s += key.hasPointSize ? "    float pointSize = aPointSize;\n" : "    float pointSize = uPointParams.x;\n";
        if (key.pointScale) {
            s += "    float de = length(P.xyz);\n";
            s += "    float scaleDenominator = uPointScale.x + uPointScale.y * de + uPointScale.z * de * de;\n";
            s += "    pointSize = scaleDenominator > 0.0 ? uPointParams.w * pointSize * sqrt(1.0 / scaleDenominator)\n";
            s += "                                       : uPointParams.z;\n";
        }
        s += "    gl_PointSize = clamp(pointSize, uPointParams.y, uPointParams.z);\n";
    }
}

}  // namespace

// The order of appended text matters: diffuseIn, specularIn and P are declared before the
// lighting, fog, texture-coordinate and point-size code reads them.
std::string vertexShaderSource(const ShaderKey& key) {
    std::string s = vertexDeclarations(key);
    s += "void main() {\n";
    s += key.hasDiffuse ? "    vec4 diffuseIn = aDiffuse;\n" : "    vec4 diffuseIn = vec4(1.0);\n";
    s += key.hasSpecular ? "    vec4 specularIn = aSpecular;\n" : "    vec4 specularIn = vec4(0.0);\n";
    s += "    vFog = 1.0;\n";
    if (key.pretransformed) {
        // Positions in pixels of the render target, z 0..1, and 1/w.
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n";
        // For example, viewport rect (0, 0, 640, 480) maps pixel (320, 240) to (0, 0) and pixel
        // (0, 0) to (-1, -1).
        s += "    vec2 ndc = (aPosition.xy - uViewportRect.xy) / uViewportRect.zw * 2.0 - 1.0;\n";
        s += "    gl_Position = vec4((ndc + uPixelOffset) * w, (aPosition.z * 2.0 - 1.0) * w, w);\n";
        s += "    vec4 P = vec4(0.0, 0.0, 0.0, 1.0);\n";
        s += "    vDiffuse = diffuseIn;\n";
        s += "    vSpecular = specularIn;\n";
        // Pretransformed vertices always take fog from the specular alpha, whatever the fog mode.
        if (key.fogMode != 0) s += "    vFog = specularIn.a;\n";
    } else {
        s += "    vec4 P = uWorldView * vec4(aPosition.xyz, 1.0);\n";
        s += "    vec4 clip = uProjection * P;\n";
        // Rows of render targets are stored top first: y is mirrored, depth
        // 0..1 becomes -1..1, and pixel centres sit on integer coordinates.
        s += "    clip.y = -clip.y;\n";
        // For example, z = 0 becomes -w and z = w stays w, so Direct3D's 0..1 depth lands on GL's
        // -1..1.
        s += "    clip.z = 2.0 * clip.z - clip.w;\n";
        // The offset is scaled by w so it stays a constant shift after the perspective divide.
        s += "    clip.xy += uPixelOffset * clip.w;\n";
        s += "    gl_Position = clip;\n";
        // Without normals, N is zero, so no NdotL is positive and only the emissive and ambient
        // terms light the vertex.
        s += key.hasNormal ? "    vec3 N = uNormalMatrix * aNormal;\n" : "    vec3 N = vec3(0.0);\n";
        if (key.normalizeNormals && key.hasNormal) s += "    if (dot(N, N) > 0.0) N = normalize(N);\n";
        appendVertexLighting(s, key);
        appendVertexFog(s, key);
    }
    // Coordinate generation reads P, and some generators read N, so this text has to follow their
    // declarations.
    appendTextureCoordinates(s, key);
    appendPointSize(s, key);
    s += "}\n";
    return s;
}

namespace {

// The low bits choose the source, and an unknown selector reads `current`. Alpha replication is
// applied before the complement. For example, Texture with both flags on stage 1 gives "(vec4(1.0)
// - tex1.aaaa)".
std::string argument(std::uint32_t arg, unsigned stage) {
    std::string v;
    switch (arg & ta::SelectMask) {
    case ta::Diffuse: v = "vDiffuse"; break;
    case ta::Current: v = "current"; break;
    case ta::Texture: v = "tex" + num(stage); break;
    case ta::TFactor: v = "uTextureFactor"; break;
    case ta::Specular: v = "vSpecular"; break;
    case ta::Temp: v = "temp"; break;
    default: v = "current"; break;
    }
    if (arg & ta::AlphaReplicate) v = v + ".aaaa";
    if (arg & ta::Complement) v = "(vec4(1.0) - " + v + ")";
    return v;
}

// One texture-stage operation on arguments a0, a1, a2 (GLSL expressions of
// the swizzle `part`, ".rgb" or ".a").
std::string operation(std::uint32_t op, const std::string& part, unsigned stage) {
    // The swizzle is appended to each argument name. For example, Modulate2x with ".rgb" gives
    // "a1.rgb * a2.rgb * 2.0". The modulate-add operations read a1.a directly whatever `part` is.
    const std::string a0 = "a0" + part, a1 = "a1" + part, a2 = "a2" + part;
    const std::string n = num(stage);
    auto blendBy = [&](const std::string& alpha) { return a1 + " * " + alpha + " + " + a2 + " * (1.0 - " + alpha + ")"; };
    switch (op) {
    case top::SelectArg2: return a2;
    case top::Modulate: return a1 + " * " + a2;
    case top::Modulate2x: return a1 + " * " + a2 + " * 2.0";
    case top::Modulate4x: return a1 + " * " + a2 + " * 4.0";
    case top::Add: return a1 + " + " + a2;
    case top::AddSigned: return a1 + " + " + a2 + " - 0.5";
    case top::AddSigned2x: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case top::Subtract: return a1 + " - " + a2;
    case top::AddSmooth: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case top::BlendDiffuseAlpha: return blendBy("vDiffuse.a");
    case top::BlendTextureAlpha: return blendBy("tex" + n + ".a");
    case top::BlendFactorAlpha: return blendBy("uTextureFactor.a");
    case top::BlendCurrentAlpha: return blendBy("current.a");
    case top::BlendTextureAlphaPm: return a1 + " + " + a2 + " * (1.0 - tex" + n + ".a)";
    case top::ModulateAlphaAddColor: return a1 + " + a1.a * " + a2;
    case top::ModulateColorAddAlpha: return a1 + " * " + a2 + " + a1.a";
    case top::ModulateInvAlphaAddColor: return a1 + " + (1.0 - a1.a) * " + a2;
    case top::ModulateInvColorAddAlpha: return "(1.0 - " + a1 + ") * " + a2 + " + a1.a";
    // The result is a float; the vec3() wrapper in fragmentShaderSource copies it into every
    // colour channel.
    case top::DotProduct3: return "dot(a1.rgb * 2.0 - 1.0, a2.rgb * 2.0 - 1.0)";
    case top::MultiplyAdd: return a0 + " + " + a1 + " * " + a2;
    case top::Lerp: return a0 + " * " + a1 + " + (1.0 - " + a0 + ") * " + a2;
    case top::SelectArg1:
    // Any operation not listed selects the first argument.
    default: return a1;
    }
}

// The test keeps a pixel when the expression holds. Always, and any value not listed, give "true",
// so nothing is discarded.
const char* comparison(std::uint8_t func) {
    switch (func) {
    case cmp::Never: return "false";
    case cmp::Less: return "alpha < uAlphaRef";
    case cmp::Equal: return "alpha == uAlphaRef";
    case cmp::LessEqual: return "alpha <= uAlphaRef";
    case cmp::Greater: return "alpha > uAlphaRef";
    case cmp::NotEqual: return "alpha != uAlphaRef";
    case cmp::GreaterEqual: return "alpha >= uAlphaRef";
    default: return "true";
    }
}

}  // namespace

// The stages run in key order. `current` starts as the diffuse colour, and each stage writes its
// clamped result to `current` or `temp`. Stages without a texture still run their operations,
// reading white for the texture. Specular, the alpha test and fog then act on `current`.
std::string fragmentShaderSource(const ShaderKey& key) {
    std::string s = prelude();
    const char* interpolation = key.flatShading ? "flat " : "";
    s += std::string(interpolation) + "in vec4 vDiffuse;\n";
    s += std::string(interpolation) + "in vec4 vSpecular;\n";
    s += "in float vFog;\n";
    for (unsigned i = 0; i < key.stageCount; ++i) {
        if (!key.stages[i].hasTexture) continue;
        s += "uniform sampler2D uTexture" + num(i) + ";\n";
        // Point sprites take their coordinates from gl_PointCoord, so no interpolated coordinate
        // is read for them.
        if (!key.pointSprite) s += "in vec4 vTexCoord" + num(i) + ";\n";
    }
    s += "uniform vec4 uTextureFactor;\nuniform vec3 uFogColor;\nuniform float uAlphaRef;\n";
    s += "out vec4 fragColor;\n";
    s += "void main() {\n";
    s += "    vec4 current = vDiffuse;\n";
    s += "    vec4 temp = vec4(0.0);\n";
    for (unsigned i = 0; i < key.stageCount; ++i) {
        const StageKey& st = key.stages[i];
        const std::string n = num(i);
        s += "    {\n";
        if (st.hasTexture) {
            // Point sprites cover their texture from (0, 0) at the top-left.
            const std::string coord = key.pointSprite ? "gl_PointCoord" : "vTexCoord" + n + ".xy / vTexCoord" + n + ".w";
            s += "        vec4 tex" + n + " = texture(uTexture" + n + ", " + coord + ");\n";
        } else {
            // A stage without a texture reads opaque white.
            s += "        vec4 tex" + n + " = vec4(1.0);\n";
        }
        s += "        vec4 a0 = " + argument(st.colorArg0, i) + ";\n";
        s += "        vec4 a1 = " + argument(st.colorArg1, i) + ";\n";
        s += "        vec4 a2 = " + argument(st.colorArg2, i) + ";\n";
        s += "        vec3 color = vec3(" + operation(st.colorOp, ".rgb", i) + ");\n";
        if (st.colorOp == top::DotProduct3) {
            // The dot product goes to every channel, alpha included.
            s += "        float alpha = color.r;\n";
        } else if (st.alphaOp == top::Disable) {
            // With the alpha operation disabled, the stage passes on the alpha it received.
            s += "        float alpha = current.a;\n";
        } else {
            s += "        a0 = " + argument(st.alphaArg0, i) + ";\n";
            s += "        a1 = " + argument(st.alphaArg1, i) + ";\n";
            s += "        a2 = " + argument(st.alphaArg2, i) + ";\n";
            s += "        float alpha = " + operation(st.alphaOp, ".a", i) + ";\n";
        }
        // A stage writing to temp leaves `current` unchanged for the next stage.
        s += std::string("        ") + (st.resultArg == ta::Temp ? "temp" : "current") +
             " = clamp(vec4(color, alpha), 0.0, 1.0);\n";
        s += "    }\n";
    }
    s += "    vec4 result = current;\n";
    // Specular is added after every stage and before the test and fog, then clamped again.
    if (key.specularEnable) s += "    result.rgb = clamp(result.rgb + vSpecular.rgb, 0.0, 1.0);\n";
    if (key.alphaFunc) {
        // Alpha is turned into an integer 0..255 before the comparison, so uAlphaRef is compared
        // on the same scale. For example, 0.5 gives floor(128.0) = 128.
        s += "    float alpha = floor(result.a * 255.0 + 0.5);\n";
        s += std::string("    if (!(") + comparison(key.alphaFunc) + ")) discard;\n";
    }
    // vFog 1 keeps the pixel's colour and vFog 0 gives the fog colour. Fog changes only rgb and
    // comes after the alpha test.
    if (key.fogMode) s += "    result.rgb = mix(uFogColor, result.rgb, clamp(vFog, 0.0, 1.0));\n";
    s += "    fragColor = result;\n";
    s += "}\n";
    return s;
}

}  // namespace kelmar::gpu
