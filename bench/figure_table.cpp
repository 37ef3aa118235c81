/*
 * Builds table rows from a reading function and prints them against columns of measured figures.
 * The printing applies each row's function to each column's figures, formats the result, and
 * judges it only where the row has a test and the column is the game's.
 */
#include "bench/figure_table.h"

#include <cstdio>

namespace outside {
namespace {

// A figure and its unit; a count has none and no decimals.
std::string cell(double value, const char* unit) {
    // Both forms come to 14 characters for values that fit ten places (10 + 1 + 3, or 10 + 4
    // blanks), which keeps them under the "%14s" column labels.
    char buf[48];
    if (*unit) {
        std::snprintf(buf, sizeof buf, "%10.3f %-3s", value, unit);
    } else {
        std::snprintf(buf, sizeof buf, "%10.0f    ", value);
    }
    return buf;
}

}  // namespace

Row shown(const std::string& figure, double (*value)(const Figures&), const char* unit) {
    // The empty last member is a std::function that tests false, so print_table gives such a row
    // no verdict.
    return {figure, value, unit, "", {}};
}

Row largest_deviation() {
    return shown(
        "pacing: largest |deviation|", [](const Figures& f) { return f.max_dev_ms; }, "ms");
}
Row late_intervals() {
    return shown(
        "pacing: intervals late", [](const Figures& f) { return static_cast<double>(f.late); }, "");
}

void print_table(const std::vector<Column>& columns, std::span<const Row> rows,
                 std::vector<int>& met, std::vector<int>& missed) {
    std::printf("  %-38s", "figure");
    for (const Column& c : columns) {
        std::printf(" %14s", c.label.c_str());
    }
    std::printf("  %-16s\n", "target");
    met.assign(columns.size(), 0);
    missed.assign(columns.size(), 0);
    for (const Row& r : rows) {
        std::printf("  %-38s", r.figure.c_str());
        std::string verdicts;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const double v = r.value(columns[i].figures);
            std::printf(" %s", cell(v, r.unit).c_str());
            if (r.met && columns[i].game) {
                const bool ok = r.met(v);
                // The condition picks the vector and the index then picks the column, so one
                // verdict raises exactly one of the two counts.
                ++(ok ? met : missed)[i];
                verdicts += verdicts.empty() ? "" : " / ";
                verdicts += ok ? "ok" : "MISSED";
            }
        }
        std::printf("  %-16s %s\n", r.target, verdicts.c_str());
    }
}

}  // namespace outside
