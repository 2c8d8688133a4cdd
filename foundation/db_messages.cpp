// How a failure is told, and the user's texts about the file.
//
// Every failure is told once, with its reason in plain words (another
// program holds the file, a damaged file, a full disk, a file that cannot be
// written) and, for any other, the database's code under it; the database's
// own words go to the log. Inside a transaction the failure is told when it
// rolls back; inside a reading (Db::reading) the first is told when the
// reading ends; that another program holds the file is told once in an
// action. A file found damaged is written no more.
#include "db_internal.h"

#include "mod_language.h"
#include "seams.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace kdb {

using namespace detail;

namespace {

QString describeValues(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    return out.join(QStringLiteral(", "));
}

}  // namespace

namespace detail {

// The kind of trouble SQLite's (extended) code of a failure tells.
Trouble troubleOfCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Trouble::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Trouble::Damaged;
    case SQLITE_FULL:
        return Trouble::Full;
    case SQLITE_READONLY:
        // A write that was cut off left a journal that only a program with
        // write access can play back.
        if (code == SQLITE_READONLY_DBMOVED)
            return Trouble::Moved;
        return code == SQLITE_READONLY_ROLLBACK || code == SQLITE_READONLY_RECOVERY ? Trouble::Recovery
                                                                                   : Trouble::ReadOnly;
    default:
        return Trouble::Other;
    }
}

Trouble troubleOf(const QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h ? troubleOfCode(sqlite3_extended_errcode(h)) : Trouble::Other;
}

// Tells the user of a failure. A wait for the file shown until now is over
// first: the statement that waited is done, and its text must not stand
// over the message (nor take its clicks).
void tell(const QString& text)
{
    waitOver();
    kordavin::Prompt::message(nullptr, text, kordavin::PromptIcon::Critical);
}

// Tells the user of a failure, or, inside a reading, holds the first one to
// tell when the reading ends. That another program holds the file is told
// once in an action, however many of its statements it stopped.
void report(const QString& text, bool held)
{
    if (st().holdFailures)
        return;
    if (held) {
        if (st().action.toldHeld)
            return;
        beginAction();
        st().action.toldHeld = true;
    }
    if (st().readingDepth > 0 || st().holdingTells > 0) {
        if (st().heldMessage.isEmpty())
            st().heldMessage = text;
        return;
    }
    tell(text);
}

HoldTelling::HoldTelling() { ++st().holdingTells; }

HoldTelling::~HoldTelling()
{
    if (--st().holdingTells == 0 && st().readingDepth == 0 && !st().heldMessage.isEmpty())
        tell(std::exchange(st().heldMessage, QString()));
}

QString tr(const char* key, const char* german)
{
    QString text = QString::fromUtf8(german);
    mod_language::GetText(text, QString::fromLatin1(key));
    return text;
}

// A full disk, in plain words. The texts of the file are read where they
// can be; until then (an upgrade) the text is in both languages.
QString fullText()
{
    return tr("msgboxdbfull", "Auf dem Datenträger ist kein Platz mehr frei; es wurde nichts gespeichert. Bitte Platz "
                              "schaffen (zum Beispiel nicht mehr benötigte Dateien löschen) und es dann noch einmal "
                              "versuchen.\n"
                              "The disk is full; nothing was saved. Please make room (for example by deleting files "
                              "you no longer need) and then try again.");
}

QString upgradeFailedText()
{
    return tr("msgboxdbupgrade", "Die Datenbank konnte nicht auf den Stand dieser Version gebracht werden; sie bleibt "
                                 "unverändert:\n"
                                 "The database could not be brought up to date for this version; it stays "
                                 "unchanged:");
}

QString upgradeFullText()
{
    return tr("msgboxdbupgradefull",
              "Auf dem Datenträger ist kein Platz mehr frei, um die Datenbank auf den Stand dieser Version zu "
              "bringen; sie bleibt unverändert. Bitte Platz schaffen (zum Beispiel nicht mehr benötigte Dateien "
              "löschen) und das Programm dann neu starten.\n"
              "The disk is full, so the database cannot be brought up to date for this version; it stays "
              "unchanged. Please make room (for example by deleting files you no longer need) and then start the "
              "program again.");
}

// The messages about the file itself: where the file's texts cannot be read
// yet (it is not open, or not yet known in which language), in both
// languages.
QString openFailedText()
{
    return tr("msgboxdbopen", "Die Datenbank konnte nicht geöffnet werden:\nThe database could not be opened:");
}

QString notOpenText()
{
    return tr("msgboxdbnotopen", "Die Datenbank ist nicht geöffnet.\nThe database is not open.");
}

QString newerText()
{
    return tr("msgboxdbnewer", "Die Datei stammt von einer neueren Version des Programms. Sie bleibt unverändert; "
                               "bitte verwenden Sie die neuere Version.\n"
                               "The file was made by a newer version of the program. It stays unchanged; please use "
                               "the newer version.");
}

// A new file has no texts to read yet: both languages.
QString createFullText()
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei, um die Datenbank anzulegen. Bitte Platz "
                          "schaffen (zum Beispiel nicht mehr benötigte Dateien löschen) und das Programm dann neu "
                          "starten.\n"
                          "The disk is full, so the database cannot be created. Please make room (for example by "
                          "deleting files you no longer need) and then start the program again.");
}

QString busyText()
{
    return tr("msgboxdbbusy", "Die Datenbank wird gerade von einem anderen Programm benutzt; es wurde nichts "
                              "geändert. Bitte in einem Moment noch einmal versuchen.\n"
                              "The database is in use by another program right now; nothing was changed. "
                              "Please try again in a moment.");
}

QString damagedText()
{
    return tr("msgboxdbdamaged", "Die Datenbank ist beschädigt; sie bleibt unverändert. Bitte das Programm "
                                 "schließen und die Datei durch die letzte Sicherungskopie ersetzen.\n"
                                 "The database is damaged; it stays unchanged. Please close the program and "
                                 "replace the file with your latest backup copy.");
}

// Why a statement failed, in words for the user: a read-only file says so,
// as do a file that another program holds and a damaged one.
QString statementFailed()
{
    switch (troubleOf(Db::connection())) {
    case Trouble::Busy: return busyText();
    case Trouble::Damaged: return damagedText();
    case Trouble::Full: return fullText();
    case Trouble::Moved: return movedText();
    default: break;
    }
    // A write refused since a damaged page was met: the file stays as it is.
    if (st().damaged)
        return damagedText();
    if (st().readOnly)
        return tr("msgboxdbreadonlysave", "Die Datenbank ist schreibgeschützt; es wurde nichts gespeichert.");
    return tr("msgboxdberror", "Der Datenbankbefehl ist fehlgeschlagen; es wurde nichts geändert.");
}

// The database's code of a failure, in the user's language, for whoever
// helps him; nothing for none.
QString detailOf(int code)
{
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return {};
    return tr("msgboxdbdetail", "Technische Angabe: Fehler %1 der Datenbank\nTechnical detail: database error %1")
        .arg(code);
}

// What the user is told under the message of a failed statement: where the
// message names the trouble (another program, damage, a full disk, a file
// that cannot be written), nothing more; else the database's code of the
// failure, in the user's language, for whoever helps him. The database's
// own words, in English, go to the log.
QString engineDetail()
{
    const Trouble t = troubleOf(Db::connection());
    if (t != Trouble::Other || st().damaged || st().readOnly)
        return {};
    sqlite3* h = handleOf(Db::connection());
    return detailOf(h ? sqlite3_extended_errcode(h) : SQLITE_OK);
}

}  // namespace detail

bool detail::failOpening(const QString& file, int trouble, const QString& detail)
{
    QString what;
    switch (Trouble(trouble)) {
    case Trouble::Busy: what = busyText(); break;
    case Trouble::Damaged: what = damagedText(); break;
    case Trouble::Recovery:
        what = tr("msgboxdbrecovery", "Ein Schreibvorgang in die Datenbank wurde unterbrochen. Um ihn "
                                      "abzuschließen, braucht das Programm Schreibrecht auf die Datei und ihren "
                                      "Ordner; bis dahin bleibt sie unverändert.\n"
                                      "A write to the database was interrupted. To complete it the program needs "
                                      "write access to the file and its folder; until then the file stays "
                                      "unchanged.");
        break;
    case Trouble::Full: what = fullText(); break;
    case Trouble::ReadOnly:
    case Trouble::Moved:
    case Trouble::Other:
        what = openFailedText();
        break;
    }
    return fail(what + QLatin1Char(' ') + file, detail);
}

bool detail::fail(const QString& what, const QString& detail, bool read)
{
    st().lastError = detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail;
    // Another program holds the file, or moved it: told once in an action.
    st().lastFailureHeld = what.startsWith(busyText()) || what.startsWith(movedText());
    st().lastFailureFull = what.startsWith(fullText());
    // Inside a reading whatever fails leaves what the window shows in part.
    if (read || st().readingDepth > 0)
        ++st().readFailures;
    // Whatever else a damaged file holds, nothing more is written into it:
    // the message says it stays unchanged.
    if (!st().damaged && troubleOf(Db::connection()) == Trouble::Damaged)
        markDamaged();
    if (st().transactionDepth > 0) {
        // The enclosing transaction reports once when it rolls back.
        st().transactionFailed = true;
        st().failureToTell = true;
        return false;
    }
    report(st().lastError, st().lastFailureHeld);
    return false;
}

bool detail::failStatement(const QString& sql, const QVariantList& values, const QString& why, bool read)
{
    qCWarning(lcDatabase).noquote() << "statement failed:" << sql << "| values:" << describeValues(values) << "|"
                                    << why;
    return fail(statementFailed(), engineDetail(), read);
}

void detail::markDamaged()
{
    st().damaged = true;
    QSqlQuery(Db::connection()).exec(QStringLiteral("PRAGMA query_only = 1"));
}

QString Db::lastError() { return st().lastError; }

bool Db::reading(const std::function<void()>& reads)
{
    const qint64 before = st().readFailures;
    if (st().readingDepth == 0)
        st().readFailuresBefore = before;
    ++st().readingDepth;
    // The outermost reading ends its picture of the file before it tells
    // what failed (the message must not hold the file while it stands), and
    // leaves it to a hold under way (HoldTelling) to tell once the file is
    // given back.
    const auto over = [](bool thrown) {
        if (--st().readingDepth > 0)
            return;
        if (thrown)
            st().heldMessage.clear();
        endPicture();
        if (st().holdingTells == 0 && !st().heldMessage.isEmpty())
            tell(std::exchange(st().heldMessage, QString()));
    };
    try {
        reads();
    } catch (...) {
        over(true);
        throw;
    }
    over(false);
    return st().readFailures == before;
}

bool Db::readingHasFailed() { return st().readingDepth > 0 && st().readFailures != st().readFailuresBefore; }

void Db::readingFailed()
{
    if (st().readingDepth > 0)
        ++st().readFailures;
}

}  // namespace kdb
