#pragma once
// Saves a widget as a PNG for review; the folder is ORV_SNAPSHOT_DIR, or the test's
// binary folder's "snapshots" when unset.
#include <QString>

class QWidget;

namespace testsupport {

// Returns the written file's path, or an empty text when the picture could not be saved.
QString saveWidgetPng(QWidget* widget, const QString& name);

} // namespace testsupport
