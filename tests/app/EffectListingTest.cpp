// `kelmar --list-effects`: every registered effect and its property table,
// in a layout the README quotes.

#include <gtest/gtest.h>

#include "app/EffectListing.h"
#include "app/KelmarRun.h"
#include "effects/AllEffects.h"
#include "timeline/Engine.h"
#include "timeline/EffectInstance.h"

namespace kelmar::test {
namespace {

// A hint bit (file, colour or rotation) decides the word ahead of the base kind, so colour prints
// the same word for int and float. A kind the table does not name, such as 3, prints as "kind 3".
TEST(EffectListing, TypeWordIsTheHintWhenSetOtherwiseTheKind) {
    const struct {
        std::int32_t type;
        const char* word;
    } cases[] = {
        {PROP_INT, "int"},
        {PROP_FLOAT, "float"},
        {PROP_TEXT, "text"},
        {PROP_TEXT | PROP_FILE, "file"},
        {PROP_FLOAT | PROP_COLOR, "colour"},
        {PROP_FLOAT | PROP_ROTATION, "rotation"},
        {PROP_INT | PROP_COLOR, "colour"},
        {3, "kind 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(propertyTypeName(c.type), c.word) << c.type;
}

// This effect type has a name and a property table but no instances or drawing: createInstance
// gives null and render does nothing. That is enough to register it and have it listed.
class TableOnly final : public EffectType {
public:
    TableOnly(Engine& engine, const char* name, std::span<const PropertyDecl> table)
        : EffectType(engine), name_(name), table_(table) {}
    const char* name() const override { return name_; }
    Ref<EffectInstance> createInstance() override { return nullptr; }
    std::span<const PropertyDecl> declaredProperties() const override { return table_; }
    void render(const FrameContext*, EffectInstance*) override {}

private:
    // Both members only point at data they do not own. The tests pass string literals and static
    // tables, which outlive the engine.
    const char* name_;
    std::span<const PropertyDecl> table_;
};

// Each property line is laid out as follows: two spaces, the name padded to 17 characters, the
// type word padded to 11, and the count padded to 3. After these comes the default padded to 16,
// then a separating space and the meaning. The 17-character default of "window" therefore gets
// just one space before "pixels". A null or empty default prints as "". Low and high give "0 to
// 1", a low bound with a unit gives "0 or more flares", and choices are joined with commas. flags
// prefixes the choices with "any sum of". A line with no meaning has no trailing spaces.
TEST(EffectListing, EachEffectIsItsNameThenOneAlignedLinePerPropertyInOrderWithWhatItMeans) {
    static constexpr NamedValue kBlends[] = {{0, "opaque"}, {1, "add"}};
    static constexpr NamedValue kBits[] = {{1, "picture"}, {2, "depth"}};
    static constexpr PropertyDecl kTable[] = {
        {"color", PROP_FLOAT | PROP_COLOR, 4, "1,1,1,1", {.low = 0.0f, .high = 1.0f}},
        {"filename", PROP_TEXT | PROP_FILE, 1, ""},
        {"count", PROP_INT, 1, nullptr, {.unit = "flares", .low = 0.0f}},
        {"cameraposition", PROP_FLOAT, 3, "0,0,-10"},
        {"rotation", PROP_FLOAT | PROP_ROTATION, 3, "0,0,0", {.unit = "degrees"}},
        {"blend", PROP_INT, 1, "0", {.choices = kBlends}},
        {"clearop", PROP_INT, 1, "1", {.choices = kBits, .flags = true}},
        {"window", PROP_FLOAT, 4, "100,50,260,170000", {.unit = "pixels"}},  // a default past its column
    };
    Engine engine;
    // Effects are listed in registration order, so "first" comes before "bare". An effect with an
    // empty table prints only its name line.
    engine.registerEffect(makeRef<TableOnly>(engine, "first", kTable));
    engine.registerEffect(makeRef<TableOnly>(engine, "bare", std::span<const PropertyDecl>()));
    EXPECT_EQ(effectListing(engine),
              "first\n"
              "  color            colour     4  1,1,1,1          0 to 1\n"
              "  filename         file       1  \"\"\n"
              "  count            int        1  \"\"               0 or more flares\n"
              "  cameraposition   float      3  0,0,-10\n"
              "  rotation         rotation   3  0,0,0            degrees\n"
              "  blend            int        1  0                0 opaque, 1 add\n"
              "  clearop          int        1  1                any sum of 1 picture, 2 depth\n"
              "  window           float      4  100,50,260,170000 pixels\n"
              "bare\n");
}

// Each expected line must appear whole in the listing of the effects the player registers. The fov
// line shows that a range and a unit combine, as in "1 to 179 degrees".
TEST(EffectListing, ThePlayersTablesSayTheUnitsAndChoicesOfTheirNumbers) {
    Engine engine;
    registerAllEffects(engine);
    const std::string listing = effectListing(engine);
    // A line of the listing, as a user would look it up.
    for (const char* line : {
             "  rotation         rotation   3  0,0,0            degrees\n",   // image, imagefx
             "  camerarotation   rotation   3  0,45,0           degrees\n",   // terrainfx
             "  rotation         rotation   3  0,0,0            radians\n",   // textwriter
             "  blend            int        1  0                0 opaque, 1 add, 2 darken, 3 alpha\n",
             "  clearop          int        1  1                any sum of 1 picture, 2 depth, 4 stencil\n",
             "  volume           float      1  0                0 to 1\n",
             "  usefog           int        1  0                0 off, 1 on\n",
             "  fov              float      1  50               1 to 179 degrees\n",
             "  matrixmethod     int        1  0                0 scale, 1 scale, 2 move, 3 turn\n",
         })
        EXPECT_NE(listing.find(line), std::string::npos) << line;
}

// The player runs with the dummy audio driver. It must exit with 0, write nothing to standard
// error, and print exactly the listing built in-process. The ASSERT_GT guarantees that the
// per-effect loop checks at least one name.
TEST(EffectListing, PlayerPrintsEveryRegisteredEffectWithoutADisplay) {
    Engine engine;
    registerAllEffects(engine);
    ASSERT_GT(engine.effectTypeCount(), 0u);

    TempDir work;
    const ProgramRun run = runKelmarIn(work, {"SDL_AUDIODRIVER=dummy"}, {"--list-effects"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, effectListing(engine));
    for (std::size_t i = 0; i < engine.effectTypeCount(); ++i)
        EXPECT_NE(run.out.find(std::string(engine.effectTypeAt(i)->name()) + "\n"), std::string::npos);
}

}  // namespace
}  // namespace kelmar::test
