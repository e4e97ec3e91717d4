/*
 * Keeps unlock marks, the screen size and a pair of positions in PlayerPrefs. The unlock and
 * download setters write 1 under a key built from a prefix and the id, and the matching getters
 * read that same key. The size and position setters also write a flag of their own, which callers
 * can test before using the numbers.
 */
#include "shell/PlayerPrefsHelper.h"

#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"

namespace quib {

using engine::PlayerPrefs;

engine::Ref<PlayerPrefsHelper> PlayerPrefsHelper::instance;

namespace {
// The prefix keeps the kinds apart: id 7 is THM7 as a theme and TRN7 as a transition, so unlocking
// one leaves the other alone. Changing a prefix would orphan the marks already saved.
std::string Key(const char* prefix, int num) { return prefix + std::to_string(num); }
}  // namespace

bool PlayerPrefsHelper::UnLockTemplate(int num) {
  try {
    PlayerPrefs::SetInt(Key("", num), 1);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PlayerPrefsHelper::CheckTemplateIsUnlock(int num) { return PlayerPrefs::GetInt(Key("", num)) != 0; }

bool PlayerPrefsHelper::DoDownloadMark(int num) {
  try {
    PlayerPrefs::SetInt(Key("DWLD", num), 1);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PlayerPrefsHelper::CheckIsDownloaded(int num) { return PlayerPrefs::GetInt(Key("DWLD", num)) != 0; }
void PlayerPrefsHelper::UnlockTheme(int num) { PlayerPrefs::SetInt(Key("THM", num), 1); }
// Accepts exactly 1, while CheckIsThemeUnlock accepts any non-zero value; they agree on what
// UnlockTheme writes.
bool PlayerPrefsHelper::IsThemeUnlocked(int num) { return PlayerPrefs::GetInt(Key("THM", num)) == 1; }
bool PlayerPrefsHelper::CheckIsThemeUnlock(int num) { return PlayerPrefs::GetInt(Key("THM", num)) != 0; }
void PlayerPrefsHelper::UnlockTransaction(int num) { PlayerPrefs::SetInt(Key("TRN", num), 1); }
bool PlayerPrefsHelper::IsTransactionUnlocked(int num) { return PlayerPrefs::GetInt(Key("TRN", num)) == 1; }
bool PlayerPrefsHelper::CheckIsTransitionUnlock(int num) { return PlayerPrefs::GetInt(Key("TRN", num)) != 0; }

void PlayerPrefsHelper::StoreScreenSize() {
  PlayerPrefs::SetInt("Width", engine::Screen::width());
  PlayerPrefs::SetInt("Height", engine::Screen::height());
  // Written last, so a failure while storing either dimension does not newly set the flag.
  PlayerPrefs::SetInt("ResolutionStored", 1);
}

int PlayerPrefsHelper::IsStoredResolution() { return PlayerPrefs::GetInt("ResolutionStored"); }
int PlayerPrefsHelper::GetWidth() { return PlayerPrefs::GetInt("Width"); }
int PlayerPrefsHelper::GetHeight() { return PlayerPrefs::GetInt("Height"); }

void PlayerPrefsHelper::StoreObjectPosition(float left, float right) {
  PlayerPrefs::SetFloat("LeftPos", left);
  PlayerPrefs::SetFloat("RightPos", right);
  PlayerPrefs::SetInt("ObjectPosition", 1);
}

int PlayerPrefsHelper::isStoredObjectPosition() { return PlayerPrefs::GetInt("ObjectPosition"); }
float PlayerPrefsHelper::GetLeftPosition() { return PlayerPrefs::GetFloat("LeftPos"); }
float PlayerPrefsHelper::GetRightPosition() { return PlayerPrefs::GetFloat("RightPos"); }

}  // namespace quib
