#include "game/progress/PrefsWrapper.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

engine::PreferenceStore& Store() { return engine::PreferenceStore::Active(); }

}  // namespace

bool PrefsWrapper::showPrefsChange = false;

// Each operation logs its call before it reaches the store; the line is only built while the
// switch is on, so ordinary saves do no logging work.

void PrefsWrapper::SetFloat(const std::string& key, float f) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.SetFloat({0},{1})", key, f));
  Store().SetFloat(key, f);
}

void PrefsWrapper::SetInt(const std::string& key, int i) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.SetInt({0},{1})", key, i));
  Store().SetInt(key, i);
}

void PrefsWrapper::SetString(const std::string& key, const std::string& s) {
  if (showPrefsChange) engine::Log::Info("PP.SetString(" + key + "," + s + ")");
  Store().SetString(key, s);
}

bool PrefsWrapper::HasKey(const std::string& key) {
  if (showPrefsChange) engine::Log::Info("PP.HasKey(" + key + ")");
  return Store().HasKey(key);
}

int PrefsWrapper::GetInt(const std::string& key, int value) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetInt({0},{1})", key, value));
  return Store().GetInt(key, value);
}

int PrefsWrapper::GetInt(const std::string& key) {
  if (showPrefsChange) engine::Log::Info("PP.GetInt(" + key + ")");
  return Store().GetInt(key, 0);
}

std::string PrefsWrapper::GetString(const std::string& key, const std::string& value) {
  if (showPrefsChange) engine::Log::Info("PP.GetString(" + key + "," + value + ")");
  return Store().GetString(key, value);
}

std::string PrefsWrapper::GetString(const std::string& key) {
  if (showPrefsChange) engine::Log::Info("PP.GetString(" + key + ")");
  return Store().GetString(key, "");
}

float PrefsWrapper::GetFloat(const std::string& key, float value) {
  if (showPrefsChange) engine::Log::Info(engine::Format("PP.GetFloat({0},{1})", key, value));
  return Store().GetFloat(key, value);
}

float PrefsWrapper::GetFloat(const std::string& key) {
  if (showPrefsChange) engine::Log::Info("PP.GetFloat(" + key + ")");
  return Store().GetFloat(key, 0.0f);
}

void PrefsWrapper::DeleteKey(const std::string& key) {
  if (showPrefsChange) engine::Log::Info("PP.DeleteKey(" + key + ")");
  Store().DeleteKey(key);
}
