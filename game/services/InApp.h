#pragma once
#include "engine/World.h"

namespace Talgrove {

// Marks the shop's in-app purchase area; it has no behaviour of its own.
class InApp : public engine::Behaviour {};

}  // namespace Talgrove
