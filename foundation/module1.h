// Opening the database and the small procedures every part of the program uses.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace Module1 {
// Opens (or creates) the database and reads the result digits, language and
// currency from a_system. False when it could not; the user has been told.
bool OpenDatabase();
// Reads the result digits, language and currency from a_system of the open
// database again (the main window's load: the file is opened once a start).
void ReadSettings();
// The language of the file's settings (1 German, 2 English), read before
// the file is opened, without waiting and without writing anything; 0 where
// it cannot be read at once (no file yet, another program holds it, a file
// that is not one of ours).
int StoredLanguage();
}

namespace FeldInhalt {
// What kind of column a value comes from, for the default of a Null.
enum class FieldKind { Long, Single, YesNo, Other };
// The value, or for a Null: 0 for 32-bit integer and single columns, false
// for Yes/No columns, the empty text for every other kind.
QVariant NullSafeValue(const QVariant& value, FieldKind kind);
}

namespace kordavin {
// A colour as 0xBBGGRR; a system colour (top byte 0x80) becomes the current
// colour of that role.
std::uint32_t OleColorToRgb(std::uint32_t color);
// A stored colour (0xBBGGRR, or a system colour) as a QColor.
QColor colorFromBgr(std::uint32_t bbggrr);
// The style of the red "start" buttons (draw, schedule, round start,
// reorganisation): red while they can be pressed, grey while disabled.
QString redButtonStyle();
}
