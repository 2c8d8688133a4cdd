// The temporary copies of a file open for reading only.
//
// Such a file is never written: what an older layout lacks, and the work
// the file holds for the commit steps, are made up in temporary copies of
// the tables the steps read and write, through which the windows read it.
// They are made at the open and made anew, whole or not at all, at every
// look that finds another program's commit (db_catchup.cpp); where that
// fails, the copies as they were stay, and the failure is told.
#include "db_internal.h"

#include "db_upgrade.h"

#include <QScopeGuard>
#include <QSqlQuery>

namespace kdb {

using namespace detail;

namespace detail {

// Makes the temporary copies through which a file open for reading only is
// read anew, for the file as it is now, in one savepoint, at the open and
// at every later look after another program's commit: the copies made
// before go; what an older layout lacks is made up (the upgrade's copies);
// where work is due for the commit steps, the tables they read and write
// are copied (of the tables they work on in parts, the parts the due work
// touches: the rows the other program wrote itself are read from the file)
// and the steps do the work in them. So the cost follows what the other
// program left due, not the file's history. Where anything fails, the
// savepoint is rolled back: the copies as they were stay, whole.
CopiesMade remakeCopies(QSqlDatabase& db)
{
    CopiesMade made;
    const QVector<TableParts> parted = partedTables();
    QStringList whole = inStepTables();
    for (const TableParts& p : parted)
        whole.removeAll(p.table);
    QString* why = &made.why;
    made.ok = upgrade::wholeOrNothing(db, QStringLiteral("kordavin_copies"), why, [&] {
        if (!upgrade::dropCopies(db, why))
            return false;
        made.layout = upgrade::bringUpToDate(db, true, why);
        if (made.layout != upgrade::Outcome::UpToDate && made.layout != upgrade::Outcome::ReadOnlyOlder)
            return false;
        // An older layout's copies hold work for the steps (the upgrade's);
        // a current file holds what another program left due.
        if (made.layout == upgrade::Outcome::UpToDate) {
            const std::optional<bool> due = workDue(db, why);
            if (!due) {
                made.code = sqlite3_extended_errcode(handleOf(db));
                return false;
            }
            if (!*due)
                return true;
        }
        if (st().opening)
            Db::reportOpenProgress(OpenStage::BringingInStep, 0, 0);
        if (!upgrade::shadowTables(db, whole, why, parted))
            return false;
        if (!Db::transaction([] { return true; })) {
            made.told = true;
            return false;
        }
        return upgrade::showParts(db, parted, why);
    });
    if (made.ok)
        return made;
    if (made.code == SQLITE_OK)
        made.code = upgrade::lastFailureCode();
    qCWarning(lcDatabase).noquote() << "the temporary copies could not be made anew; they stay as they were:"
                                    << made.why;
    return made;
}

// What the user is told where the copies could not be made (a damaged file
// marked so): `detail` receives what goes under it.
QString copiesFailure(const CopiesMade& made, QString* detail)
{
    switch (troubleOfCode(made.code)) {
    case Trouble::Busy: return busyText();
    case Trouble::Full: return fullText();
    case Trouble::Damaged:
        // Whatever else the file holds, it is read as it is from now on.
        st().damaged = true;
        return damagedText();
    default: break;
    }
    if (made.layout == upgrade::Outcome::Newer)
        return newerText();
    *detail = detailOf(made.code);
    return tr("msgboxdbcopies", "Was ein anderes Programm in der Datenbank geändert hat, konnte nicht gelesen werden; "
                                "es wird angezeigt, sobald es gelesen werden kann.\n"
                                "What another program changed in the database could not be read; it is shown as "
                                "soon as it can be read.");
}

}  // namespace detail

bool Db::refreshCopies()
{
    // A damaged file is read as it is; nothing is made of it.
    if (st().damaged)
        return true;
    QSqlDatabase db = connection();
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA query_only = 0"));
    const auto readOnlyAgain = qScopeGuard([&] { pragma.exec(QStringLiteral("PRAGMA query_only = 1")); });
    const CopiesMade made = remakeCopies(db);
    if (made.ok) {
        qCInfo(lcDatabase) << "another program changed the file; the temporary copies follow it";
        return true;
    }
    if (made.told)
        return false;
    QString detail;
    const QString what = copiesFailure(made, &detail);
    return fail(what, detail, true);
}

}  // namespace kdb
