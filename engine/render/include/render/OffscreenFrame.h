#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class World;
}

namespace render {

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
