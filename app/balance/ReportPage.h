#pragma once
// report.html: one self-contained page of charts (inline SVG, nothing fetched) and the table of
// figures under them, for a designer to open in any browser.

#include <string>

#include <vector>

#include "app/balance/BalanceSummary.h"
#include "app/balance/Comparison.h"

namespace app::balance {

/// The whole page for `summary`; with `idle`, the same seeds played by the idle player follow
/// on the same page.
std::string ReportPage(const SweepSummary& summary, const SweepSummary* idle = nullptr);

/// compare.html: two versions side by side, their differences in time to win with intervals,
/// goal rates, what players saw and the authored values that differ.
std::string ComparePage(const SweepComparison& comparison);
/// compare.json: the same figures.
std::string CompareJson(const SweepComparison& comparison);

/// vary.html: each level's time to win and goal rate against the value of `target`.
std::string VaryPage(const std::string& target, const std::vector<VaryPoint>& points);

}  // namespace app::balance
