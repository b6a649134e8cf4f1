#pragma once
// report.html: one self-contained page of charts (inline SVG, nothing fetched) and the table of
// figures under them, for a designer to open in any browser.

#include <string>

#include "app/balance/BalanceSummary.h"

namespace app::balance {

/// The whole page for `summary`.
std::string ReportPage(const SweepSummary& summary);

}  // namespace app::balance
