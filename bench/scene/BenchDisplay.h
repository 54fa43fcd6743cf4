#pragma once
// The scene benchmarks' one display, opened on first use; null (said once)
// when there is none.

namespace kelmar {

class Graphics;

Graphics* benchDisplay();

}  // namespace kelmar
