#pragma once
// Data assets: designer-authored records shared by every user, one instance per content file.

#include <string>
#include <string_view>

namespace engine {

/// Base of every data asset. Authored fields are read-only at run time; run-time state an asset
/// makes for itself (a generator, a subscriber list) is never written back to its file.
class Asset {
 public:
  virtual ~Asset() = default;
  /// The asset's name (its file name without extension when loaded from content).
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// The registered type name, as content files write it.
  virtual std::string_view TypeName() const = 0;

 private:
  std::string name_;
};

}  // namespace engine
