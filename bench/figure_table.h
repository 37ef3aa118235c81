#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "bench/outside.h"

// The outside runner's tables: a figure a row, a program on one window
// system a column, each game column's verdict beside its target.
namespace outside {

// One figure of a table: how to read it from a measurement, and its target.
struct Row {
    std::string figure;
    std::function<double(const Figures&)> value;
    const char* unit;  // "" for a count
    const char* target;
    std::function<bool(double)> met;  // empty where there is no target
};

// A figure shown without a target.
Row shown(const std::string& figure, double (*value)(const Figures&), const char* unit);

// The rows the summary and the table beside busy processes both show as they are.
Row largest_deviation();
Row late_intervals();

// A column of a table: a program on one window system.
struct Column {
    std::string label;
    Figures figures;
    bool game;  // targets are the game's; floors only stand beside them
};

// Every row for every column, then the verdicts of the game columns: "ok"
// or "MISSED", in their order; `met` and `missed` count them by column.
void print_table(const std::vector<Column>& columns, std::span<const Row> rows,
                 std::vector<int>& met, std::vector<int>& missed);

}  // namespace outside
