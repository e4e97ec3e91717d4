#include "ads/ADManager.h"

#include "engine/core/Registry.h"
#include "engine/core/SurvivingInstance.h"

namespace quib {

engine::Ref<ADManager> ADManager::Instance;

void ADManager::Awake() {
  if (engine::ClaimSurvivingInstance(this, Instance)) AdNetwork::Register(this);
}

std::string ADManager::AdTypeName() const { return ADTypeName(aDType); }

const char* ADTypeName(ADType t) { return t == ADType::Facebook ? "Facebook" : "Google"; }

void RegisterAdsTypes() { engine::TypeRegistry::RegisterComponent<ADManager>(); }

}  // namespace quib
