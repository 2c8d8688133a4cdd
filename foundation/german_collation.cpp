#include "german_collation.h"

#include <QStringList>
#include <sqlite3.h>

namespace kordavin {

namespace {

// Primary key of one character: its base letter, lower case.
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

// Plain ASCII on both sides is by far the common case: compare in place.
bool asciiCompare(int la, const unsigned char* a, int lb, const unsigned char* b, int* result)
{
    const int n = la < lb ? la : lb;
    for (int i = 0; i < n; ++i) {
        if (a[i] >= 0x80 || b[i] >= 0x80)
            return false;
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (ca != cb) {
            *result = ca < cb ? -1 : 1;
            return true;
        }
    }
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
    if (asciiCompare(la, static_cast<const unsigned char*>(a), lb, static_cast<const unsigned char*>(b), &r))
        return r;
    const QString sa = QString::fromUtf8(static_cast<const char*>(a), la);
    const QString sb = QString::fromUtf8(static_cast<const char*>(b), lb);
    return germanCompare(sa, sb);
}

void gfold(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray folded = germanFold(QString::fromUtf8(txt)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

int germanCompare(const QString& a, const QString& b)
{
    const int p = sign(primary(a).compare(primary(b)));
    if (p != 0)
        return p;
    return sign(a.toLower().compare(b.toLower()));
}

QString germanFold(const QString& s) { return s.toLower(); }

bool registerGermanCollation(sqlite3* handle)
{
    if (!handle)
        return false;
    if (sqlite3_create_collation(handle, "GERMAN", SQLITE_UTF8, nullptr, &collate) != SQLITE_OK)
        return false;
    return sqlite3_create_function(handle, "GFOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &gfold, nullptr, nullptr) == SQLITE_OK;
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
