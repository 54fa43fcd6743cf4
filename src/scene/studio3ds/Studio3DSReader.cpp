// The walk over a 3D Studio file, and its editor, light and atmosphere
// chunks. Materials and the keyframer have files of their own.

#include "scene/studio3ds/Studio3DSReader.h"

#include <cstdarg>

#include "scene/studio3ds/ChunkReader.h"

namespace kelmar {

namespace {

// Light and material colours stored as bytes: each byte times 1/255.
constexpr float kByteColour = 0.003921569f;

// A colour component kept within 0..1 (not a number: 0), so a damaged file
// cannot hand the colour packing a value no 8-bit channel holds.
float unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// 3D Studio colours are red, green, blue; ours are stored blue first.
ColorF rgb(float r, float g, float b) { return ColorF::fromRgba(unit(r), unit(g), unit(b), 1.0f); }

}  // namespace

// The chunks are read first, and only then are the meshes prepared (bad faces dropped, normals,
// axes inverted), because vertex, face, group and axis chunks arrive separately.
Ref<Studio3DSScene> readStudio3DS(const std::uint8_t* data, std::size_t size, std::FILE* trace,
                                  LoadProblems& problems) {
    auto scene = makeRef<Studio3DSScene>();
    // The reader walks the buffer in place and fills `scene` as it goes. Problems go to
    // `problems`, and the trace goes to `trace` when it is not null.
    ChunkReader(*scene, trace, problems).readFile(data, size);
    prepareStudio3DSMeshes(*scene, problems);
    return scene;
}

void ChunkReader::readFile(const std::uint8_t* data, std::size_t size) {
    // Each top-level chunk is entered whatever its own id. Only the chunks inside it are
    // dispatched through editorChunk.
    forEachChunk(ChunkCursor(data, 0, size), [this](Chunk& chunk) { readEditor(chunk.data); });
}

void ChunkReader::noteBroken(ChunkStatus status, const Chunk& chunk) {
    if (status == ChunkStatus::CutHeader) {
        note("bytes after the last chunk do not form a chunk (ignored)");
        return;
    }
    // A length under 6 cannot even cover the chunk's own id and length. Any other broken chunk
    // overruns its parent.
    const char* claim = chunk.length < 6 ? "fewer bytes than its own header" : "more bytes than its parent holds";
    char problem[96], wording[96];
    std::snprintf(problem, sizeof problem, "chunk claims %s (dropped with the rest of its parent)", claim);
    std::snprintf(wording, sizeof wording, "chunk %04X claims %s (dropped with the rest of its parent)", chunk.id, claim);
    // One wording omits the chunk id and the other includes it, as four hex digits.
    problems_.note(problem, wording);
}

// Called after a chunk's fixed values have been read: true when every read found its bytes. On
// false the caller drops the whole chunk, so a short chunk never half-updates the scene.
bool ChunkReader::complete(const Chunk& chunk) {
    if (!chunk.data.shortOfData()) return true;
    char wording[64];
    std::snprintf(wording, sizeof wording, "chunk %04X is shorter than its values (dropped)", chunk.id);
    problems_.note("chunk is shorter than its values (dropped)", wording);
    return false;
}

// A no-op without a trace stream, so the trace calls cost nothing on a normal load.
void ChunkReader::trace(const char* format, ...) {
    if (!trace_) return;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(trace_, format, args);
    va_end(args);
}

void ChunkReader::readEditor(ChunkCursor range) {
    forEachChunk(range, [this](Chunk& chunk) { editorChunk(chunk); });
}

// One dispatcher serves every level: main, 3D data, object, mesh and face chunks all pass through
// readEditor here. A sub-chunk is therefore recognised wherever it is nested, and it applies to
// whatever object was added last.
void ChunkReader::editorChunk(Chunk& chunk) {
    switch (chunk.id) {
    case 0x4D4D:
        trace("Main\n");
        readEditor(chunk.data);
        return;
    case 0x3D3D:
        trace("  3D Data\n\n");
        readEditor(chunk.data);
        return;
    case 0x4000:
    case 0x4010:
    case 0x4100:
    case 0x4600:
        objectChunk(chunk);
        return;
    case 0x4110:
    case 0x4111:
    case 0x4120:
    case 0x4130:
    case 0x4140:
    case 0x4160:
        // Mesh detail chunks belong to the most recently added mesh. Without one they are ignored.
        if (!scene_.meshes.empty()) meshChunk(chunk, scene_.meshes.back());
        return;
    case 0x4700:
    case 0x4710:
    case 0x4720:
        cameraChunk(chunk);
        return;
    case 0xAFFF:
        scene_.materials.emplace_back();
        // The new material enters the name lookup under "" until its name chunk renames it through
        // nameLastMaterial.
        materialByName_.add("", static_cast<std::int32_t>(scene_.materials.size() - 1));
        trace("    Material\n");
        readMaterial(chunk.data, scene_.materials.size() - 1);
        return;
    case 0xB000:
        trace("  \nKeyframer\n");
        readKeyframer(chunk.data);
        return;
    default:
        // Every other id goes to the atmosphere chunks, which ignore ids they do not know. Unknown
        // chunks are thereby skipped.
        atmosphereChunk(chunk);
        return;
    }
}

void ChunkReader::objectChunk(Chunk& chunk) {
    ChunkCursor& in = chunk.data;
    switch (chunk.id) {
    case 0x4000: {
        std::string name;
        in.string(name);
        if (!complete(chunk)) return;
        // The name is kept on the scene so that the mesh, light or camera chunks read next inside
        // this object take it.
        scene_.currentObjectName = name;
        trace("\n");
        trace("    Object\n");
        trace("      Name: %s\n", name.c_str());
        readEditor(in.rest());
        return;
    }
    case 0x4010: {
        // Marks whichever editor object was added last, of any kind. Before any object it is
        // ignored.
        if (scene_.editorObjects.empty()) return;
        const EditorObjectRef last = scene_.editorObjects.back();
        if (last.kind == EDITOR_CAMERA) scene_.cameras[last.index].hidden = true;
        else if (last.kind == EDITOR_LIGHT) scene_.lights[last.index].hidden = true;
        else scene_.meshes[last.index].hidden = true;
        trace("      Hidden Object\n");
        return;
    }
    case 0x4100:
        // The mesh is added before its contents are read, so the vertex, face and axis chunks
        // inside find it as meshes.back().
        scene_.meshes.emplace_back().name = scene_.currentObjectName;
        scene_.editorObjects.push_back({EDITOR_MESH, scene_.meshes.size() - 1});
        trace("      TriMesh\n");
        readEditor(in);
        return;
    case 0x4600: {
        Vec3 position;
        in.vec3(position);
        if (!complete(chunk)) return;
        // The light is added only once its position is read in full. Its sub-chunks then find it
        // by index through readLight.
        EditorLight& light = scene_.lights.emplace_back();
        light.name = scene_.currentObjectName;
        light.position = position;
        scene_.editorObjects.push_back({EDITOR_LIGHT, scene_.lights.size() - 1});
        trace("      Light\n");
        trace("        Position x: %f y: %f z: %f\n", position.x, position.y, position.z);
        readLight(in.rest(), scene_.lights.size() - 1);
        return;
    }
    default:
        return;
    }
}

void ChunkReader::meshChunk(Chunk& chunk, EditorMesh& mesh) {
    ChunkCursor& in = chunk.data;
    std::uint16_t n = 0;
    switch (chunk.id) {
    case 0x4110: {
        in.u16(n);
        // Each vertex takes three 4-byte floats, 12 bytes: 100 vertices need 1200 bytes after the
        // count. A short list is refused before the old vertices are replaced.
        in.holds(n * 12u);
        if (!complete(chunk)) return;
        mesh.vertices.assign(n, EditorVertex{});
        for (EditorVertex& v : mesh.vertices) in.vec3(v.position);
        trace("        Vertices: %d\n", n);
        return;
    }
    case 0x4111:
        vertexFlags(chunk, mesh);
        return;
    case 0x4120: {
        in.u16(n);
        // Each face is four 16-bit words (three corners and a flag word), 8 bytes. Corners are not
        // checked against the vertices here; mesh preparation drops faces that refer to missing
        // ones.
        in.holds(n * 8u);
        if (!complete(chunk)) return;
        mesh.faces.assign(n, EditorFace{});
        for (EditorFace& f : mesh.faces) {
            in.u16(f.a);
            in.u16(f.b);
            in.u16(f.c);
            in.u16(f.flags);
        }
        trace("        Faces: %d\n", n);
        // Material groups and smoothing follow; `mesh` may move meanwhile.
        readEditor(in.rest());
        return;
    }
    case 0x4130:
        materialGroup(chunk, mesh);
        return;
    case 0x4140:
        textureCoordinates(chunk, mesh);
        return;
    case 0x4160: {
        Vec3 rows[4];
        for (Vec3& row : rows) in.vec3(row);
        if (!complete(chunk)) return;
        // Four rows of three floats fill the first three columns of localAxes; the fourth column
        // keeps its earlier value. Preparation later swaps these axes and inverts them.
        for (int r = 0; r < 4; ++r) {
            mesh.localAxes.m[r][0] = rows[r].x;
            mesh.localAxes.m[r][1] = rows[r].y;
            mesh.localAxes.m[r][2] = rows[r].z;
        }
        trace("        XFormMatrix\n");
        return;
    }
    default:
        return;
    }
}

// The vertex flag list: one flag word per vertex.
void ChunkReader::vertexFlags(Chunk& chunk, EditorMesh& mesh) {
    ChunkCursor& in = chunk.data;
    std::uint16_t n = 0;
    in.u16(n);
    in.holds(n * 2u);
    if (!complete(chunk)) return;
    // Flags beyond the vertex count are still read, to keep the cursor in step, but are not
    // stored.
    if (n > mesh.vertices.size()) note("more vertex flags than vertices (the extra ignored)");
    for (std::size_t i = 0; i < n; ++i) {
        std::uint16_t flags = 0;
        in.u16(flags);
        if (i < mesh.vertices.size()) mesh.vertices[i].flags = flags;
    }
    trace("        VertexFlagList\n");
    trace("          Vertices: %d\n", n);
}

// A material group: the material's name and the faces drawn with it.
void ChunkReader::materialGroup(Chunk& chunk, EditorMesh& mesh) {
    ChunkCursor& in = chunk.data;
    std::uint16_t n = 0;
    std::string material;
    in.string(material);
    in.u16(n);
    in.holds(n * 2u);
    if (!complete(chunk)) return;
    // Names are matched only against materials read before this group. A name not found gives
    // index -1 to every face listed.
    const std::int32_t* found = materialByName_.find(material);
    const std::int32_t index = found ? *found : -1;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint16_t face = 0;
        in.u16(face);
        if (face < mesh.faces.size()) mesh.faces[face].materialIndex = index;
        else note("material group names a missing face (ignored)");
    }
    trace("          MaterialGroup\n");
    trace("            Name: %s\n", material.c_str());
    trace("            Faces: %d\n", n);
}

// The texture coordinates: one (u, v) pair per vertex.
void ChunkReader::textureCoordinates(Chunk& chunk, EditorMesh& mesh) {
    ChunkCursor& in = chunk.data;
    std::uint16_t n = 0;
    in.u16(n);
    in.holds(n * 8u);
    if (!complete(chunk)) return;
    // Coordinates beyond the vertex count are read and discarded, as with vertex flags.
    if (n > mesh.vertices.size()) note("more texture coordinates than vertices (the extra ignored)");
    for (std::size_t i = 0; i < n; ++i) {
        float u = 0.0f, v = 0.0f;
        in.f32(u);
        in.f32(v);
        if (i < mesh.vertices.size()) {
            mesh.vertices[i].u = u;
            mesh.vertices[i].v = v;
        }
    }
    trace("        TextureCoordinate\n");
    trace("           Vertices: %d\n", n);
}

void ChunkReader::cameraChunk(Chunk& chunk) {
    ChunkCursor& in = chunk.data;
    if (chunk.id == 0x4700) {
        EditorCamera camera;
        camera.name = scene_.currentObjectName;
        in.vec3(camera.position);
        in.vec3(camera.target);
        in.f32(camera.bank);
        in.f32(camera.lens);
        if (!complete(chunk)) return;
        // The camera is added only when position, target, bank and lens were all read. Its
        // sub-chunks, read next, then apply to it as cameras.back().
        scene_.cameras.push_back(camera);
        scene_.editorObjects.push_back({EDITOR_CAMERA, scene_.cameras.size() - 1});
        trace("      Camera\n");
        trace("        Position x: %f y: %f z: %f\n", camera.position.x, camera.position.y, camera.position.z);
        trace("        Target x: %f y: %f z: %f\n", camera.target.x, camera.target.y, camera.target.z);
        trace("        Bank: %f\n", camera.bank);
        trace("        Fov: %f\n", camera.lens);
        readEditor(in.rest());
        return;
    }
    // The cone and clip chunks belong to the camera added last. Without one they are ignored.
    if (scene_.cameras.empty()) return;
    EditorCamera& camera = scene_.cameras.back();
    if (chunk.id == 0x4710) {
        camera.seeCone = true;
        trace("        See Cone\n");
    } else {
        float nearPlane = 0.0f, farPlane = 0.0f;
        in.f32(nearPlane);
        in.f32(farPlane);
        if (!complete(chunk)) return;
        camera.nearPlane = nearPlane;
        camera.farPlane = farPlane;
        trace("        Clip\n");
        trace("          Near: %f\n", nearPlane);
        trace("          Far: %f\n", farPlane);
    }
}

// Settings chunks and their use switches are separate chunks: reading fog values does not turn fog
// on.
void ChunkReader::atmosphereChunk(Chunk& chunk) {
    Atmosphere& a = scene_.atmosphere;
    switch (chunk.id) {
    case 0x2200:
        fog(chunk);
        return;
    case 0x2201:
        a.useFog = true;
        trace("  Use Fog\n");
        return;
    case 0x2302:
        layerFog(chunk);
        return;
    case 0x2303:
        a.useLayerFog = true;
        trace("  Use Layer Fog\n");
        return;
    case 0x2300:
        distanceCue(chunk);
        return;
    case 0x2301:
        a.useDistanceCue = true;
        trace("  Use Distance Cue\n");
        return;
    default:
        return;
    }
}

// Fog: near and far planes with their densities, a colour, and whether it
// covers the background.
void ChunkReader::fog(Chunk& chunk) {
    ChunkCursor& in = chunk.data;
    Atmosphere& a = scene_.atmosphere;
    float nearPlane = 0.0f, nearDensity = 0.0f, farPlane = 0.0f, farDensity = 0.0f;
    in.f32(nearPlane);
    in.f32(nearDensity);
    in.f32(farPlane);
    in.f32(farDensity);
    if (!complete(chunk)) return;
    a.fogNearPlane = nearPlane;
    a.fogNearDensity = nearDensity;
    a.fogFarPlane = farPlane;
    a.fogFarDensity = farDensity;
    // The colour comes from the first sub-chunk after the four floats; none or an unreadable one
    // gives black.
    a.fogColour = colourValue(in.rest());
    trace("  Fog\n");
    trace("    Near Plane: %f\n", nearPlane);
    trace("    Far Plane: %f\n", farPlane);
    trace("    Near Density: %f\n", nearDensity);
    trace("    Far Density: %f\n", farDensity);
    trace("    Color r: %f g: %f b: %f\n", a.fogColour.r, a.fogColour.g, a.fogColour.b);
    // Among the sub-chunks only the background switch is acted on; the colour chunk and any others
    // are passed over.
    forEachChunk(in.rest(), [this, &a](Chunk& sub) {
        if (sub.id != 0x2210) return;
        a.fogBackground = true;
        trace("    Fog Background\n");
    });
}

// Layer fog: the heights it lies between, its density, flags and colour.
void ChunkReader::layerFog(Chunk& chunk) {
    ChunkCursor& in = chunk.data;
    Atmosphere& a = scene_.atmosphere;
    float nearY = 0.0f, farY = 0.0f, density = 0.0f;
    std::uint32_t flags = 0;
    in.f32(nearY);
    in.f32(farY);
    in.f32(density);
    in.u32(flags);
    if (!complete(chunk)) return;
    a.layerFogNearY = nearY;
    a.layerFogFarY = farY;
    a.layerFogDensity = density;
    a.layerFogFlags = flags;
    // As with fog, a missing or unreadable colour sub-chunk gives black.
    a.layerFogColour = colourValue(in.rest());
    trace("  Layer Fog\n");
    trace("    Near Y: %f\n", nearY);
    trace("    Far Y: %f\n", farY);
    trace("    Density: %f\n", density);
    trace("    Flags: %d\n", static_cast<int>(flags));
    trace("    Color r: %f g: %f b: %f\n", a.layerFogColour.r, a.layerFogColour.g, a.layerFogColour.b);
}

// Distance cue: near and far planes with their dimming, and whether it
// dims the background.
void ChunkReader::distanceCue(Chunk& chunk) {
    ChunkCursor& in = chunk.data;
    Atmosphere& a = scene_.atmosphere;
    float nearPlane = 0.0f, nearDimming = 0.0f, farPlane = 0.0f, farDimming = 0.0f;
    in.f32(nearPlane);
    in.f32(nearDimming);
    in.f32(farPlane);
    in.f32(farDimming);
    if (!complete(chunk)) return;
    a.cueNearPlane = nearPlane;
    a.cueNearDimming = nearDimming;
    a.cueFarPlane = farPlane;
    a.cueFarDimming = farDimming;
    trace("  Distance Cue\n");
    trace("    Near Plane: %f\n", nearPlane);
    trace("    Far Plane: %f\n", farPlane);
    trace("    Near Dimming: %f\n", nearDimming);
    trace("    Far Dimming: %f\n", farDimming);
    // Only the background switch is looked for among the sub-chunks; any others are skipped.
    forEachChunk(in.rest(), [this, &a](Chunk& sub) {
        if (sub.id != 0x2310) return;
        a.cueBackground = true;
        trace("    Use Cue Background\n");
    });
}

void ChunkReader::readLight(ChunkCursor range, std::size_t light) {
    // The light is looked up by index for each sub-chunk rather than held as a reference across
    // the walk.
    forEachChunk(range, [this, light](Chunk& chunk) { lightChunk(chunk, scene_.lights[light]); });
}

void ChunkReader::lightChunk(Chunk& chunk, EditorLight& light) {
    ChunkCursor& in = chunk.data;
    // The single-value chunks: where each goes and how it is traced.
    struct Value {
        std::uint16_t id;
        float EditorLight::*field;
        const char* text;
    };
    static constexpr Value kValues[] = {
        {0x4625, &EditorLight::attenuation, "        Attenuation: %f\n"},
        {0x4656, &EditorLight::roll, "        Spotlight Roll: %f\n"},
        {0x4657, &EditorLight::aspect, "        Spotlight Aspect Ratio: %f\n"},
        {0x4659, &EditorLight::innerRange, "        Inner Range: %f\n"},
        {0x465A, &EditorLight::outerRange, "        Outer Range: %f\n"},
        {0x465B, &EditorLight::multiplier, "        Multiplier: %f\n"},
    };
    // Single-float values are matched first; a short chunk keeps the light's earlier value.
    for (const Value& value : kValues) {
        if (chunk.id != value.id) continue;
        float v = 0.0f;
        in.f32(v);
        if (!complete(chunk)) return;
        light.*value.field = v;
        trace(value.text, v);
        return;
    }
    switch (chunk.id) {
    case 0x0010:
    // The colour sits directly in the light chunk as floats or as bytes. A byte of 255 scales to
    // slightly over 1 and is clamped to 1 by rgb.
    case 0x0011: {
        float c[3] = {0.0f, 0.0f, 0.0f};
        for (float& component : c) {
            if (chunk.id == 0x0010) {
                in.f32(component);
            } else {
                std::uint8_t byte = 0;
                in.u8(byte);
                component = byte * kByteColour;
            }
        }
        if (!complete(chunk)) return;
        light.colour = rgb(c[0], c[1], c[2]);
        trace("        Color r: %f g: %f b: %f\n", light.colour.r, light.colour.g, light.colour.b);
        return;
    }
    case 0x4610: {
        Vec3 target;
        float hotspot = 0.0f, falloff = 0.0f;
        in.vec3(target);
        in.f32(hotspot);
        in.f32(falloff);
        // Nothing of the spotlight is stored unless target, hotspot and falloff were all read.
        if (!complete(chunk)) return;
        light.spot = true;
        light.spotTarget = target;
        light.hotspot = hotspot;
        light.falloff = falloff;
        trace("        Spotlight Target x: %f y: %f z: %f\n", target.x, target.y, target.z);
        trace("        Spotlight Hotspot: %f\n", hotspot);
        trace("        Spotlight Falloff: %f\n", falloff);
        // Roll, aspect and the cone switch are stored inside the spotlight.
        forEachChunk(in.rest(), [this, &light](Chunk& sub) { lightChunk(sub, light); });
        return;
    }
    case 0x4620:
        light.off = true;
        trace("        Light Is Off\n");
        return;
    case 0x4650:
        light.seeCone = true;
        trace("        See Cone: On\n");
        return;
    default:
        return;
    }
}

// Reads only the first sub-chunk of `range`. An empty range returns false silently; a broken one
// is also reported.
bool ChunkReader::firstChunk(ChunkCursor range, Chunk& chunk) {
    const ChunkStatus status = range.nextChunk(chunk);
    if (status == ChunkStatus::Read) return true;
    if (status != ChunkStatus::End) noteBroken(status, chunk);
    return false;
}

// Floats for the 0x0010 and 0x0013 ids, bytes scaled by 1/255 for 0x0011 and 0x0012. Any other id
// reads nothing and gives black.
ColorF ChunkReader::colourValue(ChunkCursor range) {
    Chunk chunk;
    if (!firstChunk(range, chunk)) return rgb(0, 0, 0);
    float c[3] = {0.0f, 0.0f, 0.0f};
    ChunkCursor& in = chunk.data;
    if (chunk.id == 0x0010 || chunk.id == 0x0013) {
        for (float& component : c) in.f32(component);
    } else if (chunk.id == 0x0011 || chunk.id == 0x0012) {
        for (float& component : c) {
            std::uint8_t byte = 0;
            in.u8(byte);
            component = byte * kByteColour;
        }
    }
    if (!complete(chunk)) return rgb(0, 0, 0);
    return rgb(c[0], c[1], c[2]);
}

// The 16-bit form is a whole percentage scaled to a fraction (50 gives 0.5); the float form is
// returned as stored. Any other id, a missing chunk or a short one gives 0.
float ChunkReader::percentageValue(ChunkCursor range) {
    Chunk chunk;
    if (!firstChunk(range, chunk)) return 0.0f;
    ChunkCursor& in = chunk.data;
    float value = 0.0f;
    if (chunk.id == 0x0030) {
        std::uint16_t whole = 0;
        in.u16(whole);
        value = whole * 0.01f;
    } else if (chunk.id == 0x0031) {
        in.f32(value);
    }
    return complete(chunk) ? value : 0.0f;
}

}  // namespace kelmar
