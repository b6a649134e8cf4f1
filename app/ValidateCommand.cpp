#include "app/ValidateCommand.h"

#include <cstdio>
#include <filesystem>

#include "app/GameRun.h"
#include "game/progress/UpgradeValueStorage.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/ContentValidation.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"

namespace app {
namespace {

// Prices no purchase may have: below 0 other than the last row's -1 (a purchase would pay the
// buyer) or beyond the 32-bit gold count. The content parses, so every asset loads.
engine::ContentErrors CheckUpgradePrices(const engine::TypeRegistry& types, const std::string& contentDir) {
  engine::ContentErrors errors;
  auto source = std::make_shared<engine::DirectorySource>(contentDir);
  engine::ContentLoader loader(types, source);
  for (const std::string& path : source->List("assets")) {
    engine::ContentResult<std::shared_ptr<engine::Asset>> asset = loader.LoadAsset(path);
    const auto* table = dynamic_cast<const UpgradeValueStorage*>(asset.value.get());
    if (!table) continue;
    for (size_t i = 0; i < table->elements.size(); ++i) {
      const float price = table->elements[i].price;
      if (price == -1 || (price >= 0 && price < 2147483648.0f)) continue;
      const char* why = price < 0 ? "would pay the buyer" : "is beyond the 32-bit gold count";
      errors.push_back({path, 0, 0, engine::Format("/elements/{0}/price", i),
                        engine::Format("price {0} {1}: a price is 0 or more gold below 2147483648, or -1 on the "
                                       "last row",
                                       price, why)});
    }
  }
  return errors;
}

}  // namespace

int ValidateContentFolder(const std::string& contentDir) {
  constexpr int kExitOk = 0;
  constexpr int kExitBadContent = 2;
  std::error_code ec;
  if (!std::filesystem::is_directory(contentDir, ec)) {
    std::fprintf(stderr, "kickchain validate: content folder \"%s\" does not exist\n", contentDir.c_str());
    return kExitBadContent;
  }
  engine::TypeRegistry types;
  RegisterContentTypes(types);
  engine::ValidationReport report = engine::ValidateContent(types, std::filesystem::path(contentDir));
  if (report.Ok()) report.errors = CheckUpgradePrices(types, contentDir);
  std::string text = report.Text();
  if (!text.empty() && text.back() != '\n') text += '\n';
  std::fputs(text.c_str(), report.Ok() ? stdout : stderr);
  return report.Ok() ? kExitOk : kExitBadContent;
}

}  // namespace app
