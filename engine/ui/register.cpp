/*
 * Makes the UI components known to the TypeRegistry and sets up the UI asset loaders, all through
 * one call. It keeps no state of its own.
 */
#include "engine/assets/Resources.h"
#include "engine/core/Registry.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LetterText.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Register.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEffects.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/UIEffect.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UiImage.h"

namespace engine {

// Each component is registered by its C++ type, one line apiece, so a new UI component needs its
// header included above and a line here.
void RegisterUiTypes() {
  TypeRegistry::RegisterComponent<Canvas>();
  TypeRegistry::RegisterComponent<CanvasScaler>();
  TypeRegistry::RegisterComponent<CanvasGroup>();
  // Carries the type name "Image" instead of its class name, because engine::Image is already the
  // pixel buffer.
  TypeRegistry::RegisterComponent<UiImage>();
  TypeRegistry::RegisterComponent<RawImage>();
  TypeRegistry::RegisterComponent<Text>();
  TypeRegistry::RegisterComponent<LetterText>();
  TypeRegistry::RegisterComponent<TextMesh>();
  // Outline and Shadow draw nothing themselves; Text finds them on its object and copies their
  // settings into its style.
  TypeRegistry::RegisterComponent<Outline>();
  TypeRegistry::RegisterComponent<Shadow>();
  TypeRegistry::RegisterComponent<Button>();
  TypeRegistry::RegisterComponent<Slider>();
  TypeRegistry::RegisterComponent<HorizontalLayoutGroup>();
  TypeRegistry::RegisterComponent<ScrollRect>();
  TypeRegistry::RegisterComponent<RectMask2D>();
  TypeRegistry::RegisterComponent<AspectRatioFitter>();
  // UIGradient and UIEffect likewise just describe an effect, which their Effect methods return as
  // a value.
  TypeRegistry::RegisterComponent<UIGradient>();
  TypeRegistry::RegisterComponent<UIEffect>();
  TypeRegistry::RegisterComponent<SpriteRenderer>();
  TypeRegistry::RegisterComponent<Camera>();
  RegisterUiAssetLoaders();
}

}  // namespace engine
