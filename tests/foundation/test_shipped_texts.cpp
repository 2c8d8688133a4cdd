// The shipped texts: a text key that several windows share (a button name,
// say) must read the same wherever it is shipped, or the window whose file
// happens to load last decides what every other window shows.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ShippedTexts, EveryKeyHasOneTextPerLanguage)
{
    static const QRegularExpression row(QStringLiteral(
        R"(^INSERT INTO a_language \(lg_form, lg_lblidx, lg_lgidx, lg_text\) VALUES \('((?:[^']|'')*)', (-?\d+), (\d+), '((?:[^']|'')*)'\);)"));
    QHash<QString, QPair<QString, QString>> seen;  // key -> (file, text)
    const QDir dir(QStringLiteral(":/data"));
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int rows = 0;
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const auto m = row.match(line);
            if (!m.hasMatch())
                continue;
            ++rows;
            const QString key = m.captured(1).toLower() + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') + m.captured(3);
            const auto it = seen.constFind(key);
            if (it != seen.constEnd())
                EXPECT_EQ(it->second, m.captured(4))
                    << "key " << key.toStdString() << " in " << it->first.toStdString() << " and " << name.toStdString();
            else
                seen.insert(key, {name, m.captured(4)});
        }
    }
    EXPECT_GT(rows, 100);
}
