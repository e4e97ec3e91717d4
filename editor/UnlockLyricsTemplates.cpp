#include "editor/UnlockLyricsTemplates.h"

namespace quib {

engine::Ref<UnlockLyricsTemplates> UnlockLyricsTemplates::instance;

}  // namespace quib
