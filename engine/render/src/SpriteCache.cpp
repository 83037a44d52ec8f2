/*
 * Turns a sprite id into textures ready to draw. Source finds and reads the file once and
 * remembers the outcome, RasterFor turns those bytes into a texture for a drawn height, and
 * Silhouette makes a white copy from the pixels that raster kept. They run in that order, since
 * each takes what the one before returned. The folder searched by default comes from a
 * process-wide override, then an environment variable, then a relative path.
 */
#include "SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Debug.h"
#include "engine/SpriteRegistry.h"

#include "Textures.h"

namespace render {

// ---------------------------------------------------------------- sprite folder

namespace {
// A function-local static is built on the first call, so a setter running during static
// initialisation still finds it constructed.
std::filesystem::path& DefaultDirOverride() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void SetDefaultSpriteDir(std::filesystem::path dir) {
    DefaultDirOverride() = std::move(dir);
}

std::filesystem::path DefaultSpriteDir() {
    // An empty path means no override, so setting one brings back the lookup below.
    if (!DefaultDirOverride().empty()) return DefaultDirOverride();
    if (const char* content = std::getenv("TALGROVE_CONTENT"); content && *content)
        return std::filesystem::path(content) / "sprites";
    return std::filesystem::path("content") / "sprites";
}

namespace detail {
namespace {

// Raster height buckets: steps of a half octave, so a texture is at most
// ~1.4 times the size it is drawn at.
int BucketHeight(float pixels) {
    // Clamping first keeps zero and negative heights away from log2.
    float clamped = std::clamp(pixels, 8.f, 2048.f);
    // Rounds up to the next half power of two: 100 has log2 6.64, doubled 13.29, raised to 14,
    // halved to 7, giving 128; 90 gives 6.5, which is 91.
    float step = std::ceil(std::log2(clamped) * 2) / 2;
    return static_cast<int>(std::lround(std::exp2(step)));
}

// A file that cannot be opened gives an empty string, which Source treats as missing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The options and stats are held by reference, so both must outlive the cache.
SpriteCache::SpriteCache(SDL_Renderer* target, const RendererOptions& rendererOptions,
                         RenderStats& renderStats)
    : sdl(target), options(rendererOptions), stats(renderStats) {}

// Must run while the renderer still exists, because SDL frees a renderer's textures along with it.
SpriteCache::~SpriteCache() {
    for (auto& [id, source] : sprites)
        for (auto& [bucket, raster] : source.rasters) FreeRaster(raster);
    if (placeholder) SDL_DestroyTexture(placeholder);
}

void SpriteCache::FreeRaster(Raster& raster) {
    if (raster.texture) SDL_DestroyTexture(raster.texture);
    if (raster.silhouette) SDL_DestroyTexture(raster.silhouette);
    if (raster.pixels) SDL_FreeSurface(raster.pixels);
    // Clearing the pointers makes a second call on the same raster harmless.
    raster = {};
}

SpriteCache::SpriteSource& SpriteCache::Source(const std::string& id) {
    auto it = sprites.find(id);
    if (it != sprites.end()) return it->second;
    // The entry goes in before the file is looked for, so a missing sprite is remembered too and
    // the disk is not searched again. References to map elements survive a rehash, so the returned
    // one outlasts later insertions.
    SpriteSource& source = sprites[id];
    auto svg = options.spriteDir / (id + ".svg");
    auto png = options.spriteDir / (id + ".png");
    // An SVG wins when both files exist.
    if (std::filesystem::exists(svg)) {
        source.bytes = ReadFile(svg);
    } else if (std::filesystem::exists(png)) {
        source.bytes = ReadFile(png);
        source.svg = false;
    }
    source.missing = source.bytes.empty();
    auto& registry = engine::SpriteRegistry::Instance();
    if (!source.missing && registry.Has(id)) {
        source.nativeSize = registry.NativeSize(id);
    } else if (!source.missing) {
        // Native size from the file itself, so an unregistered sprite keeps its shape.
        SDL_Surface* probe = IMG_Load_RW(
            SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size())), 1);
        if (probe) {
            source.nativeSize = {probe->w, probe->h};
            SDL_FreeSurface(probe);
        } else {
            source.missing = true;
        }
    }
    if (source.missing) {
        source.bytes.clear();
        source.nativeSize = engine::SpriteRegistry::Instance().NativeSize(id);
        if (loggedMissing.insert(id).second)
            engine::Debug::LogWarning("Missing sprite: " + id + " (looked in " +
                                      options.spriteDir.string() + ")");
    }
    return source;
}

SDL_Texture* SpriteCache::Placeholder() {
    if (placeholder) return placeholder;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    Uint32 dark = SDL_MapRGBA(surface->format, 32, 0, 32, 255);
    for (int y = 0; y < 16; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < 16; ++x) row[x] = ((x / 4 + y / 4) % 2 == 0) ? magenta : dark;
    }
    placeholder = MakeTexture(sdl, surface, stats);
    // Has to follow MakeTexture, which sets linear scaling.
    if (placeholder) SDL_SetTextureScaleMode(placeholder, SDL_ScaleModeNearest);  // crisp cells
    SDL_FreeSurface(surface);
    return placeholder;
}

SpriteCache::Raster* SpriteCache::RasterFor(SpriteSource& source, float drawnHeight) {
    if (source.missing) return nullptr;
    // Key 0 cannot meet an SVG bucket, as those start at 8.
    int bucket = source.svg ? BucketHeight(drawnHeight) : 0;  // bitmaps have one size
    auto it = source.rasters.find(bucket);
    // An entry without a texture is an earlier failure: it returns null without decoding again.
    if (it != source.rasters.end()) return it->second.texture ? &it->second : nullptr;
    Raster& raster = source.rasters[bucket];
    SDL_RWops* rw = SDL_RWFromConstMem(source.bytes.data(), static_cast<int>(source.bytes.size()));
    SDL_Surface* surface = nullptr;
    if (source.svg) {
        int height = bucket;
        int width = std::max(1, static_cast<int>(std::lround(bucket * source.nativeSize.x /
                                                             std::max(1.f, source.nativeSize.y))));
        // A wide sprite drawn tall would need a texture no renderer takes:
        // cap the long side, the stretch hides the difference.
        constexpr int kMaxSide = 2048;
        // A 400 by 100 sprite in bucket 1024 asks for 4096 by 1024 and gets 2048 by 512, keeping
        // its proportions.
        if (width > kMaxSide) {
            height = std::max(1, static_cast<int>(std::lround(1.0 * height * kMaxSide / width)));
            width = kMaxSide;
        }
        surface = IMG_LoadSizedSVG_RW(rw, width, height);
        // The sized SVG loader leaves the stream open, while IMG_Load_RW closes it when passed 1.
        SDL_RWclose(rw);
    } else {
        surface = IMG_Load_RW(rw, 1);
    }
    if (!surface) return nullptr;
    // RGBA32 fixes the byte order that Silhouette relies on.
    raster.pixels = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    raster.texture = MakeTexture(sdl, raster.pixels ? raster.pixels : surface, stats);
    SDL_FreeSurface(surface);
    ++stats.spriteTextures;
    return raster.texture ? &raster : nullptr;
}

SDL_Texture* SpriteCache::Silhouette(Raster& raster) {
    // Without kept pixels there is nothing to build from, so the result stays null.
    if (raster.silhouette || !raster.pixels) return raster.silhouette;
    SDL_Surface* white = SDL_DuplicateSurface(raster.pixels);
    if (!white) return nullptr;
    SDL_LockSurface(white);
    for (int y = 0; y < white->h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(white->pixels) + y * white->pitch;
        // Bytes 0 to 2 of each pixel are red, green and blue; byte 3, the alpha, is left alone and
        // carries the shape.
        for (int x = 0; x < white->w; ++x) row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
    }
    SDL_UnlockSurface(white);
    raster.silhouette = MakeTexture(sdl, white, stats);
    SDL_FreeSurface(white);
    SDL_FreeSurface(raster.pixels);
    raster.pixels = nullptr;
    ++stats.spriteTextures;
    return raster.silhouette;
}

}  // namespace detail
}  // namespace render
