/*
 * Converts packed RGB pixels to BT.709 limited-range Y'CbCr 4:2:0 using integer fixed point. One
 * pass writes a luma byte for every pixel. A second pass writes one Cb and one Cr for each 2 x 2
 * block from the block's summed channels. The Y plane is followed by Cb, then Cr.
 */
#include "app/Yuv420.h"

namespace kelmar {

namespace {

// BT.709 luma weights.
constexpr double kRed = 0.2126, kBlue = 0.0722, kGreen = 1.0 - kRed - kBlue;
// The largest term, about 0.44 x 65536 x 1020 for a chroma sum, is near 29 million, well inside an
// int.
constexpr int kShift = 16;

// A factor in fixed point with kShift fractional bits.
constexpr int fixed(double v) { return static_cast<int>(v * (1 << kShift) + (v < 0 ? -0.5 : 0.5)); }

// Luma spans 219 steps and chroma 224 over the 255 of each colour channel.
constexpr double kLumaScale = 219.0 / 255.0, kChromaScale = 224.0 / 255.0;
constexpr int kYr = fixed(kRed * kLumaScale), kYg = fixed(kGreen * kLumaScale), kYb = fixed(kBlue * kLumaScale);
constexpr double kCb = kChromaScale / (2.0 * (1.0 - kBlue)), kCr = kChromaScale / (2.0 * (1.0 - kRed));
constexpr int kUr = fixed(-kRed * kCb), kUg = fixed(-kGreen * kCb), kUb = fixed((1.0 - kBlue) * kCb);
constexpr int kVr = fixed((1.0 - kRed) * kCr), kVg = fixed(-kGreen * kCr), kVb = fixed(-kBlue * kCr);
// Adding half of the divisor before the right shift rounds to nearest rather than down; chroma
// adds 4 x kHalf because it shifts two bits further.
constexpr int kHalf = 1 << (kShift - 1);

// Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte is never
// read.
inline int red(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int green(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

inline std::uint8_t luma(std::uint32_t p) {
    // The three luma weights add up to 219/255, so white gives 16 + 219 = 235 and black gives 16.
    return static_cast<std::uint8_t>(16 + ((kYr * red(p) + kYg * green(p) + kYb * blue(p) + kHalf) >> kShift));
}

}  // namespace

void toYuv420(const PixelBlock& frame, std::vector<std::uint8_t>& planes) {
    const std::size_t width = frame.width, height = frame.height;
    const std::size_t lumaSize = width * height, chromaWidth = width / 2, chromaSize = chromaWidth * (height / 2);
    planes.resize(lumaSize + 2 * chromaSize);
    std::uint8_t* y = planes.data();
    std::uint8_t* cb = y + lumaSize;
    std::uint8_t* cr = cb + chromaSize;
    for (std::size_t row = 0; row < height; ++row) {
        const std::uint32_t* in = frame.pixels.data() + row * width;
        std::uint8_t* out = y + row * width;
        for (std::size_t x = 0; x < width; ++x) out[x] = luma(in[x]);
    }
    // Two rows at a time: chroma sample x covers columns 2x and 2x+1 of this row and the next.
    for (std::size_t row = 0; row + 1 < height; row += 2) {
        const std::uint32_t* top = frame.pixels.data() + row * width;
        const std::uint32_t* bottom = top + width;
        std::uint8_t* u = cb + row / 2 * chromaWidth;
        std::uint8_t* v = cr + row / 2 * chromaWidth;
        for (std::size_t x = 0; x < chromaWidth; ++x) {
            const std::uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
            // Sums of four: the weights take the mean along.
            const int r = red(a) + red(b) + red(c) + red(d);
            const int g = green(a) + green(b) + green(c) + green(d);
            const int bl = blue(a) + blue(b) + blue(c) + blue(d);
            // The extra shift of 2 divides the four-pixel sum by 4. For a grey block the U factors
            // cancel, so u comes out as 128; the V factors cancel the same way.
            u[x] = static_cast<std::uint8_t>(128 + ((kUr * r + kUg * g + kUb * bl + 4 * kHalf) >> (kShift + 2)));
            v[x] = static_cast<std::uint8_t>(128 + ((kVr * r + kVg * g + kVb * bl + 4 * kHalf) >> (kShift + 2)));
        }
    }
}

}  // namespace kelmar
