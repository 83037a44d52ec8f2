/*
 * Draws a world into a memory surface and reads it back as single pixels or a PNG. Create stacks a
 * surface, a software SDL renderer over it and a Renderer on top; it runs in the constructor when
 * both sizes are given, else in the first Draw. A failure there stays in error_, and later draws
 * do nothing.
 */
#include "render/OffscreenFrame.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <system_error>

#include "engine/World.h"

namespace render {

// ---------------------------------------------------------------- offscreen

OffscreenFrame::OffscreenFrame(int width, int height, RendererOptions options)
    : options_(std::move(options)), requestedWidth_(width), requestedHeight_(height) {
    // Size (540, 0) waits for Draw, which keeps the 540 and takes the height from the world's
    // screenHeight.
    if (width > 0 && height > 0) Create(width, height);
}

OffscreenFrame::~OffscreenFrame() {
    renderer_.reset();  // its textures belong to the target
    if (target_) SDL_DestroyRenderer(target_);
    // Last, since target_ draws into this surface's memory.
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenFrame::Create(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make a surface: ") + SDL_GetError();
        return;
    }
    target_ = SDL_CreateSoftwareRenderer(surface_);
    if (!target_) {
        error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    renderer_ = std::make_unique<Renderer>(target_, options_);
}

void OffscreenFrame::Draw(const engine::World& world) {
    // The error check keeps a failed Create from being tried again on each draw.
    if (!surface_ && error_.empty())
        Create(requestedWidth_ > 0 ? requestedWidth_ : world.application().screenWidth,
               requestedHeight_ > 0 ? requestedHeight_ : world.application().screenHeight);
    if (!renderer_) return;
    renderer_->Draw(world);
    // SDL batches draw commands; without the flush, At and SavePng could read the surface before
    // they ran.
    SDL_RenderFlush(target_);
}

int OffscreenFrame::width() const {
    return surface_ ? surface_->w : 0;
}
int OffscreenFrame::height() const {
    return surface_ ? surface_->h : 0;
}

Pixel OffscreenFrame::At(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    // The pitch counts bytes and may include padding, so the row is found before the cast to
    // 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Pixel pixel;
    SDL_GetRGBA(value, surface_->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
    return pixel;
}

Pixel OffscreenFrame::AtLogical(glm::vec2 logical) const {
    if (!renderer_) return {};
    glm::vec2 out = renderer_->letterbox().ToOutput(logical);
    // Floor, not a bare cast: -0.5 becomes -1, which At rejects, where truncation would give 0 and
    // read an edge pixel.
    return At(static_cast<int>(std::floor(out.x)), static_cast<int>(std::floor(out.y)));
}

bool OffscreenFrame::SavePng(const std::filesystem::path& path, std::string* error) const {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (!surface_) return fail(error_.empty() ? "nothing drawn yet" : error_);
    if (path.has_parent_path()) {
        // A folder that cannot be made shows up as the write failure below.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    if (IMG_SavePNG(surface_, path.string().c_str()) != 0)
        return fail("cannot write " + path.string() + ": " + IMG_GetError());
    return true;
}

bool SavePng(const engine::World& world, const std::filesystem::path& path, std::string* error,
             int width, int height, const RendererOptions& options) {
    OffscreenFrame frame(width, height, options);
    frame.Draw(world);
    if (!frame.ok()) {
        if (error) *error = frame.error();
        return false;
    }
    return frame.SavePng(path, error);
}

}  // namespace render
