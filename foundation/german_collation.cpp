#include "german_collation.h"

#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace kordavin {

namespace {

// The base letters of U+00C0..U+00FF, lower case, as the canonical
// decomposition without its accents gives them; 0 where the character has
// no decomposition (it is only lowered).
constexpr char kLatin1Base[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',   // C0-CF
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   0,     // D0-DF
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',   // E0-EF
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   'y'};  // F0-FF

// Primary key of a text: every character's base letter, lower case.
QString primary(const QString& s)
{
    QString out;
    out.reserve(s.size() + 4);
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(c.toLower());
            continue;
        }
        if (u == 0x00DF || u == 0x1E9E) {  // ß, ẞ
            out.append(QStringLiteral("ss"));
            continue;
        }
        if (u >= 0xC0 && u <= 0xFF) {  // the common accented letters, without normalising
            const char base = kLatin1Base[u - 0xC0];
            out.append(base ? QChar(QLatin1Char(base)) : c.toLower());
            continue;
        }
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        for (QChar dc : d) {
            if (dc.category() == QChar::Mark_NonSpacing)
                continue;
            out.append(dc.toLower());
        }
    }
    return out;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// A to Z lowered; every other character as it is.
constexpr int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Plain ASCII is by far the common case: compare in place as long as both
// texts are ASCII. Up to the first other byte the two texts are equal in
// every respect the order looks at, so the rest decides: *common tells the
// caller where to go on.
bool asciiCompare(int la, const unsigned char* a, int lb, const unsigned char* b, int* result, int* common)
{
    const int n = la < lb ? la : lb;
    for (int i = 0; i < n; ++i) {
        if (a[i] >= 0x80 || b[i] >= 0x80) {
            *common = i;
            return false;
        }
        const int ca = asciiLower(a[i]);
        const int cb = asciiLower(b[i]);
        if (ca != cb) {
            *result = ca < cb ? -1 : 1;
            return true;
        }
    }
    *common = n;
    for (int i = n; i < la; ++i)
        if (a[i] >= 0x80)
            return false;
    for (int i = n; i < lb; ++i)
        if (b[i] >= 0x80)
            return false;
    *result = la == lb ? 0 : (la < lb ? -1 : 1);
    return true;
}

int collate(void*, int la, const void* a, int lb, const void* b)
{
    int r = 0;
    int common = 0;
    const auto* ua = static_cast<const unsigned char*>(a);
    const auto* ub = static_cast<const unsigned char*>(b);
    if (asciiCompare(la, ua, lb, ub, &r, &common))
        return r;
    // The equal ASCII start (a whole number of characters) leaves the order to the rest.
    const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(ua + common), la - common);
    const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(ub + common), lb - common);
    return germanCompare(sa, sb);
}

void gfold(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // ASCII (most names) is lowered in place, without a round trip through QString.
    QByteArray folded(txt, n);
    bool ascii = true;
    for (char& ch : folded) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
        ch = char(asciiLower(ch));
    }
    if (!ascii)
        folded = germanFold(QString::fromUtf8(txt, n)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Appends the UTF-16 units of `s` so that their bytes compare as the units
// do, one unit after the other, and none begins with the byte 0 that ends
// the first form: 2 to 0x7F (most names) as one byte; 0 and 1 as two bytes
// that begin with 1; every other unit as three, from 0x80 on.
void appendUnits(QByteArray& out, const QString& s)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 2 && u < 0x80)
            out.append(char(u));
        else if (u < 2)
            out.append('\1').append(char(u + 1));
        else
            out.append(char(0x80 | (u >> 12)))
                .append(char(0x80 | ((u >> 6) & 0x3f)))
                .append(char(0x80 | (u & 0x3f)));
    }
}

// A text's key begins with 1 (its forms follow); that of a value that is no
// text (in a column of text: a BLOB) with 2, its bytes following, so that
// such values stand after every text in the order SQLite gives them.
constexpr char kTextKey = 1;
constexpr char kNotTextKey = 2;

void germankey(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray key;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        key = germanSortBytes(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                                sqlite3_value_bytes(argv[0])));
    } else {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(argv[0]));
        key = QByteArray(1, kNotTextKey) + QByteArray(bytes, sqlite3_value_bytes(argv[0]));
    }
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

QByteArray germanSortBytes(const QString& s)
{
    const GermanSortKey k = germanSortKey(s);
    QByteArray out;
    out.reserve(2 + k.primary.size() + k.lower.size());
    out.append(kTextKey);
    appendUnits(out, k.primary);
    out.append('\0');
    appendUnits(out, k.lower);
    return out;
}

GermanSortKey germanSortKey(const QString& s) { return {primary(s), s.toLower()}; }

int compareGermanSortKeys(const GermanSortKey& a, const GermanSortKey& b)
{
    const int p = sign(a.primary.compare(b.primary));
    return p != 0 ? p : sign(a.lower.compare(b.lower));
}

int germanCompare(const QString& a, const QString& b)
{
    return compareGermanSortKeys(germanSortKey(a), germanSortKey(b));
}

QString germanFold(const QString& s) { return s.toLower(); }

bool registerGermanCollation(sqlite3* handle)
{
    if (!handle)
        return false;
    if (sqlite3_create_collation(handle, "GERMAN", SQLITE_UTF8, nullptr, &collate) != SQLITE_OK)
        return false;
    return sqlite3_create_function(handle, "GFOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &gfold, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "GERMANKEY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &germankey, nullptr, nullptr) == SQLITE_OK;
}

QString germanOrder(const QString& orderBy)
{
    QStringList terms = orderBy.split(QLatin1Char(','));
    for (QString& term : terms) {
        QString t = term.trimmed();
        if (t.isEmpty() || t.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive))
            continue;
        QString direction;
        for (const QLatin1String d : {QLatin1String(" ASC"), QLatin1String(" DESC")}) {
            if (t.endsWith(d, Qt::CaseInsensitive)) {
                direction = t.right(d.size());
                t.chop(d.size());
                t = t.trimmed();
                break;
            }
        }
        term = t + QStringLiteral(" COLLATE GERMAN") + direction;
    }
    return terms.join(QStringLiteral(", "));
}

}  // namespace kordavin
