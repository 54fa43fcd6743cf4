/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and turns SDL's events into the
 * desktop-style messages of Messages.h. The video subsystem is started lazily, once, by the first
 * call that needs it, and the display query functions share that start and its cached result.
 * pumpMessages drains SDL's queue and passes each translated event through sendMessage, which
 * offers it to the installed handler and falls back to defaultProcessing when the handler returns
 * 0. The closed_ flag set by that default handling also stops swapBuffers, and buttonState_
 * carries the mouse buttons from one event to the next.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kelmar::platform {

// Holds the SDL handles; the destructor deletes the context before destroying the window.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {

// Wayland's client library prints its own complaint when it finds no
// server ("XDG_RUNTIME_DIR is invalid...") while SDL merely probes for one;
// our line says what matters. Its messages after start-up still show.
bool probingVideo = false;

// Messages are dropped only while probingVideo is set, during SDL's video start-up.
void printWaylandLog(const char* format, va_list args) {
    if (!probingVideo) std::vfprintf(stderr, format, args);
}

void quietWaylandProbe() {
    using SetHandler = void (*)(void (*)(const char*, va_list));
    void* wayland = dlopen("libwayland-client.so.0", RTLD_LAZY);
    if (!wayland) return;  // not installed: SDL will not probe it either
    // If the symbol is missing the handler is simply not installed and Wayland prints as before.
    if (auto set = reinterpret_cast<SetHandler>(dlsym(wayland, "wl_log_set_handler_client"))) set(printWaylandLog);
}

// SDL falls back to its off-screen driver when no display answers: the show
// would then play unseen to its end. Only a user who asks for that driver
// (tests, capture) gets it.
bool fellBackToNoDisplay() {
    // A non-empty SDL_VIDEODRIVER means the user picked the driver, so an off-screen one is then
    // never treated as a fallback.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    const char* name = SDL_GetCurrentVideoDriver();
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool startVideo() {
    // The function-local static runs the lambda once, and a failure is cached as well, so later
    // calls never retry.
    static const bool started = [] {
        quietWaylandProbe();
        probingVideo = true;
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        probingVideo = false;
        if (!ok) {
            std::fprintf(stderr, "video: cannot start the video system: %s\n", SDL_GetError());
            return false;
        }
        if (fellBackToNoDisplay()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::fputs("video: no display to open a window on (no X11 or Wayland server answered)\n", stderr);
            return false;
        }
        return true;
    }();
    return started;
}

std::uint32_t keyCode(SDL_Keycode key) {
    // Example: SDLK_c gives 'A' + 2 = 0x43; SDL's digit keys already equal their ASCII codes, and
    // F5 maps to vk::F1 + 4 = 0x74.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + static_cast<std::uint32_t>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::Return;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT: case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    default:
        // Every other key still arrives, with a code outside the named ones.
        return 0xFF;
    }
}

// Only Shift and Control are reported here; button bits come from buttonState_.
std::uint32_t modifierState() {
    std::uint32_t state = 0;
    const SDL_Keymod mods = SDL_GetModState();
    if (mods & KMOD_SHIFT) state |= mk::Shift;
    if (mods & KMOD_CTRL) state |= mk::Control;
    return state;
}

// x fills the low 16 bits and y the high 16, each masked, so x 10, y 20 gives 0x0014000A and a
// negative x of -1 becomes 0xFFFF.
std::intptr_t pointParam(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

}  // namespace

bool videoAvailable() { return startVideo(); }

std::string videoDriver() {
    const char* name = startVideo() ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

int displayCount() { return startVideo() ? SDL_GetNumVideoDisplays() : 0; }

std::string displayName(int display) {
    if (!startVideo()) return {};
    const char* name = SDL_GetDisplayName(display);
    return name ? name : "";
}

bool desktopMode(int display, VideoMode& out) {
    SDL_DisplayMode mode;
    if (!startVideo() || SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    out = {mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))};
    return true;
}

std::vector<VideoMode> displayModes(int display) {
    std::vector<VideoMode> modes;
    if (!startVideo()) return modes;
    // A negative count (an unknown display) skips the loop and returns an empty list; modes SDL
    // cannot read are left out.
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
            modes.push_back({mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
    return modes;
}

namespace {

// Sanitizer builds only: Mesa's driver keeps memory in its globals for the
// life of the process but is unloaded before the leak check, which then
// cannot name it. Keeping the module loaded keeps that memory reachable.
void keepGlDriverForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool kept = [] {
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/",
                                   "/usr/lib64/dri/", "/usr/lib/dri/"})
            for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
                dlopen((std::string(folder) + driver).c_str(), RTLD_LAZY | RTLD_NODELETE);
        return true;
    }();
    static_cast<void>(kept);
#endif
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowParams& params) {
    keepGlDriverForLeakCheck();
    if (!startVideo()) return nullptr;
    // Set before any context is created in this call, so the GL driver can read it when the
    // context is made.
    if (params.softwareRendering) setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);

    SDL_Rect bounds{0, 0, params.clientWidth, params.clientHeight};
    if (SDL_GetDisplayBounds(params.display, &bounds) != 0) {
        std::fprintf(stderr, "window: display %d is not available: %s\n", params.display, SDL_GetError());
        return nullptr;
    }
    // The client area, not the outer frame, is centred.
    const int x = bounds.x + ((bounds.w - params.clientWidth) >> 1);
    const int y = bounds.y + ((bounds.h - params.clientHeight) >> 1);

    // GL attributes must be set before SDL_CreateWindow and SDL_GL_CreateContext, which read them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn off screen; the window only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (params.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // On the early returns below the unique_ptr destroys the partly built window, and the
    // destructor skips null handles.
    std::unique_ptr<Window> window(new Window());
    window->impl_ = std::make_unique<Impl>();
    window->fullscreen_ = params.fullscreen;
    window->display_ = params.display;
    window->impl_->window =
        SDL_CreateWindow(params.title.c_str(), params.fullscreen ? bounds.x : x, params.fullscreen ? bounds.y : y,
                         params.fullscreen ? bounds.w : params.clientWidth,
                         params.fullscreen ? bounds.h : params.clientHeight, flags);
    if (!window->impl_->window) {
        std::fprintf(stderr, "window: cannot create the window: %s\n", SDL_GetError());
        return nullptr;
    }
    window->impl_->context = SDL_GL_CreateContext(window->impl_->window);
    if (!window->impl_->context) {
        std::fprintf(stderr, "window: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return nullptr;
    }
    // The context is made current here so GL calls can follow create directly; makeCurrent
    // restores it later.
    SDL_GL_MakeCurrent(window->impl_->window, window->impl_->context);
    // Full-screen presentation is immediate; a window waits for nothing either.
    SDL_GL_SetSwapInterval(0);
    return window;
}

Window::~Window() {
    if (!impl_) return;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
}

// A non-zero handler result marks the message handled and suppresses default processing; with no
// handler every message gets it.
std::intptr_t Window::sendMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    const std::intptr_t result = handler_ ? handler_(*this, message, wparam, lparam) : 0;
    if (result == 0) defaultProcessing(message);
    return result;
}

void Window::defaultProcessing(std::uint32_t message) {
    // The closed_ test makes repeated Close messages hide the window only once.
    if (message == msg::Close && !closed_) {
        // The window goes away from the screen; the device keeps its context
        // until the display is destroyed.
        closed_ = true;
        SDL_HideWindow(impl_->window);
    } else if (message == msg::SetCursor) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void Window::pumpMessages() {
    const Uint32 ownId = SDL_GetWindowID(impl_->window);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // Also sent after the window's own close request, and on an interrupt.
            if (!closed_) sendMessage(msg::Close, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == ownId && event.window.event == SDL_WINDOWEVENT_CLOSE)
                sendMessage(msg::Close, 0, 0);
            break;
        case SDL_KEYDOWN:
            // lparam carries a repeat count of 1 in its low bits, with bit 30 set for auto-repeat.
            sendMessage(msg::KeyDown, keyCode(event.key.keysym.sym), event.key.repeat ? (1 << 30) | 1 : 1);
            break;
        case SDL_KEYUP:
            sendMessage(msg::KeyUp, keyCode(event.key.keysym.sym), 1);
            break;
        case SDL_MOUSEMOTION:
            // Every motion first asks for a cursor, then reports the move.
            sendMessage(msg::SetCursor, 0, 1);
            sendMessage(msg::MouseMove, buttonState_ | modifierState(), pointParam(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            std::uint32_t bit = 0, message = 0;
            if (event.button.button == SDL_BUTTON_LEFT) {
                bit = mk::LButton;
                message = down ? msg::LButtonDown : msg::LButtonUp;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                bit = mk::RButton;
                message = down ? msg::RButtonDown : msg::RButtonUp;
            } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                bit = mk::MButton;
                message = down ? msg::MButtonDown : msg::MButtonUp;
            } else {
                // Other buttons send nothing: this break leaves the switch.
                break;
            }
            // The state is updated before sending, so a Down message already includes its own bit
            // and an Up message no longer does.
            buttonState_ = down ? (buttonState_ | bit) : (buttonState_ & ~bit);
            sendMessage(message, buttonState_ | modifierState(), pointParam(event.button.x, event.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            // Negating flipped events keeps positive meaning away from the user; two notches give
            // 240, and horizontal-only scrolling (y = 0) sends nothing.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0)
                sendMessage(msg::MouseWheel, wheelParam(notches * kWheelDelta, buttonState_ | modifierState()), 0);
            break;
        }
        default:
            break;
        }
    }
}

// Window size is in screen coordinates and can differ from the drawable size in pixels on high-DPI
// displays.
int Window::clientWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}

int Window::clientHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

int Window::positionX() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(impl_->window, &x, &y);
    return x;
}

int Window::positionY() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(impl_->window, &x, &y);
    return y;
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void Window::swapBuffers() {
    // After Close the window is hidden, so presenting is skipped.
    if (!closed_) SDL_GL_SwapWindow(impl_->window);
}

void Window::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace kelmar::platform
