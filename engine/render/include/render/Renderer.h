#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class World;
}

namespace render {

// Where the logical screen lands in an output: scaled uniformly to fit,
// centred, with bars on the two free sides.
struct Letterbox {
    float scale = 1;
    float offsetX = 0, offsetY = 0;  // output pixels of the logical top-left corner
    int logicalWidth = 1080, logicalHeight = 1920;

    static Letterbox Fit(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight);
    // Logical point (origin bottom left, y up) to output pixels (origin top left, y down).
    glm::vec2 ToOutput(glm::vec2 logical) const;
    // Output pixel to logical point; none inside the bars.
    std::optional<glm::vec2> ToLogical(glm::vec2 output) const;
};

// Sprite folder used when options name none: the one set here, else
// $TALGROVE_CONTENT/sprites, else ./content/sprites.
void SetDefaultSpriteDir(std::filesystem::path dir);
std::filesystem::path DefaultSpriteDir();

struct RendererOptions {
    std::filesystem::path spriteDir;  // "<id>.svg" (or .png) per sprite; empty: DefaultSpriteDir()
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // A rendered text not drawn for this many frames is evicted.
    int textIdleFrames = 120;
};

struct RenderStats {
    std::uint64_t frames = 0;
    std::uint64_t texturesCreated = 0;           // over the renderer's life
    std::uint64_t texturesCreatedLastFrame = 0;  // zero on an idle frame
    std::size_t spriteTextures = 0;              // cached now, placeholder included
    std::size_t textTextures = 0;                // cached now
    std::size_t spritesDrawn = 0;                // world sprites of the last frame
    std::size_t graphicsDrawn = 0;               // UI graphics of the last frame
};

// Draws frames of a World into an SDL renderer. It only reads the scene.
//
// World sprites go first, through the first enabled Camera, sorted by
// sortingOrder then creation; material properties read: "_FlashAmount"
// (overlay strength, 0..1) in "_FlashColor" (default white), "_Fill"
// (fraction of the width shown from the sprite's left). Then the UI,
// canvases bottom to top. Radial fills start at the top and run clockwise.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* target, RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target and draws one frame; the caller presents it.
    void Draw(const engine::World& world);
    // Draws the frame, with `overlay` as a line of text in the top left
    // corner, unless it would put the same pixels on the target as the last
    // frame this drew; returns whether it drew (and the caller presents).
    // Finding out walks the scene as a draw does but draws nothing.
    bool DrawIfChanged(const engine::World& world, const std::string& overlay = {});
    // The next DrawIfChanged draws: the target's pixels were lost (exposed).
    void Invalidate();

    const RenderStats& stats() const;
    const Letterbox& letterbox() const;  // of the last frame
    const std::filesystem::path& spriteDir() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A frame drawn into memory with SDL's software renderer: needs no window
// and no display.
class OffscreenFrame {
public:
    // Width or height 0: the logical size of the world drawn first (1080x1920 by default).
    OffscreenFrame(int width, int height, RendererOptions options = {});
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void Draw(const engine::World& world);
    // Output pixel, origin top left.
    Pixel At(int x, int y) const;
    // The output pixel under a logical point (origin bottom left).
    Pixel AtLogical(glm::vec2 logical) const;
    bool SavePng(const std::filesystem::path& path, std::string* error = nullptr) const;

    int width() const;
    int height() const;
    Renderer* renderer() { return renderer_.get(); }

private:
    void Create(int width, int height);

    RendererOptions options_;
    int requestedWidth_, requestedHeight_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::string error_;
};

// Draws the current frame offscreen and writes it as a PNG. Size 0 uses the
// logical screen size.
bool SavePng(const engine::World& world, const std::filesystem::path& path,
             std::string* error = nullptr, int width = 0, int height = 0,
             const RendererOptions& options = {});

}  // namespace render
