#pragma once

class QObject;

namespace testsupport {

// Chooses the window's menu item or key named `name` (its object name) as a user would:
// the action must exist once among the window's children and be enabled, and a checkable
// item toggles as a click toggles it. A missing, doubled or disabled action fails the test.
void Trigger(QObject& window, const char* name);

} // namespace testsupport
