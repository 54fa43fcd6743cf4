#pragma once
// Window messages as the engine's message hook receives them: a message code,
// and two parameters whose meaning depends on the code. The codes and the
// packing of the parameters follow the classic desktop message model the
// engine's controls were written for.

#include <cstdint>

namespace kelmar::platform {

namespace msg {
constexpr std::uint32_t Close = 0x0010;      // the user asked to close the window
constexpr std::uint32_t SetCursor = 0x0020;  // the pointer moved over the window: choose a cursor
constexpr std::uint32_t KeyDown = 0x0100;    // wparam: key code (vk::), lparam bit 30: repeat
constexpr std::uint32_t KeyUp = 0x0101;
constexpr std::uint32_t MouseMove = 0x0200;  // wparam: button/modifier state (mk::), lparam: x | y << 16
constexpr std::uint32_t LButtonDown = 0x0201;
constexpr std::uint32_t LButtonUp = 0x0202;
constexpr std::uint32_t RButtonDown = 0x0204;
constexpr std::uint32_t RButtonUp = 0x0205;
constexpr std::uint32_t MButtonDown = 0x0207;
constexpr std::uint32_t MButtonUp = 0x0208;
// wparam: mk:: state in the low 16 bits, the signed wheel distance (120 per
// notch, positive away from the user) in the high 16 bits.
constexpr std::uint32_t MouseWheel = 0x020A;
}  // namespace msg

// Button and modifier state bits of mouse messages.
namespace mk {
constexpr std::uint32_t LButton = 0x01, RButton = 0x02, Shift = 0x04, Control = 0x08, MButton = 0x10;
}

constexpr int kWheelDelta = 120;

// Key codes: letters and digits are their upper-case ASCII codes.
namespace vk {
constexpr std::uint32_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
                        Menu = 0x12, Pause = 0x13, Escape = 0x1B, Space = 0x20, Prior = 0x21,
                        Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27,
                        Down = 0x28, Insert = 0x2D, Delete = 0x2E, F1 = 0x70, F2 = 0x71, F3 = 0x72,
                        F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77, F9 = 0x78,
                        F10 = 0x79, F11 = 0x7A, F12 = 0x7B;
}

// Packs a wheel message's wparam.
constexpr std::uintptr_t wheelParam(int distance, std::uint32_t state) {
    return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(distance))) << 16) |
           (state & 0xFFFF);
}

}  // namespace kelmar::platform
