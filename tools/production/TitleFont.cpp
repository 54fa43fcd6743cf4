#include "TitleFont.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Pictures.h"
#include "PixelFont.h"
#include "ShowScript.h"

namespace kelmar::production {

namespace {

// Cells of 20 x 28 texture pixels, twelve to a row; each character is the
// pixel font at three times its size, its top-left 2, 3 into the cell.
constexpr int kCellWidth = 20, kCellHeight = 28, kPerRow = 12, kScale = 3, kInsetX = 2, kInsetY = 3;
// Square: font scripts give cells in pixels that the text writer divides by
// 255, which fits a 256 x 256 texture.
constexpr std::uint32_t kTextureWidth = 256, kTextureHeight = 256;

// An "r,g,b" colour with every component times `factor`.
std::string dimmed(std::string_view rgb, double factor) {
    std::string out;
    std::size_t from = 0;
    while (from <= rgb.size()) {
        const std::size_t comma = std::min(rgb.find(',', from), rgb.size());
        if (!out.empty()) out += ",";
        out += scriptSeconds(std::strtod(std::string(rgb.substr(from, comma - from)).c_str(), nullptr) * factor);
        from = comma + 1;
    }
    return out;
}

}  // namespace

PixelBlock titleFontPicture() {
    // Ink where the characters are, then the glow: each pixel the ink of a
    // soft disc around it, under the ink itself at full strength.
    PixelBlock ink{kTextureWidth, kTextureHeight, std::vector<std::uint32_t>(kTextureWidth * kTextureHeight, 0)};
    const std::string characters = pixelFontCharacters();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const int x = static_cast<int>(i % kPerRow) * kCellWidth + kInsetX;
        const int y = static_cast<int>(i / kPerRow) * kCellHeight + kInsetY;
        drawText(ink, std::string_view(&characters[i], 1), x, y, kScale, 0xFFFFFFFFu);
    }
    PixelBlock picture{kTextureWidth, kTextureHeight, std::vector<std::uint32_t>(kTextureWidth * kTextureHeight)};
    constexpr int kRadius = 2;
    for (int y = 0; y < static_cast<int>(kTextureHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kTextureWidth); ++x) {
            double glow = 0.0, weights = 0.0;
            for (int dy = -kRadius; dy <= kRadius; ++dy) {
                for (int dx = -kRadius; dx <= kRadius; ++dx) {
                    const double w = std::exp(-(dx * dx + dy * dy) / 2.0);
                    weights += w;
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < static_cast<int>(kTextureWidth) && sy < static_cast<int>(kTextureHeight) &&
                        ink.at(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy)) != 0)
                        glow += w;
                }
            }
            const bool solid = ink.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) != 0;
            const double v = solid ? 1.0 : 0.55 * glow / weights;
            // The glow a little cooler than the core.
            picture.pixels[static_cast<std::size_t>(y) * kTextureWidth + static_cast<std::size_t>(x)] =
                packPixel(pixelChannel(v * (solid ? 1.0 : 0.8)), pixelChannel(v * (solid ? 1.0 : 0.9)), pixelChannel(v));
        }
    }
    return picture;
}

std::string titleFontScript() {
    std::string script = "<font file=\"" + MediaFolder::scriptName("titlefont.tga") + "\" spacewidth=\"12\">\n";
    const std::string characters = pixelFontCharacters();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // The pixel font's 5 x 7 at three times is 15 x 21: advance by 18.
        script += "  <char ascii=\"" + std::to_string(static_cast<unsigned char>(characters[i])) + "\" x=\"" +
                  std::to_string(static_cast<int>(i % kPerRow) * kCellWidth) + "\" y=\"" +
                  std::to_string(static_cast<int>(i / kPerRow) * kCellHeight) + "\" width=\"18\" height=\"" +
                  std::to_string(kCellHeight) + "\"/>\n";
    }
    return script + "</font>\n";
}

bool writeTitleFont(MediaFolder& media) {
    return media.writeTga("titlefont.tga", titleFontPicture()) && media.writeText("titlefont.xml", titleFontScript());
}

std::string titleEffects(std::string_view text, double start, double end, double y, std::string_view colour) {
    const std::string font = MediaFolder::scriptName("titlefont.xml");
    const std::string length = scriptSeconds(end - start);
    const std::string fadeOut = scriptSeconds(std::max(0.0, end - start - 1.0));
    const std::string c(colour);
    const std::string position = R"(
    <property position="0,)" + scriptSeconds(y) + R"(,0"><keyframe channels="3" pre="1">
      <key time="0" interp="3" channel="9,)" + scriptSeconds(y) + R"(,0"/>
      <key time="1" interp="3" channel="0,)" + scriptSeconds(y) + R"(,0"/>
    </keyframe></property>
    <property rotation="0,0,0"><keyframe channels="3" pre="1">
      <key time="0" interp="3" channel="0,-1.2,0"/>
      <key time="1" interp="3" channel="0,0,0"/>
    </keyframe></property>)";
    const std::string common = R"(
    <property fontscript=")" + font + R"("/>
    <property text=")" + std::string(text) + R"("/>
    <property scale="0.03,0.03,0.03"/>)" + position;
    // The trail runs only while the line sweeps in: a few dim copies close
    // behind it, which stay where the sweep began until it moves (the keys
    // hold their first value before their first time) and end with it.
    return R"(
  <effect id="textwriter" start=")" + scriptSeconds(start) + R"(" end=")" + scriptSeconds(start + 1.0) + R"(">)" + common + R"(
    <property color=")" + dimmed(colour, 0.4) + R"(,1"/>
    <property blur="4"/>
    <property blurtimedist="0.15"/>
  </effect>
  <effect id="textwriter" start=")" + scriptSeconds(start) + R"(" end=")" + scriptSeconds(end) + R"(">)" + common + R"(
    <property color=")" + c + R"(,1"><keyframe channels="4">
      <key time="0" interp="3" channel="0,0,0,1"/>
      <key time="1" interp="3" channel=")" + c + R"(,1"/>
      <key time=")" + fadeOut + R"(" interp="3" channel=")" + c + R"(,1"/>
      <key time=")" + length + R"(" interp="3" channel="0,0,0,1"/>
    </keyframe></property>
  </effect>)";
}

}  // namespace kelmar::production
