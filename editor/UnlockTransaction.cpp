/*
 * Grants one transition, or all of them when the switch is set, and passes the one asked for to
 * `OnClickToTransaction` together with its card. The card is found by the entry's index, so
 * `themeContainers` must follow the order of `lstOfTranscation`.
 */
#include "editor/UnlockTransaction.h"

#include "editor/ItemCard.h"
#include "editor/TransactionManager.h"
#include "shell/LoggerHelper.h"
#include "shell/PlayerPrefsHelper.h"

namespace quib {

engine::Ref<UnlockTransaction> UnlockTransaction::instance;

void UnlockTransaction::UnlockTransactionFromAndroid(int id) {
  PrintLog(" Unlocking Theme !!! : " + std::to_string(id));
  UnlockAllTransaction(id);
}

void UnlockTransaction::UnlockAllTransaction(int number) {
  auto& manager = *TransactionManager::instance;
  auto& prefs = *PlayerPrefsHelper::instance;
  auto& list = manager.lstOfTranscation;
  // The id is recorded before the list is searched. If no entry carries it, the record stays but
  // no card changes and nothing is applied.
  if (!shouldUnlockAllTranscation) {
    prefs.UnlockTransaction(number);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].id == number) {
        auto& card = *manager.themeContainers.at(i);
        card::ShowUnlocked(card);
        manager.OnClickToTransaction(list[i].Object(), card);
      }
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    prefs.UnlockTransaction(list[i].id);
    card::ShowUnlocked(*manager.themeContainers.at(i));
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == number) {
      manager.OnClickToTransaction(list[i].Object(), *manager.themeContainers.at(i));
      return;
    }
}

// Entries unlocked by default pass without asking the preferences, and an empty list gives true.
bool UnlockTransaction::IsUnlockedAllTransition() const {
  for (auto& entry : TransactionManager::instance->lstOfTranscation)
    if (!entry.IsUnlockedDefault && !PlayerPrefsHelper::instance->CheckIsTransitionUnlock(entry.id)) return false;
  return true;
}

}  // namespace quib
