// Headers that nearly every source of the program includes; compiled once per
// target so that each source does not parse Qt's widget headers again.
#pragma once
#ifdef __cplusplus
#include <QtCore>
#include <QtGui>
#include <QtWidgets>
#include <QtSql>
#endif
