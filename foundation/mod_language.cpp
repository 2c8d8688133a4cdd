/*
 * Finds the texts of the user interface in memory and puts them on controls or into the caller's
 * buffers. The Translate and Get functions build a key, mostly from object names, and hand it to
 * lookup(), which searches the table of the language in state().LanguageIndex. That table comes
 * from a cache which is filled at the first lookup or beforehand by loadLanguage(). A lookup that
 * finds nothing leaves its target as it was, so callers set the fallback first. LoadGlobalTexts()
 * must settle the language before it reads texts, since lookups go by the current one.
 */
#include "mod_language.h"

#include "db.h"
#include "flexgrid.h"
#include "shared_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>
#include <QVector>

using kordavin::state;

namespace mod_language {

namespace {

// One stored text with its label index. Entries under the same key stand in the order of their
// rows, which lookup() relies on.
struct Entry {
    int index;
    QString text;
};

// Keys compare without case, as the stored keys always did.
using Table = QHash<QString, QVector<Entry>>;

// The texts of a language, and whether they were read whole.
struct Language {
    Table rows;
    // Stays false after a failed or partial read: the rows that came still serve lookups, but
    // loadLanguage() will read the language again.
    bool whole = false;
};

struct Cache {
    QHash<int, Language> languages;
};

Cache& cache()
{
    static Cache c;
    return c;
}

// Both readers take the columns by position (0 key, 1 index, 2 text), and the order by rowid is
// what makes the last entry of a key the last one stored. A change here must keep both.
const QString& languageQuery()
{
    static const QString sql =
        QStringLiteral("select lg_form, lg_lblidx, lg_text from a_language WHERE lg_lgidx = ? ORDER BY rowid");
    return sql;
}

// Gives the table of a language, reading it at the first request. The reference points into the
// cache, so it must not be kept across loadLanguage() or clearCache().
const Table& tableFor(int language)
{
    auto it = cache().languages.find(language);
    if (it != cache().languages.end())
        return it->rows;
    // Held before it is filled: a message about a failing read of the texts
    // must not ask for the texts again. Read on the connection itself, not
    // as a statement of the program: a message of a failing statement looks
    // its text up here.
    Language& l = *cache().languages.insert(language, Language{});
    // The empty entry is already held at this point, so later lookups find it and do not try the
    // database again until loadLanguage() or clearCache() changes the cache.
    if (!kdb::Db::isOpen())
        return l.rows;
    // A missing or unreadable text is no error: the designed text stays,
    // and the texts are read again by the next loadLanguage().
    QSqlQuery q(kdb::Db::connection());
    q.setForwardOnly(true);
    if (!q.prepare(languageQuery()))
        return l.rows;
    q.addBindValue(language);
    if (!q.exec())
        return l.rows;
    while (q.next()) {
        const QVariant textValue = q.value(2);
        // A Null text gets no entry, so it cannot win over an earlier row that has a text.
        if (textValue.isNull())
            continue;
        l.rows[q.value(0).toString().toLower()].append(Entry{q.value(1).toInt(), textValue.toString()});
    }
    // next() returns false at the end of the rows and on an error alike; only the last error tells
    // a full read from one that broke off.
    l.whole = q.lastError().type() == QSqlError::NoError;
    return l.rows;
}

}  // namespace

// Collects the rows in a table of its own and puts it in the cache only when the read succeeded,
// so a failure leaves the held texts as they were. A language already held whole costs no query.
bool loadLanguage(int language)
{
    if (const auto it = cache().languages.constFind(language); it != cache().languages.cend() && it->whole)
        return true;
    if (!kdb::Db::isOpen())
        return false;
    // The texts shown so far stay until the new ones came whole.
    Language read;
    if (!kdb::Db::readRows(languageQuery(), {language}, [&read](const kdb::RowReader& r) {
            if (!r.isNull(2))
                read.rows[r.text(0).toLower()].append(Entry{int(r.integer(1)), r.text(2)});
        }))
        return false;
    read.whole = true;
    cache().languages.insert(language, std::move(read));
    return true;
}

// Without this, a language held whole from the former database would make loadLanguage() return at
// once and keep the old texts.
void clearCache() { cache().languages.clear(); }

// "ml_label(3)" has its bracket at position 8, so the first 8 characters, "ml_label", are the
// name. A name that starts with the bracket or does not end with one is returned unchanged.
QString controlName(const QObject* control)
{
    if (!control)
        return {};
    const QString n = control->objectName();
    const int open = int(n.indexOf(QLatin1Char('(')));
    return open > 0 && n.endsWith(QLatin1Char(')')) ? n.left(open) : n;
}

int controlIndex(const QObject* control)
{
    if (!control)
        return -1;
    const QString n = control->objectName();
    const int open = int(n.indexOf(QLatin1Char('(')));
    if (open <= 0 || !n.endsWith(QLatin1Char(')')))
        return -1;
    bool ok = false;
    // For "ml_label(3)" the size is 11 and the bracket at 8, so one character from position 9 is
    // read: "3". Empty brackets or letters in them fail the conversion and give -1.
    const int i = n.mid(open + 1, n.size() - open - 2).toInt(&ok);
    return ok ? i : -1;
}

QString formName(const QObject* window) { return window ? window->objectName() : QString(); }

// Writes to `text` only on a hit. Without an index, an entry of any index matches: with the rows
// (0, "A"), (1, "B"), (0, "C") under one key, index 1 gives "B", while index 0 and no index both
// give "C".
bool lookup(const QString& key, std::optional<int> index, QString* text)
{
    const Table& t = tableFor(state().LanguageIndex);
    auto it = t.constFind(key.toLower());
    if (it == t.constEnd())
        return false;
    // The last matching row wins.
    for (auto e = it->crbegin(); e != it->crend(); ++e) {
        if (!index || e->index == *index) {
            *text = e->text;
            return true;
        }
    }
    return false;
}

QString text(const QString& key, const QString& preset)
{
    QString t = preset;
    lookup(key, std::nullopt, &t);
    return t;
}

QString indexedText(const QString& key, int index, const QString& preset)
{
    QString t = preset;
    lookup(key, index, &t);
    return t;
}

// A count of 0 takes the plural. Where the "_1" text is missing, `presetOne` is used, not the
// stored plural.
QString countText(const QString& key, qint64 count, const QString& preset, const QString& presetOne)
{
    return count == 1 ? text(key + QStringLiteral("_1"), presetOne) : text(key, preset);
}

namespace {
// A template because buttons and labels both have setText() but share no base class that declares
// it. A null control is let through by the callers and stopped here.
template <typename W>
void setCaption(W* w, const QString& key)
{
    QString t;
    if (w && lookup(key, std::nullopt, &t))
        w->setText(t);
}
}  // namespace

// The key is the control's name alone, without the window's, so controls of the same name in
// different windows share one text.
void TranslateButton(QAbstractButton* button) { setCaption(button, controlName(button)); }
void TranslateCheckBox(QCheckBox* box) { setCaption(box, controlName(box)); }
void TranslateLabel(QLabel* label) { setCaption(label, controlName(label)); }

void TranslateFrame(QGroupBox* frame)
{
    QString t;
    if (frame && lookup(controlName(frame), std::nullopt, &t))
        frame->setTitle(t);
}

// The key joins both names: window "frmA" and action "mnuB" give "frmAmnuB". With a null window
// the action's name alone is the key.
void TranslateMenu(const QWidget* window, QAction* item)
{
    QString t;
    if (item && lookup(formName(window) + controlName(item), std::nullopt, &t))
        item->setText(t);
}

void TranslateMenu(const QWidget* window, QMenu* menu)
{
    QString t;
    if (menu && lookup(formName(window) + controlName(menu), std::nullopt, &t)) {
        menu->setTitle(t);
    }
}

void TranslateFormLabel(const QWidget* window, QLabel* label)
{
    setCaption(label, formName(window) + controlName(label));
}

// The index comes from the caller; an index in the label's own name is dropped by controlName()
// and plays no part.
void TranslateLabelItem(const QWidget* window, QLabel* label, int index)
{
    QString t;
    if (label && lookup(formName(window) + controlName(label), index, &t))
        label->setText(t);
}

// The column number serves as the text index and the text goes into row 0. Columns without a
// stored text keep their header.
void TranslateGridHeader(const QString& windowKey, kordavin::FlexGrid* grid)
{
    if (!grid)
        return;
    const QString key = windowKey + controlName(grid);
    for (int c = 0; c < grid->Cols(); ++c) {
        QString t;
        if (lookup(key, c, &t))
            grid->setTextMatrix(0, c, t);
    }
}

void TranslateGridHeader(const QWidget* window, kordavin::FlexGrid* grid)
{
    TranslateGridHeader(formName(window), grid);
}

void TranslateGridHeaderNested(const QWidget* window, kordavin::FlexGrid* grid)
{
    TranslateGridHeader(formName(window), grid);
}

void TranslateForm(QWidget* window, const QString& key)
{
    if (!window)
        return;
    const QString k = key.isEmpty() ? formName(window) : key;
    // The search goes down through nested child widgets too, so labels inside frames and pages are
    // found.
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        if (controlName(l) != QLatin1String("ml_label"))
            continue;
        const int i = controlIndex(l);
        QString t;
        // A label named "ml_label" without brackets has index -1 and keeps its designed text.
        if (i >= 0 && lookup(k, i, &t))
            l->setText(t);
    }
}

void GetText(QString& buffer, const QString& key) { lookup(key, std::nullopt, &buffer); }
void GetButtonText(QString& buffer, const QString& key) { lookup(key, std::nullopt, &buffer); }

void GetDeskText(QString& buffer, const QString& suffix)
{
    lookup(QStringLiteral("frmControlDesk") + suffix, std::nullopt, &buffer);
}

void GetComboItemText(QString& buffer, const QComboBox* combo, int index)
{
    lookup(controlName(combo), index, &buffer);
}

void GetIndexedText(QString& buffer, const QString& key, int index) { lookup(key, index, &buffer); }

namespace {

// Qt's own texts (the buttons of its dialogs, its context menus) in the
// language of the user interface, from the Qt translations of the system.
void loadQtTranslations(int language)
{
    // The translator is a child of the application object and is destroyed with it; the QPointer
    // then turns null instead of pointing at freed memory.
    static QPointer<QTranslator> installed;
    static int installedFor = 0;
    // Nothing is done for a language already handled, except for German without a translator:
    // there the earlier load failed and is tried again.
    if (!QCoreApplication::instance() || (language == installedFor && (installed || language != 1)))
        return;
    installedFor = language;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language != 1)
        return;  // Qt speaks English by itself
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        installed = t;
    } else {
        delete t;
    }
}

}  // namespace

// The order matters: the language is set first, then its texts are read, then the shared messages
// are looked up. If the settings cannot be read, the language and currency held before stay in
// force.
void LoadGlobalTexts()
{
    auto& s = state();
    if (auto rows = kdb::Db::query(QStringLiteral("select sy_lgidx, sy_curr from a_system ORDER BY rowid"))) {
        while (rows->next()) {
            // A language chosen for the session (not 0) goes before the stored one.
            s.LanguageIndex = s.SessionLanguage ? s.SessionLanguage : rows->value(0).toInt();
            s.CurrencyMark = rows->value(1).toString();
        }
    }
    s.FieldColorNormal = 0xFFFFFF;
    s.FieldColorError = 0x00FFFF;
    loadLanguage(s.LanguageIndex);
    loadQtTranslations(s.LanguageIndex);

    auto& g = s.texts;
    const std::pair<const char*, QString*> texts[] = {
        {"txt_freilos", &g.TxtBye},
        {"txt_circa", &g.TxtCirca},
        {"txt_spiel1", &g.TxtGame},
        {"txt_raster", &g.TxtBracket},
        {"txt_keineangabe", &g.TxtNoEntry},
        {"txt_popup_spielstarten", &g.TxtPopupStartGame},
        {"txt_popup_spielverwalten", &g.TxtPopupManageGame},
        {"txt_popup_freilos", &g.TxtPopupBye},
        {"txt_popup_spielerwechsel", &g.TxtPopupChangePlayer},
        {"txt_popup_bezahlt", &g.TxtPopupPaid},
        {"msgboxnorec", &g.MsgNoRecord},
        {"msgboxrelease", &g.MsgRelease},
        {"msgboxinputrequired", &g.MsgInputRequired},
        {"msgboxselectionrequired", &g.MsgSelectionRequired},
        {"msgboxinputfalse", &g.MsgInputFalse},
        {"msgboxdelete", &g.MsgDelete},
        {"msgboxanmelden", &g.MsgAnmelden},
        {"msgboxanmeldent", &g.MsgAnmeldenT},
        {"msgboxanmeldenrr", &g.MsgAnmeldenRR},
        {"msgboxanmeldencnt", &g.MsgAnmeldenCnt},
        {"msgboxplayercnt", &g.MsgPlayerCnt},
        {"msgboxzuordnen", &g.MsgZuordnen},
        {"msgboxzuordnenbelegt", &g.MsgZuordnenBelegt},
        {"msgboxzeitschema", &g.MsgZeitschema},
    };
    // A field without a stored text keeps what it held, as lookup() does not touch it.
    for (const auto& [key, target] : texts)
        lookup(QString::fromLatin1(key), std::nullopt, target);

    // Without a stored title the one shown before stays.
    QString title = s.MainTitle.isEmpty() ? QStringLiteral("Kordavin") : s.MainTitle;
    // The title is picked by index, with FieldCapacity as the index, and `title` already holds the
    // fallback.
    GetIndexedText(title, QStringLiteral("app_titel"), s.FieldCapacity);
    s.LookupText = title;
    s.MainTitle = title;
}

}  // namespace mod_language
