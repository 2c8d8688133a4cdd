/*
 * Builds a QFont from a designed font name: font() has family() pick the face, then sets size and
 * style on it.
 */
#include "fonts.h"

#include <QHash>

namespace kordavin::fonts {

QString family(const QString& designedName)
{
    // Keys must be lower case, because the lookup lowers the name first; a key with a capital
    // would never match.
    static const QHash<QString, QString> map = {
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("palatino linotype"), QStringLiteral("P052")},
        {QStringLiteral("palatino"), QStringLiteral("P052")},
        {QStringLiteral("book antiqua"), QStringLiteral("P052")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    const QString key = designedName.trimmed().toLower();
    // " Arial " gives "Liberation Sans"; " Foo Sans " has no entry and comes back as "Foo Sans",
    // trimmed but with its case kept.
    return map.value(key, designedName.trimmed());
}

QFont font(const QString& designedName, double pointSize, bool bold, bool italic)
{
    QFont f(family(designedName));
    // Zero or less leaves the default size in place, as Qt rejects such point sizes with a
    // warning.
    if (pointSize > 0)
        f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace kordavin::fonts
