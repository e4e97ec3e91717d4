#include "editor/UnlockLyricsTemplates.h"

#include "editor/CatalogueLinks.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<UnlockLyricsTemplates> UnlockLyricsTemplates::instance;

bool UnlockLyricsTemplates::IsUnlockedAllParticle() const {
  auto* strip = TemplateStrip::Current();
  if (!strip) return false;
  for (const TemplatePrefab* t : strip->BuiltInTemplates())
    if (t && !t->_UnlockDefault && !PlayerPrefsHelper::instance->CheckTemplateIsUnlock(t->UniqueID)) return false;
  return true;
}

}  // namespace quib
