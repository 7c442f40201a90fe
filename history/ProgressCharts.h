#pragma once

#include "history/RunSeries.h"

class QWidget;

// The three charts of the progress window. They are made by the charts module, which the
// window loads when it is first opened (platform/Modules.h), so Qt Charts and the OpenGL
// libraries behind it are not mapped before.
namespace history {

struct ProgressCharts {
    // words per minute per run, their moving average and the effective speed of checked runs
    QWidget* words = nullptr;
    QWidget* daily = nullptr; // minutes of reading per day
    QWidget* tempo = nullptr; // the tempo at the end of each run
};

inline constexpr char kChartsModule[] = "vornalet_charts.so";
inline constexpr char kChartsModuleEntry[] = "vornalet_make_progress_charts";
// Makes the charts of series into *out; the caller takes the widgets.
using MakeProgressCharts = void (*)(const ProgressSeries& series, ProgressCharts* out);

} // namespace history
