/*
 * Derives High from Low, so the higher folder includes the lower.
 */
#pragma once
#include "game/low/Low.h"
struct High : Low {};
