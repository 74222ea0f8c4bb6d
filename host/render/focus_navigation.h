// Which of the things drawn on a canvas the arrow keys lead to, when the canvas has the focus. Plain geometry, for any
// thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>

namespace zorv::host {

enum class ArrowKey { kLeft, kRight, kUp, kDown };

// For VK_LEFT, VK_RIGHT, VK_UP and VK_DOWN; none for any other key.
std::optional<ArrowKey> ArrowKeyOf(WPARAM virtual_key);

// The target nearest to `from` in the arrow's direction, one that lies in line with it before one that does not; none
// when nothing reaches further that way.
std::optional<std::size_t> NeighbourTowards(std::span<const RECT> targets, std::size_t from, ArrowKey arrow);

}  // namespace zorv::host
