// Comparing and sorting names as a German user expects: case does not count,
// umlauts stand beside their base letters ("Ärger" with A), ß beside ss.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;

namespace kordavin {

// <0, 0, >0. Letters are compared without case and accents first; where that
// ties, the unaccented form comes before the accented one. Case alone never
// makes two texts different.
int germanCompare(const QString& a, const QString& b);

// The two forms the German order compares, one after the other: the letters
// without case and accents, then the text without case.
struct GermanSortKey {
    QString primary;
    QString lower;
};
GermanSortKey germanSortKey(const QString& s);
// <0, 0, >0 as germanCompare gives for the texts the keys were made of.
int compareGermanSortKeys(const GermanSortKey& a, const GermanSortKey& b);

// The German order as bytes, for an index that stock SQLite keeps: the keys
// of two texts compare as bytes (memcmp, the shorter first where one begins
// the other, as SQLite compares BLOBs) as germanCompare compares the texts.
// Both forms the order compares, one after the other, the first ended by a
// byte that sorts before every unit (a name of plain ASCII: a byte a letter).
QByteArray germanSortBytes(const QString& s);

// The text folded for case-insensitive searching (lower case, umlauts kept).
QString germanFold(const QString& s);

// An ORDER BY list with the German order on every term:
// "m_nname DESC, m_vname" -> "m_nname COLLATE GERMAN DESC, m_vname COLLATE GERMAN".
// Terms that already name a collation stay as they are; numbers sort as numbers.
QString germanOrder(const QString& orderBy);

// Registers the collation GERMAN and the functions GFOLD(text) and
// GERMANKEY(value) on a connection's handle. GERMANKEY gives a text's
// germanSortBytes, and for a value that is no text (a BLOB) a key after
// every text's, the BLOBs in the order SQLite gives them; NULL for NULL.
bool registerGermanCollation(sqlite3* handle);

}  // namespace kordavin
