/*
 * Loads an X file into a tree of frames holding meshes and animation frames, then poses and draws
 * it. loadBytes parses the document and a Loader walks its objects into ModelFrames, collecting
 * meshes and animations. Its finish step binds bones to frames once the whole hierarchy exists.
 * applyAnimation sets the key time on every animation and recomputes combined matrices from the
 * root down. skin turns bone offsets and frame matrices into the shared bone matrix array for one
 * mesh. draw sets fixed device state and walks the frames drawing each mesh's subsets; before a
 * successful load root_ is null and pose, bounds and draw do nothing.
 */
#include "scene/SkinnedModel.h"

#include <algorithm>
#include <cstdio>

#include "base/LoadProblems.h"
#include "gfx/Graphics.h"
#include "io/MediaSource.h"
#include "scene/MediaPaths.h"
#include "platform/gpu/Device.h"
#include "platform/xfile/XFile.h"

namespace kelmar {

namespace {

using xfile::DataObject;
using xfile::ObjectType;

// The material of a mesh whose file gives none.
gpu::Material defaultMaterial() {
    gpu::Material m;
    // Grey diffuse and specular with alpha 0; every other field keeps gpu::Material's defaults.
    m.diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
    m.specular = m.diffuse;
    return m;
}

}  // namespace

// Builds the frames of one file: the hierarchy, the meshes made drawable
// and the animation frames with their keys.
struct SkinnedModel::Loader {
    // These references point at loadBytes's locals, so a Loader lives only for one loadBytes call.
    LoadProblems& problems;
    const std::string& fileName;
    TextureManager* textures;
    // Null when there is no Graphics instance; finish then makes no buffers.
    gpu::Device* device;
    ModelFrame& root;
    // Newest first: where two animation sets drive one frame, the set that
    // comes first in the file is applied last and so wins.
    std::vector<ModelFrame*> animations;
    // Meshes as read, made drawable once every frame is known (a bone's frame
    // may come after its mesh in the file).
    struct PendingMesh {
        ModelMesh* mesh;
        ModelFrame* frame;
        std::unique_ptr<xfile::SkinMesh> skin;
    };
    std::vector<PendingMesh> pending;
    // The largest bone count of any mesh, which sizes boneMatrices_ so every mesh's bones fit.
    std::size_t maxBones = 0;

    // A new child goes right after the first one, so children after the
    // first run in reverse file order; that order decides which of two
    // frames of one name a bone or an animation finds, and the draw order.
    ModelFrame& addChild(ModelFrame& parent, const std::string& name, bool isAnimation) {
        auto child = std::make_unique<ModelFrame>();
        child->name = name;
        child->isAnimation = isAnimation;
        auto& children = parent.children;
        // Children [A] plus B give [A, B]; then C gives [A, C, B].
        const auto at = children.empty() ? children.end() : children.begin() + 1;
        return **children.insert(at, std::move(child));
    }

    void loadObject(const DataObject& object, ModelFrame& frame) {
        // Object types not listed here are skipped without a note.
        switch (object.type) {
            case ObjectType::Mesh: loadMesh(object, frame); break;
            case ObjectType::FrameTransformMatrix: {
                xfile::ValueReader in(object);
                Matrix m;
                if (!in.matrix(m)) {
                    problems.note("a frame matrix cut short (ignored)");
                    break;
                }
                // Both the working and the original local matrix take the file's value.
                frame.local = frame.localOriginal = m;
                break;
            }
            case ObjectType::AnimationSet: {
                // The set becomes a child frame marked as an animation, and only its Animation
                // children are read into it.
                ModelFrame& set = addChild(frame, object.name, true);
                for (const DataObject::Child& child : object.children)
                    if (child.object && child.object->type == ObjectType::Animation) loadAnimation(*child.object, set);
                break;
            }
            case ObjectType::Animation: loadAnimation(object, frame); break;
            case ObjectType::Frame: {
                // Recurses, so nested frames end up under this one in file nesting order.
                ModelFrame& child = addChild(frame, object.name, false);
                for (const DataObject::Child& c : object.children)
                    if (c.object) loadObject(*c.object, child);
                break;
            }
            default: break;
        }
    }

    void loadMesh(const DataObject& object, ModelFrame& frame) {
        std::unique_ptr<xfile::SkinMesh> skin = xfile::loadSkinMesh(object, problems);
        // Nothing is added to the frame when the reader gives no mesh.
        if (!skin) return;
        auto mesh = std::make_unique<ModelMesh>();
        mesh->name = object.name;
        for (const xfile::SkinMaterial& m : skin->materials) {
            mesh->materials.push_back(m.material);
            // Texture slots line up with materials one to one; an empty file name leaves a null
            // texture.
            mesh->textures.push_back(m.textureFile.empty()
                                         ? nullptr
                                         : loadModelTexture(m.textureFile, fileName, textures,
                                                            TextureLoadParams::single(), problems));
        }
        // At least one material always exists, so drawFrame has one for subset 0.
        if (mesh->materials.empty()) {
            mesh->materials.push_back(defaultMaterial());
            mesh->textures.push_back(nullptr);
        }
        mesh->skinned = !skin->bones.empty();
        // The raw pointers stay valid: the unique_ptrs owning mesh and frame move, the objects do
        // not.
        pending.push_back({mesh.get(), &frame, std::move(skin)});
        // Inserted at the front, so a frame's meshes run in reverse file order.
        frame.meshes.insert(frame.meshes.begin(), std::move(mesh));
    }

    void loadAnimation(const DataObject& object, ModelFrame& parent) {
        ModelFrame& animation = addChild(parent, object.name, true);
        // Inserting at the front gives animations file order reversed: sets A then B are stored
        // [B, A].
        animations.insert(animations.begin(), &animation);
        // The problems below could end the whole load; exporters do write
        // them (a stray second reference, a bone renamed after export), and
        // dropping only the faulty part keeps the rest of the model playing.
        bool targetNamed = false;
        for (const DataObject::Child& child : object.children) {
            const DataObject& data = child.data();
            if (child.isReference()) {
                // References to anything but a frame are ignored.
                if (data.type != ObjectType::Frame) continue;
                if (targetNamed) {
                    problems.note("an animation names a second frame (ignored)");
                    continue;
                }
                targetNamed = true;
                // Searches only the frames built so far, so a frame later in the file is not
                // found.
                animation.target = findFrame(root, data.name);
                if (!animation.target)
                    problems.note("an animation drives a frame not in the hierarchy before it (animation skipped)",
                                  "an animation drives the frame " + data.name +
                                      ", which is not in the hierarchy before it (animation skipped)");
                // Without a target the animation frame still stays in the list.
                continue;
            }
            // A frame inside an animation is built under the animation frame, not under the
            // hierarchy.
            if (data.type == ObjectType::Frame)
                loadObject(data, animation);
            else if (data.type == ObjectType::AnimationKey)
                loadKeys(data, animation);
        }
    }

    // Reads one key: its time, then the count of values, which must be `n`.
    bool readKey(xfile::ValueReader& in, std::uint32_t& time, std::uint32_t n, float* values) {
        std::uint32_t count = 0;
        // A count other than n, such as a rotation key giving 3 values, fails the whole list.
        if (!in.u32(time) || !in.u32(count) || count != n) return false;
        for (std::uint32_t i = 0; i < n; ++i)
            if (!in.f32(values[i])) return false;
        return true;
    }

    void loadKeys(const DataObject& object, ModelFrame& animation) {
        xfile::ValueReader in(object);
        std::uint32_t type = 0, count = 0;
        // Type and count come first; a list failing here is dropped before any key is read.
        if (!in.u32(type) || !in.u32(count) || !in.canHold(count, 2)) {
            problems.note("an animation key list cut short (dropped)");
            return;
        }
        // A second key list of one type, or a type beyond these, could fail
        // the whole file; the list alone is dropped instead so the model
        // still plays. Type 3 is read as matrix keys like 4, as some
        // exporters write it.
        const bool isMatrix = type == 3 || type == 4;
        // Worked out before the type check but used only after it.
        const bool already = (type == 0 && !animation.rotationKeys.empty()) ||
                             (type == 1 && !animation.scaleKeys.empty()) ||
                             (type == 2 && !animation.positionKeys.empty()) ||
                             (isMatrix && !animation.matrixKeys.empty());
        if (type > 4) {
            problems.note("an animation key list of unknown type (dropped)",
                          "an animation key list of unknown type " + std::to_string(type) + " (dropped)");
            return;
        }
        if (already) {
            problems.note("a second animation key list of one type for one animation (dropped)");
            return;
        }
        // Rotation keys hold 4 values, matrix keys 16, scale and position keys 3.
        const std::uint32_t valuesPerKey = type == 0 ? 4 : isMatrix ? 16 : 3;
        std::vector<ModelRotationKey> rotations;
        std::vector<ModelVectorKey> vectors;
        std::vector<ModelMatrixKey> matrices;
        for (std::uint32_t k = 0; k < count; ++k) {
            std::uint32_t time = 0;
            // Sixteen floats fit the largest key, a matrix.
            float v[16];
            if (!readKey(in, time, valuesPerKey, v)) {
                problems.note("an animation key list cut short or with keys of the wrong size (dropped)");
                return;
            }
            if (type == 0)
                rotations.push_back({time, Quaternion{v[1], v[2], v[3], v[0]}});
            else if (isMatrix)
                matrices.push_back({time, Matrix(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                                                 v[11], v[12], v[13], v[14], v[15])});
            else
                vectors.push_back({time, Vec3{v[0], v[1], v[2]}});
        }
        // An empty list changes nothing, so a later list of the same type is still accepted.
        if (count == 0) return;
        if (type == 0) animation.rotationKeys = std::move(rotations);
        // Types 1 and 2 both read into vectors, which then go to scale or position.
        if (type == 1) animation.scaleKeys = std::move(vectors);
        else if (type == 2) animation.positionKeys = std::move(vectors);
        if (isMatrix) animation.matrixKeys = std::move(matrices);
    }

    // Each bone follows the frame of its name; a bone named after no frame
    // keeps its vertices where its mesh's frame puts them. Then every mesh is
    // made drawable.
    void finish() {
        for (PendingMesh& p : pending) {
            ModelMesh& mesh = *p.mesh;
            for (const xfile::Bone& bone : p.skin->bones) {
                if (const ModelFrame* frame = findFrame(root, bone.frameName)) {
                    mesh.boneOffsets.push_back(bone.offset);
                    // Points at the frame's combined matrix, which applyAnimation rewrites; the
                    // frame is owned through a unique_ptr, so the address holds.
                    mesh.boneFrames.push_back(&frame->combined);
                } else {
                    problems.note("a bone names no frame (it follows its mesh's frame)",
                                  "bone " + bone.frameName + " names no frame (it follows its mesh's frame)");
                    // An identity offset with the mesh frame's matrix keeps the bone's vertices
                    // placed by that frame.
                    mesh.boneOffsets.push_back(matrixIdentity());
                    mesh.boneFrames.push_back(&p.frame->combined);
                }
            }
            // Counted before generate, so bone slots are reserved even when generation fails.
            maxBones = std::max(maxBones, mesh.boneOffsets.size());
            // A failed generate leaves mesh null, and drawFrame, skin and bounds skip it.
            mesh.mesh = xfile::SkinnedMesh::generate(*p.skin);
            // With no device the mesh has no buffers and drawFrame skips it without a note.
            if (mesh.mesh && device && !mesh.mesh->createBuffers(*device))
                problems.note("the device cannot make a mesh's buffers",
                              "mesh " + mesh.name + ": the device cannot make its buffers");
        }
    }
};

SkinnedModel::SkinnedModel() = default;
SkinnedModel::~SkinnedModel() = default;

bool SkinnedModel::load(MediaSource& media, TextureManager* textures, std::string_view fileName) {
    // Names shorter than two characters are refused before anything is read.
    if (fileName.size() < 2) {
        std::fprintf(stderr, "skinned model: no file name given\n");
        return false;
    }
    const MediaBytes bytes = media.readOrSay(fileName, "model");
    // An unreadable file returns true and leaves any earlier model in place.
    if (!bytes) return true;
    return loadBytes(bytes.data.data(), bytes.data.size(), fileName, textures);
}

bool SkinnedModel::loadBytes(const std::uint8_t* data, std::size_t size, std::string_view fileName,
                             TextureManager* textures) {
    const std::string name(fileName);
    LoadProblems problems(name);
    const std::unique_ptr<xfile::Document> document = xfile::readXFile(data, size, problems);
    // A document the reader rejects fails the load and keeps the previous model.
    if (!document) return false;

    auto root = std::make_unique<ModelFrame>();
    Graphics* graphics = Graphics::instance();
    // Fields in declaration order: animations and pending start empty, maxBones at 0.
    Loader loader{problems, name, textures, graphics ? graphics->device() : nullptr, *root, {}, {}, 0};
    for (const auto& object : document->objects) loader.loadObject(*object, *root);
    loader.finish();

    // The previous model is replaced only here, once the new one is fully built.
    root_ = std::move(root);
    animations_ = std::move(loader.animations);
    boneMatrices_.assign(loader.maxBones, matrixIdentity());
    ticks_ = 0.0f;
    return true;
}

void SkinnedModel::applyAnimation(float seconds) {
    // Seconds times speed: 2 seconds at speed 30 give tick 60.
    ticks_ = seconds * speed_;
    for (ModelFrame* animation : animations_) setKeyTime(*animation, ticks_);
    // The root's local and placement matrices are rebuilt from rotation_ and position_ on every
    // call.
    root_->local = matrixRotationEuler(rotation_.x, rotation_.y, rotation_.z);
    root_->placement = matrixTranslation(position_.x, position_.y, position_.z);
    // Frames from the root down: combined = local x parent x placement.
    struct Step {
        ModelFrame* frame;
        const ModelFrame* parent;
    };
    const Matrix scale = matrixScaling(scale_.x, scale_.y, scale_.z);
    std::vector<Step> stack{{root_.get(), nullptr}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        ModelFrame& f = *step.frame;
        // The root gets rotation x scale x translation; each child gets local x parent combined x
        // placement. A frame is computed before its children are pushed, so a parent is always
        // ready first.
        f.combined = f.local * (step.parent ? step.parent->combined : scale) * f.placement;
        for (const auto& child : f.children) stack.push_back({child.get(), &f});
    }
}

void SkinnedModel::skin(ModelMesh& mesh) {
    if (!mesh.skinned || !mesh.mesh) return;
    for (std::size_t i = 0; i < mesh.boneOffsets.size(); ++i)
        boneMatrices_[i] = mesh.boneOffsets[i] * *mesh.boneFrames[i];
    mesh.mesh->update(boneMatrices_.data());
}

void SkinnedModel::pose(float seconds) {
    if (!root_) return;
    applyAnimation(seconds);
    // Skins every mesh once after posing, so bounds sees skinned vertices.
    std::vector<ModelFrame*> stack{root_.get()};
    while (!stack.empty()) {
        ModelFrame* f = stack.back();
        stack.pop_back();
        for (const auto& mesh : f->meshes) skin(*mesh);
        for (const auto& child : f->children) stack.push_back(child.get());
    }
}

bool SkinnedModel::bounds(Vec3& min, Vec3& max) const {
    if (!root_) return false;
    bool any = false;
    std::vector<const ModelFrame*> stack{root_.get()};
    while (!stack.empty()) {
        const ModelFrame* f = stack.back();
        stack.pop_back();
        for (const auto& mesh : f->meshes) {
            if (!mesh->mesh) continue;
            // Skinned vertices are in world space already; the others are in their frame's.
            const Matrix world = mesh->skinned ? matrixIdentity() : f->combined;
            for (std::uint32_t v = 0; v < mesh->mesh->vertexCount(); ++v) {
                const Vec3 p = vec3TransformCoord(mesh->mesh->position(v), world);
                // The first point seeds both corners.
                if (!any) min = max = p;
                any = true;
                min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
                max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
            }
        }
        for (const auto& child : f->children) stack.push_back(child.get());
    }
    // False when no mesh has geometry; min and max are then left untouched.
    return any;
}

bool SkinnedModel::draw(const FrameContext& context) {
    // A model with nothing loaded counts as drawn.
    if (!root_) return true;
    Graphics* graphics = Graphics::instance();
    gpu::Device* device = graphics ? graphics->device() : nullptr;
    if (!device) return false;
    // context.time is taken as seconds, scaled by speed_ in applyAnimation.
    applyAnimation(context.time);
    // Device state set below is undone by popState after drawing.
    graphics->pushState();
    // Stage 1 is emptied and disabled, so only stage 0's texture is combined.
    device->setTexture(1, nullptr);
    device->setTextureStageState(1, gpu::TextureStageState::AlphaOp, gpu::top::Disable);
    device->setTextureStageState(1, gpu::TextureStageState::ColorOp, gpu::top::Disable);
    device->setRenderState(gpu::RenderState::AlphaBlendEnable, 0);
    device->setRenderState(gpu::RenderState::CullMode, gpu::cull::CounterClockwise);
    device->setRenderState(gpu::RenderState::SpecularEnable, 1);
    device->setRenderState(gpu::RenderState::ShadeMode, gpu::shade::Gouraud);
    device->setRenderState(gpu::RenderState::DiffuseMaterialSource, gpu::mcs::Color1);
    device->setRenderState(gpu::RenderState::ColorVertex, 1);
    const bool drawn = drawFrame(*root_);
    graphics->popState();
    return drawn;
}

bool SkinnedModel::drawFrame(const ModelFrame& frame) {
    // Assumes a Graphics instance with a device, which draw checked before calling.
    gpu::Device& device = *Graphics::instance()->device();
    for (const auto& m : frame.meshes) {
        ModelMesh& mesh = *m;
        if (!mesh.mesh || !mesh.mesh->hasBuffers()) continue;
        auto drawSubset = [&](std::uint32_t attribId) {
            // An attribute id with no material is skipped and counts as drawn: id 5 on a mesh with
            // 2 materials.
            if (attribId >= mesh.materials.size()) return true;
            device.setMaterial(mesh.materials[attribId]);
            device.setTexture(0, mesh.textures[attribId].get());
            return mesh.mesh->drawSubset(device, attribId);
        };
        if (mesh.skinned) {
            // Skinned at draw time too, since the model may have been posed at another time;
            // vertices come out in world space, hence the identity world.
            skin(mesh);
            device.setTransform(gpu::TransformType::World, matrixIdentity());
            // Subsets follow the generated mesh's attribute ranges.
            for (const xfile::AttributeRange& range : mesh.mesh->attributes())
                if (!drawSubset(range.attribId)) return false;
        } else {
            device.setTransform(gpu::TransformType::World, frame.combined);
            // An unskinned mesh draws one subset per material index in its frame's space.
            for (std::uint32_t i = 0; i < mesh.materials.size(); ++i)
                if (!drawSubset(i)) return false;
        }
    }
    // Recursion goes as deep as the frame nesting; the first failing subset stops all drawing.
    for (const auto& child : frame.children)
        if (!drawFrame(*child)) return false;
    return true;
}

}  // namespace kelmar
