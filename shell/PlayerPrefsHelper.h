#pragma once
// Every preference key the system reads or writes, behind one stateless
// component. Unlock keys are the id's decimal text after a prefix ("THM12",
// "TRN12", "DWLD12"); a template's key is the bare number.

#include <string>

#include "engine/core/Component.h"

namespace quib {

class PlayerPrefsHelper : public engine::Component {
  QUIB_COMPONENT(PlayerPrefsHelper)

 public:
  static engine::Ref<PlayerPrefsHelper> instance;

  void Awake() override { instance = engine::Ref<PlayerPrefsHelper>(this); }
  bool WantsUpdate() const override { return false; }

  // True, or false when the store reported an error.
  bool UnLockTemplate(int num);
  bool CheckTemplateIsUnlock(int num);
  bool DoDownloadMark(int num);
  bool CheckIsDownloaded(int num);
  void UnlockTheme(int num);
  bool IsThemeUnlocked(int num);
  bool CheckIsThemeUnlock(int num);
  void UnlockTransaction(int num);
  bool IsTransactionUnlocked(int num);
  bool CheckIsTransitionUnlock(int num);
  void StoreScreenSize();
  int IsStoredResolution();
  int GetWidth();
  int GetHeight();
  void StoreObjectPosition(float left, float right);
  int isStoredObjectPosition();
  float GetLeftPosition();
  float GetRightPosition();
};

}  // namespace quib
