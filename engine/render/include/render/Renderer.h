#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

struct SDL_Renderer;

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

}  // namespace render
