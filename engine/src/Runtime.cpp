/*
 * Gives static access to the current World: the time, input, application and screen calls read or
 * set what World::Current() holds at that moment and keep no state of their own. The rest turns
 * key names into Key values and draws random numbers. Integer and float ranges are built on
 * UniformInt, which gets unbiased offsets from Below, while UniformReal combines two raw draws.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

float Time::deltaTime() {
    return World::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Current().time().unscaledDeltaTime;
}
float Time::timeScale() {
    return World::Current().time().timeScale;
}
void Time::setTimeScale(float scale) {
    // A negative scale is stored as 0, so time can be halted but not reversed by this call.
    World::Current().time().timeScale = std::max(0.f, scale);
}
double Time::time() {
    return World::Current().time().time;
}
double Time::unscaledTime() {
    return World::Current().time().unscaledTime;
}
std::uint64_t Time::frameCount() {
    return World::Current().time().frameCount;
}

bool Input::GetKeyDown(Key key) {
    return World::Current().KeyDownThisFrame(key);
}
bool Input::anyKeyDown() {
    // Value 0 is never asked about, and Count marks the end rather than a key.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (World::Current().KeyDownThisFrame(static_cast<Key>(k))) return true;
    return false;
}
const std::vector<glm::vec2>& Input::taps() {
    return World::Current().tapsThisFrame();
}

// Relies on the order of the Key values: A to Z and Alpha0 to Alpha9 must each be consecutive, and
// those from Space on must follow the table. "7" becomes Alpha0 + 7 and "left" becomes Space + 5.
// An empty or unknown name gives None.
Key KeyFromName(std::string_view name) {
    static constexpr std::string_view named[] = {"Space", "Return", "Escape", "Backspace", "Tab",
                                                 "Left",  "Right",  "Up",     "Down"};
    if (name.size() == 1) {
        // The cast matters because toupper is undefined for a negative char.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9')
            return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
        return Key::None;
    }
    for (std::size_t i = 0; i < std::size(named); ++i) {
        const auto& candidate = named[i];
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<Key>(static_cast<int>(Key::Space) + static_cast<int>(i));
    }
    return Key::None;
}

namespace {

// The offset into a span of `size` values (1 .. 2^32 - 1), by multiplying
// and rejecting the few draws that would favour low offsets (Lemire).
std::uint32_t Below(std::mt19937& engine, std::uint32_t size) {
    std::uint64_t product = std::uint64_t{engine()} * size;
    auto low = static_cast<std::uint32_t>(product);
    if (low < size) {
        // This is 2^32 mod size, 4 for a size of 6. It is less than size, so the division is
        // needed only once low has fallen below size.
        const std::uint32_t threshold = (0u - size) % size;
        while (low < threshold) {
            product = std::uint64_t{engine()} * size;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

}  // namespace

std::uint32_t UniformInt(std::mt19937& engine, std::uint32_t minInclusive,
                         std::uint32_t maxInclusive) {
    const std::uint32_t span = maxInclusive - minInclusive;
    // A full span would make span + 1 wrap to 0, so the raw draw is the offset. Otherwise 3 to 8
    // has span 5 and asks Below for one of 6 values.
    if (span == UINT32_MAX) return minInclusive + static_cast<std::uint32_t>(engine());
    return minInclusive + Below(engine, span + 1);
}

int UniformInt(std::mt19937& engine, int minInclusive, int maxInclusive) {
    // Unsigned subtraction avoids signed overflow for wide ranges. From -3 to 4 the span is 7, and
    // adding offset 7 to the unsigned form of -3 wraps round to 4.
    const auto offset = UniformInt(
        engine, 0u,
        static_cast<std::uint32_t>(maxInclusive) - static_cast<std::uint32_t>(minInclusive));
    return static_cast<int>(static_cast<std::uint32_t>(minInclusive) + offset);
}

double UniformReal(std::mt19937& engine, double min, double max) {
    // 64 bits from two draws, scaled into [0, 1).
    const double low = static_cast<double>(engine());
    const double high = static_cast<double>(engine());
    double unit = (low + high * 4294967296.0) / 18446744073709551616.0;
    // The largest draws round up to 2^64 as a double, which would make unit exactly 1.
    if (unit >= 1) unit = std::nextafter(1.0, 0.0);
    return unit * (max - min) + min;
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
    // An empty range returns its lower bound without a draw, so the sequence does not advance.
    // Past this check, maxExclusive - 1 cannot overflow.
    if (maxExclusive <= minInclusive) return minInclusive;
    return UniformInt(engine_, minInclusive, maxExclusive - 1);
}
float RandomSource::Range(float min, float max) {
    if (max <= min) return min;
    return min + (max - min) * Value();
}
// A float holds whole numbers up to 2^24 exactly, so no two counts merge. Both 0 and 1 can come
// up.
float RandomSource::Value() {
    // Closed [0, 1]: 2^24 + 1 evenly spaced values.
    return static_cast<float>(UniformInt(engine_, 0u, 1u << 24)) / static_cast<float>(1u << 24);
}
glm::vec2 RandomSource::InsideUnitCircle() {
    // Points in the square are redrawn until one falls in the circle: (0.9, 0.9) has squared
    // length 1.62 and is rejected. The number of draws therefore varies from call to call.
    for (;;) {
        glm::vec2 point(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(point, point) <= 1.f) return point;
    }
}

void Random::InitState(std::uint32_t seed) {
    // Random's other calls draw from this same source, so seeding affects all of them.
    World::Current().random().Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return World::Current().random().Range(minInclusive, maxExclusive);
}
float Random::Range(float min, float max) {
    return World::Current().random().Range(min, max);
}
float Random::Value() {
    return World::Current().random().Value();
}
glm::vec2 Random::InsideUnitCircle() {
    return World::Current().random().InsideUnitCircle();
}

const std::string& Application::version() {
    return World::Current().application().version;
}
int Application::targetFrameRate() {
    return World::Current().application().targetFrameRate;
}
void Application::setTargetFrameRate(int framesPerSecond) {
    World::Current().application().targetFrameRate = framesPerSecond;
}
void Application::Quit() {
    // Only raises a flag; the code after the call still runs.
    World::Current().application().quitRequested = true;
}
bool Application::isFocused() {
    return World::Current().application().focused;
}
bool Application::lostFocusThisFrame() {
    return World::Current().application().lostFocusThisFrame;
}

int Screen::width() {
    return World::Current().application().screenWidth;
}
int Screen::height() {
    return World::Current().application().screenHeight;
}
ScreenRect Screen::safeArea() {
    return World::Current().application().safeArea;
}
int Screen::sleepTimeout() {
    return World::Current().application().sleepTimeout;
}
void Screen::setSleepTimeout(int timeout) {
    World::Current().application().sleepTimeout = timeout;
}

}  // namespace engine
