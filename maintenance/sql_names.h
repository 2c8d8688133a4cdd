// Table and column names put into statements (they cannot be bound).
#pragma once

#include <QString>

namespace kordavin::maintenance {

// The name as a quoted SQL identifier.
inline QString quotedName(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace kordavin::maintenance
