// The shipped texts: a text key that several windows share (a button name,
// say) must read the same wherever it is shipped, or the window whose file
// happens to load last decides what every other window shows.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QRegularExpression& textRow()
{
    static const QRegularExpression row(QStringLiteral(
        R"(^INSERT INTO a_language \(lg_form, lg_lblidx, lg_lgidx, lg_text\) VALUES \('((?:[^']|'')*)', (-?\d+), (\d+), '((?:[^']|'')*)'\);)"));
    return row;
}

// Every shipped text by "key|index|language".
QHash<QString, QString> shippedTexts()
{
    QHash<QString, QString> out;
    const QDir dir(QStringLiteral(":/data"));
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
            if (const auto m = textRow().match(line); m.hasMatch())
                out.insert(m.captured(1) + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') + m.captured(3),
                           m.captured(4));
    }
    return out;
}

}  // namespace

TEST(ShippedTexts, EveryKeyHasOneTextPerLanguage)
{
    const QRegularExpression& row = textRow();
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

TEST(ShippedTexts, TheCoinMoneyCountIsCalledTheSameInEveryWindow)
{
    // The legs that the coin money counts: the double knock-out sheet's short
    // column says what the coin-money windows say.
    const QHash<QString, QString> t = shippedTexts();
    for (const char* language : {"1", "2"}) {
        const QString word = t.value(QStringLiteral("frmEinwurfMSFlexGrid1|2|") + QLatin1String(language)).trimmed();
        ASSERT_FALSE(word.isEmpty());
        EXPECT_EQ(t.value(QStringLiteral("frmEinwurfRRMSFlexGrid1|2|") + QLatin1String(language)).trimmed(), word);
        const QString sheet = t.value(QStringLiteral("frmDKORaster16_fsMSFlexGrid4|2|") + QLatin1String(language)).trimmed();
        EXPECT_TRUE(sheet == word || (sheet.size() >= 2 && word.startsWith(sheet))) << sheet.toStdString();
    }
}
