#pragma once
#include <SDL.h>

#include "render/Renderer.h"

namespace render::detail {

// Every texture the caches make: blended, smoothly scaled and counted.
inline SDL_Texture* MakeTexture(SDL_Renderer* sdl, SDL_Surface* surface, RenderStats& stats) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++stats.texturesCreated;
    ++stats.texturesCreatedLastFrame;
    return texture;
}

}  // namespace render::detail
