// The transaction of one user action, and its commit steps.
//
// Db::transaction runs an action's work as one transaction, begun
// immediate; whatever fails inside rolls it back whole and is told once.
// Before it commits, the commit steps that the subsystems registered bring
// the data they derive in step with what the work wrote, pass after pass
// until a pass writes nothing. The file's triggers record the work due for
// them in the tables the steps named, which the open, every look for other
// programs' commits and a file open for reading only ask.
#include "db_internal.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kdb {

using namespace detail;

QStringList detail::dueTables()
{
    QStringList out;
    for (const DbState::CommitStep& step : st().commitSteps)
        for (const QString& t : step.tables.due)
            if (!out.contains(t))
                out << t;
    return out;
}

namespace {

// The condition of nothingDueCondition, on the tables as `schema` (with its
// dot, or empty: as the names find them) holds them.
QString nothingDueIn(const QString& schema)
{
    QStringList none;
    for (const QString& t : dueTables())
        none << QStringLiteral("not exists (select 1 from ") + schema + t + QLatin1Char(')');
    return none.isEmpty() ? QStringLiteral("1") : none.join(QStringLiteral(" and "));
}

}  // namespace

QString nothingDueCondition() { return nothingDueIn({}); }

QStringList detail::inStepTables()
{
    QStringList out;
    for (const DbState::CommitStep& step : st().commitSteps)
        for (const QString& t : step.tables.writes + step.tables.due)
            if (!out.contains(t))
                out << t;
    return out;
}

QVector<TableParts> detail::partedTables()
{
    QVector<TableParts> out;
    for (const DbState::CommitStep& step : st().commitSteps)
        out += step.tables.parted;
    return out;
}

namespace detail {

// Whether the file holds work for the commit steps: rounds or points
// schemes whose derived rows another program's changes left due. Nothing
// when that could not be read (`why`: the database's words): a read that
// failed never passes for one that found nothing due.
std::optional<bool> workDue(QSqlDatabase& db, QString* why, bool inTheFile)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select not (") + nothingDueIn(inTheFile ? QStringLiteral("main.") : QString()) +
               QLatin1Char(')')) &&
        q.next())
        return q.value(0).toBool();
    if (why)
        *why = q.lastError().text();
    return std::nullopt;
}

}  // namespace detail

bool Db::inTransaction() { return st().transactionDepth > 0; }

int Db::addCommitStep(const std::function<bool()>& step, const std::function<QString()>& failure,
                       const StepTables& tables)
{
    const int number = st().nextStepNumber++;
    st().commitSteps.append({number, step, failure, tables});
    return number;
}

void Db::removeCommitStep(int number)
{
    st().commitSteps.removeIf([&](const DbState::CommitStep& s) { return s.number == number; });
}

QString Db::rowsOf(const QString& table)
{
    if (st().copies.inSteps)
        if (const auto copy = st().copies.rows.constFind(table); copy != st().copies.rows.cend())
            return *copy;
    return table;
}

namespace {

// Passes of the commit steps after which a transaction whose steps still
// write gives up (a step that finds work in every pass would never end).
constexpr int kMaxCommitPasses = 16;

// A step that gave up: its text (or the general one) held to tell.
bool failCommitStep(const std::function<QString()>& failure)
{
    const QString what = failure ? failure() : QString();
    return fail(what.isEmpty() ? statementFailed() : what, {});
}

}  // namespace

bool detail::runCommitSteps()
{
    sqlite3* handle = handleOf(Db::connection());
    const auto changes = [&] { return handle ? sqlite3_total_changes64(handle) : 0; };
    // Steps may be added while one runs (not by the program); the passes
    // work on the steps as they were.
    const QVector<DbState::CommitStep> steps = st().commitSteps;
    const DbState::CommitStep* lastWriter = nullptr;
    for (int pass = 0; pass < kMaxCommitPasses; ++pass) {
        lastWriter = nullptr;
        for (const DbState::CommitStep& step : steps) {
            const sqlite3_int64 before = changes();
            const bool ok = step.run();
            if (st().transactionFailed)
                return false;  // a failed statement, told as such
            if (!ok) {
                qCWarning(lcDatabase) << "commit step" << step.number << "gave up without a failed statement";
                return failCommitStep(step.failure);
            }
            if (changes() != before)
                lastWriter = &step;
        }
        if (!lastWriter)
            return true;
    }
    qCWarning(lcDatabase) << "commit step" << lastWriter->number << "still wrote after" << kMaxCommitPasses
                          << "passes";
    return failCommitStep(lastWriter->failure);
}

bool Db::transaction(const std::function<bool()>& work)
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return fail(notOpenText(), {});
    if (st().transactionDepth > 0) {
        // Nested: part of the outer action. Work that gives up rolls the
        // outer one back too; it told the user itself, or a failed
        // statement inside it is told once, by the outer one.
        ++st().transactionDepth;
        bool ok = false;
        try {
            ok = work() && !st().transactionFailed;
        } catch (...) {
            --st().transactionDepth;
            throw;  // the outermost transaction reports it
        }
        --st().transactionDepth;
        if (!ok)
            st().transactionFailed = true;
        return ok;
    }
    if (refusedWhileWaiting(QStringLiteral("BEGIN")))
        return false;
    beforeAWrite();
    // Inside a transaction the connection itself opened (the file's
    // upgrade), this one is a savepoint of it: its work and steps are undone
    // alone when they fail, and land with that transaction's commit.
    const bool inner = !outsideAnyTransaction(db);
    if (!inner && refusedAsMoved(false))
        return false;
    const auto run = [&db](const QString& sql) {
        const WaitScope waited;
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        qCWarning(lcDatabase).noquote() << sql << "failed:" << q.lastError().text();
        return false;
    };
    // The write lock is taken at the start, where the wait for another
    // program still applies: a transaction that read first and then met
    // another writer would fail at once. A file open for reading only takes
    // none.
    if (!run(inner ? QStringLiteral("SAVEPOINT kordavin_action")
                   : st().readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return fail(statementFailed(), engineDetail());
    // What another program left is brought in under the transaction's lock,
    // before its work reads anything: no commit lands in between. A failure
    // of that is told once the transaction has given the file back.
    LookUnderLock look;
    if (!inner) {
        const HoldTelling hold;
        const std::optional<LookUnderLock> looked = lookUnderTheLock();
        if (!looked) {
            run(QStringLiteral("ROLLBACK"));
            return false;
        }
        look = *looked;
    }
    st().transactionDepth = 1;
    st().transactionFailed = false;
    st().failureToTell = false;
    st().lastError.clear();
    bool ok = false;
    QString thrown;
    try {
        ok = (!look.workFirst || runCommitSteps()) && work() && !st().transactionFailed && runCommitSteps();
    } catch (const std::exception& e) {
        ok = false;
        thrown = QString::fromLocal8Bit(e.what());
    } catch (...) {
        ok = false;
        thrown = QStringLiteral("unknown exception");
    }
    // A file moved while the work ran takes none of it.
    if (ok && !inner && !st().transactionFailed)
        ok = !refusedAsMoved(false);
    const bool failed = !ok || st().transactionFailed;
    const bool tell = st().failureToTell;
    st().transactionDepth = 0;
    st().transactionFailed = false;
    st().failureToTell = false;
    const auto rollBack = [&] {
        if (inner) {
            run(QStringLiteral("ROLLBACK TO kordavin_action"));
            run(QStringLiteral("RELEASE kordavin_action"));
        } else {
            run(QStringLiteral("ROLLBACK"));
        }
    };
    if (!failed) {
        if (run(inner ? QStringLiteral("RELEASE kordavin_action") : QStringLiteral("COMMIT"))) {
            // What the look found is brought in now.
            if (look.version)
                st().seenVersion = *look.version;
            if (!inner) {
                // A file moved during the commit took it, never the one
                // now at the path: the user hears that it is not there.
                if (fileMoved())
                    return fail(movedText(), {});
                emptyTheLogAfterACommit();
            }
            return true;
        }
        // Another program holds the file, the disk is full, ...: nothing was
        // saved, and the user hears why, taken before the rollback answers
        // for the connection.
        const QString what = statementFailed();
        const QString detail = engineDetail();
        rollBack();
        return fail(what, detail);
    }
    rollBack();
    if (!thrown.isEmpty()) {
        qCWarning(lcDatabase).noquote() << "transaction ended by an exception:" << thrown;
        return fail(tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert.\n"
                                        "The database command failed; nothing was changed."),
                    {});
    }
    // A failure inside (a statement, a commit step) is told once, here;
    // work that gave up after telling the user is not told again.
    if (tell)
        report(st().lastError.isEmpty() ? statementFailed() : st().lastError, st().lastFailureHeld);
    return false;
}

}  // namespace kdb
