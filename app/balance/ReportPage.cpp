/*
 * Builds the HTML pages and the JSON of the balance command as strings, from summaries computed
 * elsewhere. Small helpers format numbers, names and colours; SvgChart maps data values to pixels
 * and collects SVG elements; one function per chart or table fills it from a SweepSummary; the
 * page functions at the end join these pieces under a shared head and style. Text is escaped where
 * a name or value enters, in Html or TemplateName, and the chart and page head insert what they
 * get unchanged. Elements appear in the order they are added, so later ones cover earlier ones.
 */
#include "app/balance/ReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace app::balance {
namespace {

// Formats with a fixed number of decimals, so coordinates, labels and JSON numbers come out
// without an exponent. snprintf takes the decimal separator from the C locale: under a locale with
// a decimal comma, the SVG points and the JSON would no longer parse.
std::string Num(double value, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A round step for about `ticks` ticks over [0, span].
double TickStep(double span, int ticks) {
  // log10 below needs a positive span.
  if (span <= 0) return 1;
  const double raw = span / ticks;
  // The power of ten at or below the raw step. For a span of 7 and 5 ticks the raw step is 1.4 and
  // the magnitude 1; factor 1 is too small, so the step becomes 2. Rounding the step up means the
  // axis gets no more intervals than asked for, apart from the one that covers a remainder.
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= factor * magnitude) return factor * magnitude;
  return 10 * magnitude;
}

// The first three also stand for Force, Accuracy and Partner in the upgrade and purchase charts,
// which index this array directly and must agree on that order.
const char* const kSeriesColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2"};

// The colour of series `index`: the fixed ones first, then hues a golden angle apart, so every
// level of any sweep has a line of its own.
std::string SeriesColour(size_t index) {
  if (index < std::size(kSeriesColours)) return kSeriesColours[index];
  char text[48];
  // The doubled percent signs print as one. Index 7, the first past the fixed colours, gives 7 *
  // 137.508 + 200 = 1162.556, cut to 1162, and so hue 82.
  std::snprintf(text, sizeof text, "hsl(%d,60%%,38%%)", static_cast<int>((index * 137.508 + 200.0)) % 360);
  return text;
}

// An upgrade level as the HUD's buttons show it: counted from 1.
std::string HudLevel(double level, int decimals = 0) { return Num(level + 1, decimals); }

// `text` with the characters HTML gives a meaning escaped.
std::string Html(const std::string& text) {
  // Escapes double quotes as well, because the result also goes into double-quoted attributes such
  // as the title of a table cell. Text must pass through here once: a second pass would turn
  // `&lt;` into `&amp;lt;`.
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// The file of the template a level was made from ("level_3.json"), or its place in the scene's
// level list ("template 3") where the sweep does not name it.
std::string TemplateName(const LevelFigures& l) {
  // templateIndex counts from 0, the label from 1.
  if (l.templateFile.empty()) return "template " + std::to_string(l.templateIndex + 1);
  // With no '/' in the path, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
  // The result is already escaped, and callers put it into HTML as it is.
  return Html(l.templateFile.substr(l.templateFile.rfind('/') + 1));
}

// The same without ".json", for the labels of charts.
std::string ShortTemplateName(const LevelFigures& l) {
  // Cuts the suffix from the escaped name, which works because `.json` has no character that
  // escaping changes. A name that is nothing but the suffix stays whole, so that a label is not
  // left empty.
  std::string name = TemplateName(l);
  const std::string suffix = ".json";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  return name;
}

// "level 5 · level_1.json": the level number and the template it was made from.
std::string LevelName(const LevelFigures& l) { return "level " + std::to_string(l.level) + " · " + TemplateName(l); }

// "won in 4 of 11 runs" where some runs did not win the level.
std::string WinShare(const LevelFigures& l) {
  return "won in " + std::to_string(l.won) + " of " + std::to_string(l.played) + " runs";
}

// One chart: a plot area with value axes, drawn into an <svg> element.
class SvgChart {
 public:
  // The value axis starts at 0 and ends on a whole tick at or above `yMax`: for 108 the step is 25
  // and the axis ends at 125. A `yMax` of 0 or less counts as 1, and an empty x range is widened
  // by 1, so that X and Y do not divide by zero.
  SvgChart(std::string id, std::string title, std::string xLabel, std::string yLabel, double xMin, double xMax,
           double yMax)
      : id_(std::move(id)),
        title_(std::move(title)),
        xLabel_(std::move(xLabel)),
        yLabel_(std::move(yLabel)),
        xMin_(xMin),
        xMax_(xMax > xMin ? xMax : xMin + 1) {
    yStep_ = TickStep(yMax > 0 ? yMax : 1, 5);
    yMax_ = std::ceil((yMax > 0 ? yMax : 1) / yStep_) * yStep_;
  }

  // Maps a data value to a pixel across the plot. With an axis from 0.5 to 3.5, level 2 lands at
  // 56 + 1.5 / 3 * 1044 = 578, the middle of the plot. Values outside the range are not clamped,
  // so the caller chooses a range that holds all it draws.
  double X(double value) const { return kLeft + (value - xMin_) / (xMax_ - xMin_) * kPlotWidth; }
  // SVG's y grows downwards, hence the subtraction: value 0 lies on the lower edge at 250 and
  // yMax_ on the upper edge at 14.
  double Y(double value) const { return kTop + kPlotHeight - value / yMax_ * kPlotHeight; }
  double XUnit() const { return kPlotWidth / (xMax_ - xMin_); }

  // Collects elements in drawing order; Svg() places them after the grid and the frame. Strings
  // are not escaped here or in the methods that call this, so labels and tips must arrive ready
  // for HTML.
  void Add(const std::string& element) { body_ += element + "\n"; }
  void Line(double x1, double y1, double x2, double y2, const std::string& colour, double width = 1.5) {
    Add("<line x1=\"" + Num(X(x1)) + "\" y1=\"" + Num(Y(y1)) + "\" x2=\"" + Num(X(x2)) + "\" y2=\"" + Num(Y(y2)) +
        "\" stroke=\"" + colour + "\" stroke-width=\"" + Num(width) + "\"/>");
  }
  // Joins the points in the order given, in data units. A single point leaves no visible line,
  // which is why the series charts add a dot at each point as well.
  void Polyline(const std::vector<std::pair<double, double>>& points, const std::string& colour,
                const std::string& cls) {
    std::string list;
    for (const auto& [x, y] : points) list += Num(X(x)) + "," + Num(Y(y)) + " ";
    Add("<polyline class=\"" + cls + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" + list +
        "\"/>");
  }
  void Band(const std::vector<std::pair<double, double>>& lower, const std::vector<std::pair<double, double>>& upper,
            const std::string& colour) {
    // Follows the upper edge from left to right and the lower edge back from right to left, so
    // that the outline closes around the band. Running both edges the same way would make the
    // polygon cross itself.
    std::string list;
    for (const auto& [x, y] : upper) list += Num(X(x)) + "," + Num(Y(y)) + " ";
    for (auto it = lower.rbegin(); it != lower.rend(); ++it) list += Num(X(it->first)) + "," + Num(Y(it->second)) + " ";
    Add("<polygon class=\"band\" fill=\"" + colour + "\" fill-opacity=\"0.25\" stroke=\"none\" points=\"" + list +
        "\"/>");
  }
  // `x` is the left edge and `width` is in data units, scaled by XUnit. SVG places a rectangle by
  // its top left corner, so y comes from yHigh. The height is at least one pixel, which keeps a
  // bar of value 0 visible and its tooltip within reach.
  void Rect(double x, double width, double yLow, double yHigh, const std::string& colour, const std::string& cls,
            const std::string& tip) {
    Add("<rect class=\"" + cls + "\" x=\"" + Num(X(x)) + "\" y=\"" + Num(Y(yHigh)) + "\" width=\"" +
        Num(width * XUnit()) + "\" height=\"" + Num(std::max(1.0, Y(yLow) - Y(yHigh))) + "\" fill=\"" + colour +
        "\" stroke=\"#333\"><title>" + tip + "</title></rect>");
  }
  void Dot(double x, double y, const std::string& colour, const std::string& tip) {
    Add("<circle class=\"point\" cx=\"" + Num(X(x)) + "\" cy=\"" + Num(Y(y)) + "\" r=\"3.5\" fill=\"" + colour +
        "\"><title>" + tip + "</title></circle>");
  }
  void XTick(double value, const std::string& label) {
    Add("<text x=\"" + Num(X(value)) + "\" y=\"" + Num(kTop + kPlotHeight + 16) + "\" text-anchor=\"middle\">" + label +
        "</text>");
  }
  /// `below` slants up to the tick, so that the names of many levels side by side do not overlap.
  void XTick(double value, const std::string& label, const std::string& below) {
    XTick(value, label);
    // Anchored at its end and rotated about that same point, so the end of the name stays by its
    // tick and the rest runs down to the left. The pivot must match the text's x and y, or the
    // label swings away from the tick.
    const std::string x = Num(X(value) + 4), y = Num(kTop + kPlotHeight + 29);
    Add("<text class=\"sub\" x=\"" + x + "\" y=\"" + y + "\" text-anchor=\"end\" transform=\"rotate(-30 " + x + " " +
        y + ")\">" + below + "</text>");
  }
  void Text(double x, double y, const std::string& text, const std::string& cls) {
    Add("<text class=\"" + cls + "\" x=\"" + Num(X(x)) + "\" y=\"" + Num(Y(y)) + "\" text-anchor=\"middle\">" + text +
        "</text>");
  }
  /// Entries run down the right margin, in columns of kLegendRows.
  void Legend(int index, const std::string& label, const std::string& colour) {
    // Fills a column downwards and then moves 110 pixels right: entry 13 is in column 1, row 1, at
    // x = 1224 and y = 40. Both divisions are on integers on purpose of the layout, since the
    // quotient is the column and the remainder the row.
    const double x = kLeft + kPlotWidth + 14 + (index / kLegendRows) * 110.0, y = kTop + 8 + (index % kLegendRows) * 18;
    Add("<rect x=\"" + Num(x) + "\" y=\"" + Num(y - 9) + "\" width=\"12\" height=\"12\" fill=\"" + colour + "\"/>");
    Add("<text x=\"" + Num(x + 18) + "\" y=\"" + Num(y + 1) + "\">" + label + "</text>");
  }

  std::string Svg() const {
    std::string svg = "<figure><figcaption>" + title_ + "</figcaption>\n<svg id=\"" + id_ +
                      "\" class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" viewBox=\"0 0 " +
                      Num(kWidth, 0) + " " + Num(kHeight, 0) + "\">\n";
    // Adding yStep_ again and again can drift a little above yMax_; the small tolerance keeps the
    // top grid line from being lost to that.
    for (double y = 0; y <= yMax_ + 1e-9; y += yStep_) {
      svg += "<line x1=\"" + Num(kLeft) + "\" x2=\"" + Num(kLeft + kPlotWidth) + "\" y1=\"" + Num(Y(y)) + "\" y2=\"" +
             Num(Y(y)) + "\" stroke=\"#ddd\"/>\n";
      svg += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(Y(y) + 4) + "\" text-anchor=\"end\">" +
             Num(y, yStep_ < 1 ? 2 : 0) + "</text>\n";
    }
    svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(kPlotWidth) + "\" height=\"" +
           Num(kPlotHeight) + "\" fill=\"none\" stroke=\"#555\"/>\n";
    // The collected elements go in after the grid lines and the frame, so the data is drawn over
    // them.
    svg += body_;
    svg += "<text x=\"" + Num(kLeft + kPlotWidth / 2) + "\" y=\"" + Num(kHeight - 6) + "\" text-anchor=\"middle\">" +
           xLabel_ + "</text>\n";
    svg += "<text transform=\"translate(14," + Num(kTop + kPlotHeight / 2) + ") rotate(-90)\" text-anchor=\"middle\">" +
           yLabel_ + "</text>\n";
    return svg + "</svg></figure>\n";
  }

 private:
  // As wide as the page: the plot leaves the right margin to the legend.
  static constexpr double kWidth = 1340, kHeight = 316, kLeft = 56, kTop = 14, kPlotWidth = 1044, kPlotHeight = 236;
  // At 18 pixels a row, the last of the 12 entries sits 220 pixels down, above the plot's lower
  // edge at 250.
  static constexpr int kLegendRows = 12;
  // body_ grows with each Add; the other strings are fixed at construction and written out by
  // Svg().
  std::string id_, title_, xLabel_, yLabel_, body_;
  // yMax_ and yStep_ start at 1 and get their real values in the constructor's body, because the
  // maximum is rounded with the step.
  double xMin_, xMax_, yMax_ = 1, yStep_ = 1;
};

// The level ticks of a chart by level: its number, and below it the template it was made from.
void LevelTicks(SvgChart& chart, const SweepSummary& s) {
  for (const LevelFigures& l : s.levels) chart.XTick(l.level, std::to_string(l.level), ShortTemplateName(l));
}

int32_t LastLevel(const SweepSummary& s) {
  // Starting at 1 gives a summary without levels an axis from 0.5 to 1.5 instead of an empty one.
  int32_t last = 1;
  for (const LevelFigures& l : s.levels) last = std::max(last, l.level);
  return last;
}

// Draws each level as a box plot and reads the time spread of a level just where it was won. The
// scale comes from the slowest win, because that dot is the highest mark.
std::string TimeToWinChart(const SweepSummary& s) {
  double top = 1;
  for (const LevelFigures& l : s.levels)
    if (l.won > 0) top = std::max(top, l.timeToWin.max);
  // Half a level is added at both ends so that the boxes of the first and last level fit. The 8%
  // above the slowest win makes room for the win count, which is written 3% above its dot.
  SvgChart chart("time-to-win",
                 "Time to win per level (box: quartiles, whiskers: 10th to 90th percentile, dots: fastest and "
                 "slowest; orange: won in only some runs, k of n above it; under each level: its template)",
                 "level", "game seconds", 0.5, LastLevel(s) + 0.5, top * 1.08);
  LevelTicks(chart, s);
  for (const LevelFigures& l : s.levels) {
    const double x = l.level;
    // There are no times to draw here. The two texts sit at 4% and 12% of the scale, so they stack
    // just above the axis in the level's own column.
    if (l.won == 0) {
      chart.Text(x, top * 0.04, "not won", "unwon");
      chart.Text(x, top * 0.12, "0 of " + std::to_string(l.played), "unwon");
      continue;
    }
    const Spread& t = l.timeToWin;
    const bool partial = l.won < l.played;
    chart.Line(x, t.p10, x, t.q1, "#333");
    chart.Line(x, t.q3, x, t.p90, "#333");
    chart.Line(x - 0.15, t.p10, x + 0.15, t.p10, "#333");
    chart.Line(x - 0.15, t.p90, x + 0.15, t.p90, "#333");
    chart.Rect(x - 0.3, 0.6, t.q1, t.q3, partial ? "#fdae6b" : "#9ecae1", partial ? "box partial" : "box",
               LevelName(l) + ": median " + Num(t.median) + " s, " + WinShare(l));
    // Drawn after the box, which would otherwise cover the median line.
    chart.Line(x - 0.3, t.median, x + 0.3, t.median, "#08519c", 2.5);
    chart.Dot(x, t.min, "#555", "fastest " + Num(t.min) + " s");
    chart.Dot(x, t.max, "#555", "slowest " + Num(t.max) + " s");
    if (partial)
      chart.Text(x, t.max + top * 0.03, std::to_string(l.won) + " of " + std::to_string(l.played), "partial");
  }
  return chart.Svg();
}

std::string GoalRateChart(const SweepSummary& s) {
  // At least 1, so that the axis shows two accuracy levels even when no upgrade was played.
  int32_t topAccuracy = 1;
  for (const LevelFigures& l : s.levels)
    for (const auto& [accuracy, rate] : l.goalRateByAccuracy) topAccuracy = std::max(topAccuracy, accuracy);
  SvgChart chart("goal-rate", "Goal rate against the Accuracy level, numbered as the HUD shows it (one line per level)",
                 "Accuracy level (HUD)", "goals per shot", -0.5, topAccuracy + 0.5, 1.0);
  for (int32_t a = 0; a <= topAccuracy; ++a) chart.XTick(a, HudLevel(a));
  for (size_t i = 0; i < s.levels.size(); ++i) {
    const LevelFigures& l = s.levels[i];
    const std::string colour = SeriesColour(i);
    std::vector<std::pair<double, double>> points;
    for (const auto& [accuracy, rate] : l.goalRateByAccuracy) {
      // An accuracy level without shots has no rate to show. It gets no dot, and the line runs
      // straight on to the next point instead of dropping to 0.
      if (rate.shots == 0) continue;
      points.emplace_back(accuracy, rate.Rate());
      chart.Dot(accuracy, rate.Rate(), colour,
                LevelName(l) + ", Accuracy Level " + HudLevel(accuracy) + ": " + std::to_string(rate.goals) + " of " +
                    std::to_string(rate.shots));
    }
    chart.Polyline(points, colour, "series");
    // Colour and legend row both come from the position in `levels`, not from the level number, so
    // gaps in the numbering leave no holes in the legend.
    chart.Legend(static_cast<int>(i), std::to_string(l.level) + " · " + ShortTemplateName(l), colour);
  }
  return chart.Svg();
}

// Scales to the 90th percentile, the upper edge of the band and the highest thing drawn. Both
// scales start from 1, so a sweep without gold points still gives a valid, empty chart.
std::string GoldChart(const SweepSummary& s) {
  double top = 1, end = 1;
  for (const GoldPoint& p : s.gold) {
    top = std::max(top, p.gold.p90);
    end = std::max(end, p.time);
  }
  SvgChart chart("gold", "Gold held over game time (median, band: 10th to 90th percentile over seeds)", "game seconds",
                 "gold", 0, end, top);
  // Asks for about ten ticks: an end of 600 gives a raw step of 60 and so a step of 100, with
  // ticks from 0 to 600. Steps below 1 are labelled with one decimal, as whole numbers would
  // repeat.
  const double step = TickStep(end, 10);
  for (double t = 0; t <= end + 1e-9; t += step) chart.XTick(t, Num(t, step < 1 ? 1 : 0));
  std::vector<std::pair<double, double>> median, low, high;
  for (const GoldPoint& p : s.gold) {
    median.emplace_back(p.time, p.gold.median);
    low.emplace_back(p.time, p.gold.p10);
    high.emplace_back(p.time, p.gold.p90);
  }
  // The band comes first, so that the median line lies on top of it.
  chart.Band(low, high, "#fdae6b");
  chart.Polyline(median, "#e6550d", "series");
  return chart.Svg();
}

std::string GoldPerLevelChart(const SweepSummary& s) {
  double top = 1;
  for (const LevelFigures& l : s.levels) top = std::max({top, l.goldEarnedPerRun, l.goldSpentPerRun});
  SvgChart chart("gold-per-level", "Gold earned and spent per level (mean over the runs that played it)", "level",
                 "gold", 0.5, LastLevel(s) + 0.5, top);
  LevelTicks(chart, s);
  chart.Legend(0, "earned", "#31a354");
  chart.Legend(1, "spent", "#de2d26");
  for (const LevelFigures& l : s.levels) {
    // The two bars meet around the level's tick with a gap of 0.04: the first spans -0.30 to
    // -0.02, the second +0.02 to +0.30.
    chart.Rect(l.level - 0.3, 0.28, 0, l.goldEarnedPerRun, "#31a354", "bar",
               LevelName(l) + ": " + Num(l.goldEarnedPerRun) + " gold earned a run");
    chart.Rect(l.level + 0.02, 0.28, 0, l.goldSpentPerRun, "#de2d26", "bar",
               LevelName(l) + ": " + Num(l.goldSpentPerRun) + " gold spent a run");
  }
  return chart.Svg();
}

std::string UpgradeChart(const SweepSummary& s) {
  double top = 1;
  // The added 1 is the HUD's numbering, the same shift the bars get below, so axis and bars agree.
  // Scaling to the maximum leaves the axis at or above each median drawn.
  for (const LevelFigures& l : s.levels) top = std::max({top, l.force.max + 1, l.accuracy.max + 1, l.partner.max + 1});
  SvgChart chart("upgrades",
                 "Upgrade levels at each win, numbered as the HUD shows them (median over the runs that won it; "
                 "bars: Force, Accuracy, Partner)",
                 "level", "upgrade level (HUD)", 0.5, LastLevel(s) + 0.5, top);
  const char* names[] = {"Force", "Accuracy", "Partner"};
  for (int i = 0; i < 3; ++i) chart.Legend(i, names[i], kSeriesColours[i]);
  LevelTicks(chart, s);
  for (const LevelFigures& l : s.levels) {
    // The spreads are taken at the win, so a level nobody won has nothing to draw; its tick stays.
    if (l.won == 0) continue;
    const Spread* spreads[] = {&l.force, &l.accuracy, &l.partner};
    // Three bars of width 0.2, started 0.22 apart, cover -0.33 to +0.31 around the tick. An
    // upgrade that was not bought has height 1, not 0. The median's tip has one decimal, because
    // with an even number of runs it can fall between two levels.
    for (int i = 0; i < 3; ++i)
      chart.Rect(l.level - 0.33 + i * 0.22, 0.2, 0, spreads[i]->median + 1, kSeriesColours[i], "bar",
                 std::string(names[i]) + " at the win of " + LevelName(l) + ": Level " +
                     HudLevel(spreads[i]->median, 1) + " (" + HudLevel(spreads[i]->min) + " to " +
                     HudLevel(spreads[i]->max) + ")");
  }
  return chart.Svg();
}

// Each step bought: a dot at the median game time it was bought (line: 10th to 90th percentile),
// in the lane of its stat, labelled with the level and the HUD's number of the step.
std::string PurchaseTimeline(const SweepSummary& s) {
  // Lanes count from the bottom, so Force, last here, is on top. `stats` holds the keys compared
  // with the records and `names` their labels; the two arrays must keep the same order.
  const char* stats[] = {"partner", "accuracy", "force"};
  const char* names[] = {"Partner", "Accuracy", "Force"};
  SvgChart chart("purchases",
                 "When each upgrade step was bought (dot: median game time over the runs that bought it, line: 10th "
                 "to 90th percentile; label: level and the step's HUD level)",
                 "game seconds", "Partner, Accuracy, Force", 0, std::max(1.0, s.gameSeconds), 3);
  const double step = TickStep(std::max(1.0, s.gameSeconds), 10);
  for (double t = 0; t <= s.gameSeconds + 1e-9; t += step) chart.XTick(t, Num(t, step < 1 ? 1 : 0));
  for (int lane = 0; lane < 3; ++lane) {
    // 2 - lane turns the order round: Force gets legend row 0 and colour 0, as in the upgrade
    // chart, and the legend reads from top to bottom like the lanes.
    chart.Legend(2 - lane, names[lane], kSeriesColours[2 - lane]);
    for (const LevelFigures& l : s.levels) {
      int count = 0;
      for (const PurchaseStep& p : l.purchaseSteps) {
        if (p.stat != stats[lane]) continue;
        // Steps of one level take turns at three heights, so that purchases close in time do not
        // cover each other. In lane 1 they lie at 1.25, 1.5 and 1.75, then at 1.25 again; with the
        // label's 0.12 on top they still stay within the lane.
        const double y = lane + 0.25 + 0.5 * ((count++ % 3) / 2.0);
        chart.Line(p.time.p10, y, p.time.p90, y, kSeriesColours[2 - lane], 1);
        chart.Dot(p.time.median, y, kSeriesColours[2 - lane],
                  names[lane] + std::string(" Level ") + HudLevel(p.upgradeLevel) + " in " + LevelName(l) +
                      ": median " + Num(p.time.median) + " s, bought in " + std::to_string(p.time.count) + " of " +
                      std::to_string(l.played) + " runs");
        chart.Text(p.time.median, y + 0.12, std::to_string(l.level) + ":" + HudLevel(p.upgradeLevel), "step");
      }
    }
  }
  return chart.Svg();
}

// How the report names a thing players may see: upgrade steps as the HUD numbers them.
std::string SeenLabel(const std::string& what) {
  for (const char* stat : {"force ", "accuracy ", "partner "}) {
    const std::string prefix = stat;
    // rfind with position 0 can match at the start of the text and nowhere else, so this tests for
    // a prefix.
    if (what.rfind(prefix, 0) != 0) continue;
    std::string name = prefix.substr(0, prefix.size() - 1);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    // Drops the space that ends the prefix and raises the first letter: "force 2" becomes "Force
    // L3". The lowering by one step is undone in HudLevel, since the records count upgrade steps
    // from 0.
    return name + " L" + HudLevel(std::atof(what.c_str() + prefix.size()));
  }
  return what;
}

// The order of the columns: upgrade steps stat by stat and step by step, then the rest by name.
int SeenOrder(const std::string& what, int& step) {
  const char* stats[] = {"force ", "accuracy ", "partner "};
  for (int i = 0; i < 3; ++i)
    if (what.rfind(stats[i], 0) == 0) {
      // Compares steps as numbers, so step 10 comes after step 2; sorted as text it would come
      // before.
      step = std::atoi(what.c_str() + std::strlen(stats[i]));
      return i;
    }
  step = 0;
  // Trails come straight after the upgrades and targets at the very end, with everything else in
  // between. The step is 0 for all of these, so within a group the name decides.
  return what.rfind("trail ", 0) == 0 ? 3 : what.rfind("target ", 0) == 0 ? 5 : 4;
}

// A level a row, a thing a column: the share of the runs that saw it, from red (never) to green
// (every run); blank where the level does not hold it.
std::string SeenTable(const SweepSummary& s) {
  // Collects each thing once over all levels, so that every row has the same columns even where a
  // level lacks some of them.
  std::vector<std::string> columns;
  for (const LevelFigures& l : s.levels)
    for (const auto& [what, share] : l.seen)
      if (std::find(columns.begin(), columns.end(), what) == columns.end()) columns.push_back(what);
  std::stable_sort(columns.begin(), columns.end(), [](const std::string& a, const std::string& b) {
    int stepA = 0, stepB = 0;
    const int kindA = SeenOrder(a, stepA), kindB = SeenOrder(b, stepB);
    // Compares group, then step, then the text itself. The text makes the order complete, so it
    // does not depend on which level mentioned a thing first.
    return std::tie(kindA, stepA, a) < std::tie(kindB, stepB, b);
  });
  std::string html = "<table id=\"seen\">\n<thead><tr><th>level</th>";
  for (const std::string& what : columns) html += "<th>" + SeenLabel(what) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const LevelFigures& l : s.levels) {
    html += "<tr><td class=\"left\">" + LevelName(l) + "</td>";
    for (const std::string& what : columns) {
      auto it = l.seen.find(what);
      // A missing entry differs from a share of 0: the cell stays blank here, while a thing that
      // is there but was not seen is shown as 0% in red.
      if (it == l.seen.end()) {
        html += "<td></td>";
        continue;
      }
      const double rate = it->second.Rate();
      char colour[40];
      // Hue 0 is red and 120 green, so a share of one half gives 60, yellow. A share of 0 is also
      // a little darker, which sets it apart from very small shares of nearly the same hue.
      std::snprintf(colour, sizeof colour, "hsl(%d,70%%,%d%%)", static_cast<int>(rate * 120), rate > 0 ? 80 : 72);
      html += std::string("<td class=\"") + (rate == 0 ? "never" : "share") + "\" style=\"background:" + colour +
              "\" title=\"" + SeenLabel(what) + " in " + LevelName(l) + ": " + std::to_string(it->second.runs) +
              " of " + std::to_string(it->second.of) + " runs\">" + Num(rate * 100, 0) + "%</td>";
    }
    html += "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

// Writes one row per level. Times and upgrade levels at the win show "-" where no run won. The
// cells must stay in the order of the headings, as nothing else ties them together.
std::string FiguresTable(const SweepSummary& s) {
  std::string html =
      "<table id=\"figures\">\n<thead><tr><th>level</th><th>template</th><th>played</th><th>won</th>"
      "<th>time to win: median</th><th>10th</th><th>90th</th><th>goals / run</th><th>misses / run</th>"
      "<th>saves / run</th><th>gold earned / run</th><th>gold spent / run</th>"
      "<th>goal rate by Accuracy level (HUD)</th><th>purchases / run (F, A, P)</th>"
      "<th>HUD levels at win (F, A, P)</th></tr></thead>\n<tbody>\n";
  for (const LevelFigures& l : s.levels) {
    std::string rates;
    for (const auto& [accuracy, rate] : l.goalRateByAccuracy)
      rates += (rates.empty() ? "" : ", ") + HudLevel(accuracy) + ": " + Num(rate.Rate() * 100, 0) + "%";
    const bool won = l.won > 0;
    // Rows that some runs did not win are tinted through the classes that kPageStyle defines, the
    // same names the charts use for their texts.
    const char* rowClass = l.won == l.played ? "" : won ? " class=\"partial\"" : " class=\"unwon\"";
    // at() throws std::out_of_range for a missing key, so each level's purchasesPerRun has to hold
    // force, accuracy and partner, also when nothing was bought.
    html += std::string("<tr") + rowClass + "><td>" + std::to_string(l.level) + "</td><td>" + TemplateName(l) +
            "</td><td>" + std::to_string(l.played) + "</td><td>" + std::to_string(l.won) +
            (l.won < l.played ? " of " + std::to_string(l.played) : "") + "</td><td>" +
            (won ? Num(l.timeToWin.median) : "-") + "</td><td>" + (won ? Num(l.timeToWin.p10) : "-") + "</td><td>" +
            (won ? Num(l.timeToWin.p90) : "-") + "</td><td>" + Num(l.goalsPerRun) + "</td><td>" + Num(l.missesPerRun) +
            "</td><td>" + Num(l.savesPerRun) + "</td><td>" + Num(l.goldEarnedPerRun) + "</td><td>" +
            Num(l.goldSpentPerRun) + "</td><td>" + rates + "</td><td>" + Num(l.purchasesPerRun.at("force")) + ", " +
            Num(l.purchasesPerRun.at("accuracy")) + ", " + Num(l.purchasesPerRun.at("partner")) + "</td><td>" +
            (won ? HudLevel(l.force.median) + ", " + HudLevel(l.accuracy.median) + ", " + HudLevel(l.partner.median)
                 : "-") +
            "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

// The pages' style.
const char* const kPageStyle =
    "body{font:14px sans-serif;margin:24px;color:#222;max-width:1400px}\n"
    "figure{margin:18px 0}figcaption{font-weight:bold;margin-bottom:4px}\n"
    "svg text{font:11px sans-serif;fill:#333}\n"
    "table{border-collapse:collapse;margin-top:12px}td,th{border:1px solid #bbb;padding:3px 7px;text-align:right}\n"
    "th{background:#eee}tr.partial td{background:#feedde}tr.unwon td{background:#fcbba1}\n"
    "svg text.partial,svg text.unwon{font-weight:bold;fill:#a63603}svg text.step,svg text.sub{font-size:9px}\n"
    "td.left{text-align:left}td.changed{background:#fff3b0}.sides{display:flex;gap:16px}.sides>div{flex:1}\n";

// The page's head and style, up to its first heading.
std::string PageHead(const std::string& title) {
  // `title` is placed in both the title element and the heading without escaping, so a caller with
  // outside text passes it through Html first, as VaryPage does. Body and html stay open; each
  // page function closes them.
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         title + "</title>\n<style>\n" + kPageStyle + "</style></head><body>\n<h1>" + title + "</h1>\n";
}

// The chart `svg` with its ids prefixed, so that two versions' charts share one page.
std::string Prefixed(std::string svg, const std::string& prefix) {
  const std::string id = "<svg id=\"";
  // The search goes on one character past the match. The prefix is inserted behind the matched
  // text, so the same element is not found twice.
  for (size_t at = svg.find(id); at != std::string::npos; at = svg.find(id, at + 1)) svg.insert(at + id.size(), prefix);
  return svg;
}

const LevelFigures* FindLevel(const SweepSummary& s, int32_t level) {
  // Searches from the front, so the levels need no order. The pointer leads into `s` and is good
  // as long as that summary lives unchanged; null means the level is not in the sweep.
  for (const LevelFigures& l : s.levels)
    if (l.level == level) return &l;
  return nullptr;
}

std::string WonText(const LevelFigures* l) {
  if (!l) return "not played";
  if (l->won == 0) return "not won (0 of " + std::to_string(l->played) + ")";
  return Num(l->timeToWin.median) + " s (won " + std::to_string(l->won) + " of " + std::to_string(l->played) + ")";
}

std::string AboutSweep(const std::string& name, const SweepSummary& s) {
  return "<b>" + Html(name) + "</b>: " + std::to_string(s.runs) + " runs, seeds " + std::to_string(s.firstSeed) +
         " to " + std::to_string(s.lastSeed) + ", " + Num(s.gameSeconds, 0) + " game seconds";
}

// The goal rate of a level over every shot at every accuracy level.
Share GoalShare(const LevelFigures& l) {
  // Adds up goals and shots before dividing, so an accuracy level weighs as much as it was used: 1
  // of 2 and 1 of 8 make 2 of 10, or 20%, not the 31% that the mean of both rates would give. In
  // this Share, `runs` holds goals and `of` holds shots.
  Share share;
  for (const auto& [accuracy, rate] : l.goalRateByAccuracy) share.runs += rate.goals, share.of += rate.shots;
  return share;
}

}  // namespace

std::string ComparePage(const SweepComparison& c) {
  std::string page = PageHead("kickchain balance: A against B");
  page += "<p>A: " + AboutSweep(c.nameA, c.a) + ".<br>B: " + AboutSweep(c.nameB, c.b) + ".</p>\n";
  // The difference below is read as the effect of the change between A and B; with other seeds or
  // another number of runs it also holds the luck of the draw, hence the notice.
  if (c.a.firstSeed != c.b.firstSeed || c.a.lastSeed != c.b.lastSeed || c.a.runs != c.b.runs)
    page += "<p class=\"warning\"><b>The two were not played on the same seeds.</b></p>\n";
  page +=
      "<h2>Time to win</h2>\n<p>Median over the runs that won the level; B &minus; A with its bootstrap 95% "
      "interval (2,000 draws, a fixed seed per level). Marked: the interval leaves out 0.</p>\n"
      "<table id=\"time-to-win\"><thead><tr><th>level</th><th>A</th><th>B</th><th>B &minus; A</th><th>95% "
      "interval</th></tr></thead>\n<tbody>\n";
  for (const LevelComparison& level : c.levels) {
    const LevelFigures* a = FindLevel(c.a, level.level);
    const LevelFigures* b = FindLevel(c.b, level.level);
    // Marks a row when the whole interval lies on one side of 0: 0.4 to 2.1 is marked, -0.3 to 2.1
    // is not. An invalid interval holds two zeros and is shown as "-".
    const bool clear = level.interval.valid && (level.interval.low > 0 || level.interval.high < 0);
    page += std::string("<tr") + (clear ? " class=\"partial\"" : "") + "><td>" + std::to_string(level.level) +
            (a ? " · " + TemplateName(*a) : "") + "</td><td>" + WonText(a) + "</td><td>" + WonText(b) + "</td><td>" +
            (level.interval.valid ? Num(level.difference) + " s" : "-") + "</td><td>" +
            (level.interval.valid ? Num(level.interval.low) + " to " + Num(level.interval.high) + " s" : "-") +
            "</td></tr>\n";
  }
  page +=
      "</tbody></table>\n<h2>Goal rate</h2>\n<table id=\"goal-rates\"><thead><tr><th>level</th><th>A</th>"
      "<th>B</th><th>A by Accuracy level (HUD)</th><th>B by Accuracy level (HUD)</th></tr></thead>\n<tbody>\n";
  auto byAccuracy = [](const LevelFigures* l) {
    std::string rates;
    if (!l) return rates;
    for (const auto& [accuracy, rate] : l->goalRateByAccuracy)
      rates += (rates.empty() ? "" : ", ") + HudLevel(accuracy) + ": " + Num(rate.Rate() * 100, 0) + "%";
    return rates;
  };
  for (const LevelComparison& level : c.levels) {
    const LevelFigures* a = FindLevel(c.a, level.level);
    const LevelFigures* b = FindLevel(c.b, level.level);
    page += "<tr><td>" + std::to_string(level.level) + "</td><td>" +
            (a ? Num(GoalShare(*a).Rate() * 100, 0) + "%" : "-") + "</td><td>" +
            (b ? Num(GoalShare(*b).Rate() * 100, 0) + "%" : "-") + "</td><td class=\"left\">" + byAccuracy(a) +
            "</td><td class=\"left\">" + byAccuracy(b) + "</td></tr>\n";
  }
  page +=
      "</tbody></table>\n<h2>What players saw, where A and B differ</h2>\n<table id=\"seen\"><thead><tr>"
      "<th>level</th><th>thing</th><th>A</th><th>B</th></tr></thead>\n<tbody>\n";
  int seenRows = 0;
  for (const LevelComparison& level : c.levels) {
    const LevelFigures* a = FindLevel(c.a, level.level);
    const LevelFigures* b = FindLevel(c.b, level.level);
    // Joins the things of both sides by name. A new entry starts with two null pointers, so one
    // that stays null means that side does not hold the thing. The pointers lead into the
    // summaries in `c`, which outlive the loop.
    std::map<std::string, std::pair<const Share*, const Share*>> things;
    if (a)
      for (const auto& [what, share] : a->seen) things[what].first = &share;
    if (b)
      for (const auto& [what, share] : b->seen) things[what].second = &share;
    for (const auto& [what, shares] : things) {
      auto text = [](const Share* share) { return share ? Num(share->Rate() * 100, 0) + "%" : std::string("-"); };
      // Compares the shares as they are printed: 50.2% and 50.4% both read 50% and give no row. A
      // thing one side lacks reads "-", which differs even from 0%.
      if (text(shares.first) == text(shares.second)) continue;
      ++seenRows;
      page += "<tr><td>" + std::to_string(level.level) + "</td><td class=\"left\">" + SeenLabel(what) + "</td><td>" +
              text(shares.first) + "</td><td class=\"changed\">" + text(shares.second) + "</td></tr>\n";
    }
  }
  // Counted over all levels, so that the table gets this one line just when no level added a row.
  if (seenRows == 0) page += "<tr><td colspan=\"4\" class=\"left\">the same in both</td></tr>\n";
  page += "</tbody></table>\n<h2>Authored values that differ</h2>\n";
  if (!c.contentCompared) {
    page += "<p>Not known: A and B were given as balance output, not as content folders.</p>\n";
  } else {
    page +=
        "<table id=\"differences\"><thead><tr><th>file</th><th>JSON pointer</th><th>A</th><th>B</th></tr>"
        "</thead>\n<tbody>\n";
    // An empty text marks a value that one side does not have, shown as "(none)".
    for (const engine::ContentDifference& d : c.differences)
      page += "<tr><td class=\"left\">" + Html(d.file) + "</td><td class=\"left\">" + Html(d.pointer) +
              "</td><td class=\"left\">" + Html(d.before.empty() ? "(none)" : d.before) +
              "</td><td class=\"left changed\">" + Html(d.after.empty() ? "(none)" : d.after) + "</td></tr>\n";
    if (c.differences.empty()) page += "<tr><td colspan=\"4\" class=\"left\">none</td></tr>\n";
    page += "</tbody></table>\n";
  }
  // Both halves draw the same charts, so each gets a prefix of its own to keep the element ids on
  // the page distinct.
  page += "<h2>Side by side</h2>\n<div class=\"sides\"><div><h3>A</h3>" + Prefixed(TimeToWinChart(c.a), "a-") +
          Prefixed(GoalRateChart(c.a), "a-") + "</div><div><h3>B</h3>" + Prefixed(TimeToWinChart(c.b), "b-") +
          Prefixed(GoalRateChart(c.b), "b-") + "</div></div>\n";
  return page + "</body></html>\n";
}

std::string CompareJson(const SweepComparison& c) {
  // A level that one side did not play becomes JSON null, so readers can tell it from one that was
  // played and not won.
  auto side = [](const LevelFigures* l) {
    if (!l) return std::string("null");
    return "{\"played\": " + std::to_string(l->played) + ", \"won\": " + std::to_string(l->won) +
           ", \"median_time_to_win\": " + Num(l->timeToWin.median, 3) +
           ", \"goal_rate\": " + Num(GoalShare(*l).Rate(), 3) + "}";
  };
  std::string json = "{\n  \"a\": " + JsonText(c.nameA) + ",\n  \"b\": " + JsonText(c.nameB) + ",\n  \"levels\": [";
  for (size_t i = 0; i < c.levels.size(); ++i) {
    const LevelComparison& level = c.levels[i];
    // The separator goes before each entry but the first, so no comma is left behind the last,
    // which JSON does not allow. An empty list still closes correctly.
    json += std::string(i == 0 ? "\n" : ",\n") + "    {\"level\": " + std::to_string(level.level) +
            ", \"a\": " + side(FindLevel(c.a, level.level)) + ", \"b\": " + side(FindLevel(c.b, level.level));
    // Both keys are left out without a valid interval, so a reader has to test for them rather
    // than expect a 0.
    if (level.interval.valid)
      json += ", \"difference\": " + Num(level.difference, 3) + ", \"interval_95\": [" + Num(level.interval.low, 3) +
              ", " + Num(level.interval.high, 3) + "]";
    json += "}";
  }
  json += "\n  ],\n  \"authored_differences\": [";
  for (size_t i = 0; i < c.differences.size(); ++i) {
    const engine::ContentDifference& d = c.differences[i];
    json += std::string(i == 0 ? "\n" : ",\n") + "    {\"file\": " + JsonText(d.file) +
            ", \"pointer\": " + JsonText(d.pointer) + ", \"a\": " + JsonText(d.before) +
            ", \"b\": " + JsonText(d.after) + "}";
  }
  return json + "\n  ]\n}\n";
}

std::string VaryPage(const std::string& target, const std::vector<VaryPoint>& points) {
  std::string page = PageHead("kickchain balance: " + Html(target));
  page += "<p>Each value of <code>" + Html(target) + "</code> played on the same seeds (" +
          (points.empty() ? std::string() : AboutSweep("each", points.front().summary)) + ").</p>\n";
  std::map<int32_t, int> levels;  // level number -> series index
  // Collects the levels of all values first and then numbers them in ascending order: levels 1, 2
  // and 5 become series 0, 1 and 2. A level so keeps one colour and one legend row in both charts,
  // even if some values did not reach it.
  for (const VaryPoint& point : points)
    for (const LevelFigures& l : point.summary.levels) levels.emplace(l.level, 0);
  int index = 0;
  for (auto& [level, series] : levels) series = index++;
  double top = 1;
  for (const VaryPoint& point : points)
    for (const LevelFigures& l : point.summary.levels)
      if (l.won > 0) top = std::max(top, l.timeToWin.median);
  // Values stand at their position in the list, 0, 1, 2 and so on, because they may be any JSON
  // and need not be numbers. Three values give an axis from -0.5 to 2.5, with half a place free at
  // each end.
  const double last = static_cast<double>(points.size()) - 0.5;
  SvgChart times("vary-time-to-win",
                 "Median time to win against the value (one line per level; only the runs that won it)", "value",
                 "game seconds", -0.5, last, top);
  SvgChart rates("vary-goal-rate", "Goal rate against the value (one line per level; every shot of the level)", "value",
                 "goals per shot", -0.5, last, 1.0);
  for (size_t i = 0; i < points.size(); ++i) {
    times.XTick(static_cast<double>(i), Html(points[i].value));
    rates.XTick(static_cast<double>(i), Html(points[i].value));
  }
  for (const auto& [level, series] : levels) {
    const std::string colour = SeriesColour(static_cast<size_t>(series));
    std::vector<std::pair<double, double>> timeLine, rateLine;
    for (size_t i = 0; i < points.size(); ++i) {
      const LevelFigures* l = FindLevel(points[i].summary, level);
      // A value that did not reach the level adds no point, so the line joins its neighbours
      // directly. The tests on wins and shots below do the same for each chart.
      if (!l) continue;
      const double x = static_cast<double>(i);
      if (l->won > 0) {
        timeLine.emplace_back(x, l->timeToWin.median);
        times.Dot(x, l->timeToWin.median, colour,
                  "level " + std::to_string(level) + " at " + Html(points[i].value) + ": " + WonText(l));
      }
      const Share goals = GoalShare(*l);
      if (goals.of > 0) {
        rateLine.emplace_back(x, goals.Rate());
        rates.Dot(x, goals.Rate(), colour,
                  "level " + std::to_string(level) + " at " + Html(points[i].value) + ": " +
                      std::to_string(goals.runs) + " of " + std::to_string(goals.of));
      }
    }
    times.Polyline(timeLine, colour, "series");
    rates.Polyline(rateLine, colour, "series");
    times.Legend(series, "level " + std::to_string(level), colour);
    rates.Legend(series, "level " + std::to_string(level), colour);
  }
  page += times.Svg() + rates.Svg();
  page +=
      "<h2>Per value</h2>\n<table id=\"values\"><thead><tr><th>value</th><th>level</th><th>time to win</th>"
      "<th>goal rate</th></tr></thead>\n<tbody>\n";
  // Lists the levels each value itself played, so a level missing for one value has no row there.
  for (size_t i = 0; i < points.size(); ++i)
    for (const LevelFigures& l : points[i].summary.levels)
      page += "<tr><td>" + Html(points[i].value) + "</td><td>" + std::to_string(l.level) + "</td><td>" + WonText(&l) +
              "</td><td>" + Num(GoalShare(l).Rate() * 100, 0) + "%</td></tr>\n";
  return page + "</tbody></table>\n</body></html>\n";
}

// `idle` may be null, and the page then ends after the main sweep. Otherwise the idle player's
// charts and tables follow, built by the same functions, with the chart ids prefixed to differ
// from those above.
std::string ReportPage(const SweepSummary& s, const SweepSummary* idle) {
  std::string page = PageHead("kickchain balance report");
  page +=
      "<p id=\"about\">" + std::to_string(s.runs) + " runs, seeds " + std::to_string(s.firstSeed) + " to " +
      std::to_string(s.lastSeed) + ", " + Num(s.gameSeconds, 0) +
      " game seconds each; every run starts from an empty store. Time to win counts from the level's "
      "announcement to its first win. Levels are numbered from 1 in the order played, each named with the file "
      "of the template it was made from. Upgrade levels are numbered as the HUD's buttons show them (Level 1 before "
      "any purchase).</p>\n";
  page += TimeToWinChart(s) + GoalRateChart(s) + UpgradeChart(s) + PurchaseTimeline(s) + GoldPerLevelChart(s) +
          GoldChart(s);
  page +=
      "<h2>What players saw</h2>\n<p>The share of the runs that saw each thing a level holds before "
      "winning it: an upgrade step bought (numbered as the HUD shows it), a ball trail look, an opponent's "
      "reaction, a target's popup. Blank: the level does not hold it.</p>\n" +
      SeenTable(s);
  page += "<h2>Figures per level</h2>\n" + FiguresTable(s);
  if (idle) {
    page +=
        "<h2 id=\"idle\">The idle player, on the same seeds</h2>\n<p>No taps and no purchases: what the "
        "levels give a player who only watches (its own files are in idle/).</p>\n" +
        Prefixed(TimeToWinChart(*idle), "idle-") + Prefixed(GoalRateChart(*idle), "idle-") +
        "<h3>What the idle player saw</h3>\n" + SeenTable(*idle) + "<h3>Figures per level</h3>\n" + FiguresTable(*idle);
  }
  return page + "</body></html>\n";
}

}  // namespace app::balance
