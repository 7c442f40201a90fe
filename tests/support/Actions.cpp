/*
 * Looks the action up by object name among all descendants of the window; a failed check records a
 * non-fatal failure and returns, so the calling test carries on without the action.
 */
#include "tests/support/Actions.h"

#include <QAction>
#include <gtest/gtest.h>

namespace testsupport {

void Trigger(QObject& window, const char* name) {
    const QList<QAction*> found = window.findChildren<QAction*>(QString::fromUtf8(name));
    if (found.size() != 1) {
        ADD_FAILURE() << "the window has " << found.size() << " actions named " << name;
        return;
    }
    QAction& action = *found.front();
    if (!action.isEnabled()) {
        ADD_FAILURE() << name << " is disabled: a user could not choose it";
        return;
    }
    action.trigger();
}

} // namespace testsupport
