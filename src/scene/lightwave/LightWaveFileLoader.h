#pragma once
// What the loaders of both LightWave generations share before they build:
// the file read whole through the media door, or its contents taken as
// already read, and the description made from them,
// kept with the path that names the file in messages and locates what it
// names.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "io/MediaSource.h"

namespace kelmar {

// Scene text. `read` never fails (lines it does not know are skipped).
template <class Description, Ref<Description> (*read)(std::string_view text)>
class LightWaveSceneFileLoader : public RefObject {
public:
    // False, with a line on standard error, when the file cannot be read.
    bool load(MediaSource& media, std::string_view path) {
        scene_ = nullptr;
        const MediaBytes bytes = media.readOrSay(path, "scene");
        if (!bytes) return false;
        loadText(path, bytes.text());
        return true;
    }
    // The same for scene text already read (by a caller that looked at its
    // version first).
    void loadText(std::string_view path, std::string_view text) {
        path_ = path;
        scene_ = read(text);
    }
    const Description* description() const { return scene_.get(); }

protected:
    std::string path_;
    Ref<Description> scene_;
};

// Object files. `read` says what is wrong with the bytes and gives none when
// they hold no object of its format.
template <class Description,
          Ref<Description> (*read)(const std::uint8_t* data, std::size_t size, std::string_view path)>
class LightWaveObjectFileLoader : public RefObject {
public:
    // False, with a line on standard error, when the file cannot be read or
    // holds no object of this generation's format.
    bool load(MediaSource& media, std::string_view path) {
        object_ = nullptr;
        path_ = path;
        const MediaBytes bytes = media.readOrSay(path_, "object");
        return bytes && loadBytes(bytes.data.data(), bytes.data.size(), path);
    }
    // The same for the file's bytes already read.
    bool loadBytes(const std::uint8_t* data, std::uint32_t size, std::string_view path) {
        path_ = path;
        object_ = read(data, size, path_);
        return object_ != nullptr;
    }

protected:
    std::string path_;
    Ref<Description> object_;
};

}  // namespace kelmar
