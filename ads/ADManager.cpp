#include "ads/ADManager.h"

#include "engine/core/Registry.h"
#include "shell/Singleton.h"

namespace quib {

engine::Ref<ADManager> ADManager::Instance;

void ADManager::Awake() { ClaimSurvivingInstance(this, Instance); }

const char* ADTypeName(ADType t) { return t == ADType::Facebook ? "Facebook" : "Google"; }

void RegisterAdsTypes() { engine::TypeRegistry::RegisterComponent<ADManager>(); }

}  // namespace quib
