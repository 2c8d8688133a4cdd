// Texts of the user interface in German and English, looked up by text key
// (lg_form), label index (lg_lblidx) and language (LanguageIndex).
//
// The rows of a language are read once and held in memory, so translating a
// window costs no query per control. Of several matching rows the last one
// stored wins; where no row matches, the designed text or the caller's
// preset stays untouched.
//
// Controls are found by their object names. A control of an array carries
// its index in brackets, "ml_label(3)"; its key is the name without them.
#pragma once

#include <QString>
#include <optional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QObject;
class QWidget;

namespace kordavin {
class FlexGrid;
}

namespace mod_language {

// The name of a control without its array index; its array index or -1.
QString controlName(const QObject* control);
int controlIndex(const QObject* control);
// The text key of a window: its object name.
QString formName(const QObject* window);

// The text stored under key (and index, where given) for the current
// language; false when no row matches.
bool lookup(const QString& key, std::optional<int> index, QString* text);
// The text for key, or `preset` when none is stored.
QString text(const QString& key, const QString& preset = {});
QString indexedText(const QString& key, int index, const QString& preset = {});
// The text that goes with a count ("%1 Spiele gespielt", "Gruppen a"): for
// a count of 1 the singular, stored under key + "_1", else the one stored
// under key; the presets where none is stored. The count is not filled in.
QString countText(const QString& key, qint64 count, const QString& preset, const QString& presetOne);

// ---- caption-setting operations
void TranslateButton(QAbstractButton* button);
void TranslateCheckBox(QCheckBox* box);
void TranslateFrame(QGroupBox* frame);
void TranslateLabel(QLabel* label);
void TranslateMenu(const QWidget* window, QAction* item);
void TranslateMenu(const QWidget* window, QMenu* menu);
void TranslateFormLabel(const QWidget* window, QLabel* label);
void TranslateLabelItem(const QWidget* window, QLabel* label, int index);
void TranslateGridHeader(const QString& windowKey, kordavin::FlexGrid* grid);
void TranslateGridHeader(const QWidget* window, kordavin::FlexGrid* grid);
void TranslateGridHeaderNested(const QWidget* window, kordavin::FlexGrid* grid);

// The label array ml_label(i) of a window, by the window's name (or the key
// of the window whose texts it shares).
void TranslateForm(QWidget* window, const QString& key = {});

// ---- text-fetching operations: the buffer keeps its text when none is stored
void GetText(QString& buffer, const QString& key);
void GetButtonText(QString& buffer, const QString& key);
void GetDeskText(QString& buffer, const QString& suffix);
void GetComboItemText(QString& buffer, const QComboBox* combo, int index);
void GetIndexedText(QString& buffer, const QString& key, int index);

// Reads the texts of a language (1 German, 2 English) as a statement of the
// program, where they are not held whole yet: inside a reading, its failure
// fails the reading. Until they came whole, the texts held before stay.
// False when they could not be read (the user was told, as of any read).
bool loadLanguage(int language);

// Reads the language and currency from a_system, sets the field colours and
// loads the shared messages, bracket texts and the main title (the texts of
// the language read first where they are not held whole).
void LoadGlobalTexts();

// Forgets the texts held in memory (after a new database was opened).
void clearCache();

}  // namespace mod_language
