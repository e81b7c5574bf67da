// SDL keys and buttons to virtual-key codes and mouse buttons.
#include "sdl/sdl_input.h"

#include "program_common/virtual_keys.h"

namespace world3d {

std::optional<uint16_t> VirtualKeyOf(SDL_Keycode AKey) {
  switch (AKey) {
    case SDLK_ESCAPE:
      return VkEscape;
    case SDLK_LEFT:
      return VkLeft;
    case SDLK_UP:
      return VkUp;
    case SDLK_RIGHT:
      return VkRight;
    case SDLK_DOWN:
      return VkDown;
    default:
      break;
  }
  // SDL's keycodes for these keys are their lower-case characters.
  if (AKey >= SDLK_0 && AKey <= SDLK_9) return uint16_t('0' + (AKey - SDLK_0));
  if (AKey >= SDLK_a && AKey <= SDLK_z) return uint16_t('A' + (AKey - SDLK_a));
  return std::nullopt;
}

MouseButton MouseButtonOf(Uint8 AButton) {
  if (AButton == SDL_BUTTON_LEFT) return MouseButton::Left;
  return AButton == SDL_BUTTON_MIDDLE ? MouseButton::Middle : MouseButton::Right;
}

}  // namespace world3d
