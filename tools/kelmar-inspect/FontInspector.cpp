/*
 * Reads a font script with readFontScript and writes it as one JSON object. The object holds the
 * texture file, the space width and one entry for each code from 0 up to FontScript::kCodes that
 * has a cell. Codes whose cell lookup is null are left out, so the array holds only defined
 * glyphs, in code order. A script the reader refuses writes no JSON and returns false with a fixed
 * message.
 */
#include "MediaInspector.h"
#include "effects/builtin/textwriter/FontScript.h"

namespace kelmar::inspect {

bool inspectFontScript(const MediaFile& file, JsonWriter& json, std::string& error) {
    FontScript script;
    {
        // Says on standard error what it dropped or why it refused.
        LoadProblems problems(file.name);
        // The problems object is scoped to the read alone, and it is gone before any JSON is
        // written.
        if (!readFontScript({reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()}, script, problems)) {
            error = "not a font script the text writer can use";
            return false;
        }
    }
    json.beginObject()
        .key("kind").value("font")
        .key("texture").value(script.textureFile)
        .key("spacewidth").value(double{script.spaceWidth})
        .key("glyphs").beginArray();
    // Code is passed as unsigned char, so every index up to kCodes is looked up as a byte value.
    for (int code = 0; code < FontScript::kCodes; ++code) {
        const GlyphCell* cell = script.cell(static_cast<unsigned char>(code));
        if (!cell) continue;
        json.beginObject()
            .key("ascii").value(std::int64_t{code})
            .key("x").value(double{cell->x})
            .key("y").value(double{cell->y})
            .key("width").value(double{cell->width})
            .key("height").value(double{cell->height})
            .endObject();
    }
    json.endArray().endObject();
    return true;
}

}  // namespace kelmar::inspect
