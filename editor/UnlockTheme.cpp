/*
 * Grants a theme by id: the unlock is recorded, the matching card is redrawn as unlocked and the
 * theme is loaded onto that card. Entries of `lstOFThemePrefab` and cards of `totalTheme` are
 * paired by index, so both lists must keep the same order.
 */
#include "editor/UnlockTheme.h"

#include "editor/ItemCard.h"
#include "editor/ThemeManager.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<UnlockTheme> UnlockTheme::instance;

void UnlockTheme::UnlockThemeFromAndroid(int id) {
  PrintLog("Unlocking Theme !!! : " + std::to_string(id));
  UnlockAllTheme(id);
}

void UnlockTheme::UnlockAllTheme(int number) {
  auto& manager = *ThemeManager::instance;
  auto& prefs = *PlayerPrefsHelper::instance;
  auto& list = manager.lstOFThemePrefab;
  if (!shouldUnLockAllTheme) {
    prefs.UnlockTheme(number);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].id == number) {
        auto& card = *manager.totalTheme.at(i);
        card::ShowUnlocked(card);
        manager.LoadPrefabTheme(list[i].Prefab(), card);
      }
    return;
  }
  // Every theme is recorded and shown unlocked before anything is loaded. Only the entry asked for
  // is applied afterwards, so an id that is not in the list still unlocks them all.
  for (size_t i = 0; i < list.size(); ++i) {
    prefs.UnlockTheme(list[i].id);
    card::ShowUnlocked(*manager.totalTheme.at(i));
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == number) {
      manager.LoadPrefabTheme(list[i].Prefab(), *manager.totalTheme.at(i));
      return;
    }
}

bool UnlockTheme::IsUnlockedAllTheme() const {
  for (auto& entry : ThemeManager::instance->lstOFThemePrefab)
    if (!entry.IsUnlockedDefault && !PlayerPrefsHelper::instance->CheckIsThemeUnlock(entry.id)) return false;
  return true;
}

}  // namespace quib
