// The fonts the windows were designed with do not exist on Linux. This is the
// one place that maps a designed font name to an installed free font of the
// same metrics or, where none exists, a close one:
//   MS Sans Serif, Arial, Helvetica      -> Liberation Sans (fonts-liberation)
//   Verdana, Tahoma                       -> DejaVu Sans (fonts-dejavu-core)
//   Palatino Linotype, Palatino, Book Antiqua -> P052 (fonts-urw-base35)
//   Times New Roman                       -> Liberation Serif
//   Courier New                           -> Liberation Mono
// Unknown names are passed through unchanged.
#pragma once

#include <QFont>
#include <QString>

namespace kordavin::fonts {

QString family(const QString& designedName);

// A font by its designed name and size in points.
QFont font(const QString& designedName, double pointSize, bool bold = false, bool italic = false);

}  // namespace kordavin::fonts
