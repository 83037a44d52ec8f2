#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <SDL.h>
#include <glm/glm.hpp>

#include "render/Renderer.h"

namespace render::detail {

// The sprites drawn so far, by id: each file read once, rasterised once per
// drawn-height bucket (an SVG; a bitmap has one size), its white silhouette
// made on its first flash. The textures belong to the target renderer.
class SpriteCache {
public:
    struct Raster {
        SDL_Texture* texture = nullptr;
        SDL_Texture* silhouette = nullptr;  // white with the sprite's alpha, made on first flash
        SDL_Surface* pixels = nullptr;      // kept until the silhouette exists
    };
    struct SpriteSource {
        bool missing = false;
        bool svg = true;
        std::string bytes;
        glm::vec2 nativeSize{100, 100};
        std::map<int, Raster> rasters;  // by bucket height
    };

    SpriteCache(SDL_Renderer* target, const RendererOptions& rendererOptions,
                RenderStats& renderStats);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Read on first use; a missing sprite keeps its registered size and is
    // logged once.
    SpriteSource& Source(const std::string& id);
    // Drawn in place of a missing sprite.
    SDL_Texture* Placeholder();
    // The raster of a sprite for a drawn height; null for a missing sprite.
    Raster* RasterFor(SpriteSource& source, float drawnHeight);
    SDL_Texture* Silhouette(Raster& raster);

private:
    static void FreeRaster(Raster& raster);

    SDL_Renderer* sdl;
    const RendererOptions& options;
    RenderStats& stats;
    std::unordered_map<std::string, SpriteSource> sprites;
    SDL_Texture* placeholder = nullptr;
    std::set<std::string, std::less<>> loggedMissing;
};

}  // namespace render::detail
