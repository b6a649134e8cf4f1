#pragma once
// The contract of components that keep state in the preference store between runs.

/// A component that writes its persisted fields to the preference store and reads them back.
class ISaving {
 public:
  virtual ~ISaving() = default;
  /// Writes the component's persisted fields to the store.
  virtual void SaveData() = 0;
  /// Reads the persisted fields from the store into the component.
  virtual void LoadData() = 0;
};
