// Translation of SDL's keys and mouse buttons into what the demo expects:
// virtual-key codes and the three buttons.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "demo/demo.h"

namespace world3d {

// The virtual-key code of an SDL key: Esc, the arrows, the digits of the
// main row and the letters (either case gives the upper-case code). Other
// keys give nothing, as the demo would ignore them.
std::optional<uint16_t> VirtualKeyOf(SDL_Keycode AKey);

// Left is left; right, middle and any extra button count as "other".
MouseButton MouseButtonOf(Uint8 AButton);

}  // namespace world3d
