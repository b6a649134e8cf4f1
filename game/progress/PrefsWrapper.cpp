/*
 * Forwards each preference operation to the engine's active store, after logging the call when
 * showPrefsChange is on. Reads without a fallback argument supply a zero or empty one themselves.
 * Writes can be grouped into one save either by hand, with BeginSave and EndSave, or by a scoped
 * Save object that makes the same pair of calls on the store it remembers.
 */
#include "game/progress/PrefsWrapper.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

// Asks for the active store at each call instead of caching it, so the static operations follow a
// change of the active store.
engine::PreferenceStore& Store() { return engine::PreferenceStore::Active(); }

}  // namespace

bool PrefsWrapper::showPrefsChange = false;

// Each operation logs its call before it reaches the store; the line is only built while the
// switch is on, so ordinary saves do no logging work.

void PrefsWrapper::SetFloat(std::string_view key, float f) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.SetFloat({0},{1})", key, f));
  Store().SetFloat(key, f);
}

void PrefsWrapper::SetInt(std::string_view key, int i) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.SetInt({0},{1})", key, i));
  Store().SetInt(key, i);
}

void PrefsWrapper::SetString(std::string_view key, std::string_view s) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.SetString({0},{1})", key, s));
  Store().SetString(key, s);
}

bool PrefsWrapper::HasKey(std::string_view key) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.HasKey({0})", key));
  return Store().HasKey(key);
}

int PrefsWrapper::GetInt(std::string_view key, int value) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetInt({0},{1})", key, value));
  return Store().GetInt(key, value);
}

// The fallback is fixed at 0, so the result alone can't tell an absent key from a stored 0; HasKey
// can.
int PrefsWrapper::GetInt(std::string_view key) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetInt({0})", key));
  return Store().GetInt(key, 0);
}

std::string PrefsWrapper::GetString(std::string_view key, std::string_view value) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetString({0},{1})", key, value));
  return Store().GetString(key, value);
}

std::string PrefsWrapper::GetString(std::string_view key) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetString({0})", key));
  return Store().GetString(key, "");
}

float PrefsWrapper::GetFloat(std::string_view key, float value) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetFloat({0},{1})", key, value));
  return Store().GetFloat(key, value);
}

float PrefsWrapper::GetFloat(std::string_view key) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetFloat({0})", key));
  return Store().GetFloat(key, 0.0f);
}

void PrefsWrapper::DeleteKey(std::string_view key) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.DeleteKey({0})", key));
  Store().DeleteKey(key);
}

namespace {

// Shared by BeginSave and the Save constructor, so both forms log the same text. It returns a
// literal, which needs no formatting.
const char* BeginSaveLine(engine::SaveDurability durability) {
  return durability == engine::SaveDurability::PowerSafe ? "PP.BeginSave(PowerSafe)" : "PP.BeginSave()";
}

}  // namespace

// Needs exactly one EndSave afterwards. Both calls look up the active store separately, so the
// same store has to be active at both.
void PrefsWrapper::BeginSave(engine::SaveDurability durability) {
  if (showPrefsChange) engine::Log::Info(BeginSaveLine(durability));
  Store().BeginSave(durability);
}

void PrefsWrapper::EndSave() {
  if (showPrefsChange) engine::Log::Info("PP.EndSave()");
  Store().EndSave();
}

// Binds the store before opening the save, so the destructor closes it on this same store even if
// another became active meanwhile. The store must outlive this object.
PrefsWrapper::Save::Save(engine::SaveDurability durability) : store_(Store()) {
  if (showPrefsChange) engine::Log::Info(BeginSaveLine(durability));
  store_.BeginSave(durability);
}

// Runs on every way out of the scope, early returns included, so the save is closed without an
// explicit call.
PrefsWrapper::Save::~Save() {
  if (showPrefsChange) engine::Log::Info("PP.EndSave()");
  store_.EndSave();
}
