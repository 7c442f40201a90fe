#pragma once

class QTabWidget;

// Page tabs in as many rows as their captions need, as a multi-line page control shows
// them: rows are filled in page order and stretched to the full width, and the row holding
// the selected page lies next to the pages. The tab widget's own one-row bar is hidden;
// the rows take its place above the pages, whose area shrinks by the rows' height. Hidden
// tabs (QTabWidget::setTabVisible) take no place.
namespace multilinetabs {

void install(QTabWidget* tabs);
// Lays the rows out again (after tabs were hidden or shown).
void update(QTabWidget* tabs);

} // namespace multilinetabs
