/*
 * Defines an empty base type and includes nothing from other folders.
 */
#pragma once
struct Low {};
