// The state that windows and modules hand to each other. It lives only as
// long as the process; every setting that outlives it is a column of the one
// a_system row.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace kordavin {

// The current context of a step window, written by the desks, the sheet
// switch of the two-window brackets and the group overview.
struct DeskSelection {
    QString CurrentPokalanId;
    QString CurrentRundenId;
    QString CurrentGruppe;
    QString DeskSlot;
    QString DeskCaption;
};

// Context passed from a bracket window to the knock-out late entry and back.
struct LateEntryHandover {
    QString CurrentGame;        // game last clicked, numbered from 1
    QString LateEntrySlot;      // "1" or "2"
    qint32 LateEntryPlayerId = 0;  // -1 for a bye
    QString LateEntryPlayerName;
};

// The 14 messages and 10 bracket texts loaded by LoadGlobalTexts.
struct GlobalTexts {
    QString TxtBye, TxtCirca, TxtGame, TxtBracket, TxtNoEntry;
    QString TxtPopupStartGame, TxtPopupManageGame, TxtPopupBye, TxtPopupChangePlayer, TxtPopupPaid;
    QString MsgNoRecord, MsgRelease, MsgInputRequired, MsgSelectionRequired, MsgInputFalse,
        MsgDelete, MsgAnmelden, MsgAnmeldenT, MsgAnmeldenRR, MsgAnmeldenCnt, MsgPlayerCnt,
        MsgZuordnen, MsgZuordnenBelegt, MsgZeitschema;
};

struct SharedState {
    // settings read from a_system
    int ResultDigits = 0;     // 1..3, digits of a result entry field
    int LanguageIndex = 0;    // 1 German, 2 English
    // The language chosen at the start page on a file that cannot keep it:
    // it holds until the program ends, over the one the file stores (0:
    // none chosen so).
    int SessionLanguage = 0;
    QString CurrencyMark;

    // a double knock-out round takes FieldCapacity entrants, the others twice
    // as many; also the index of the main title text
    int FieldCapacity = 0;

    QString MainTitle;
    int LabelIndex = 0;
    QString LookupText;

    // Background colours of input fields, as 0xBBGGRR values.
    std::uint32_t FieldColorNormal = 0;
    std::uint32_t FieldColorError = 0;

    GlobalTexts texts;

    int GridVisibleHeight = 0;  // twips

    DeskSelection desk;
    QPointer<QWidget> ReturnForm;  // window a late entry returns to
    LateEntryHandover lateEntry;

    bool PrintGameSlip = false;
    bool SeedByClub = false;
    bool SeedByTeam = false;

    bool ResultsFitFields = false;
    int StoredResultLength = 0;
    QString ResultPadding;
    int ResultUnderscorePos = 0;
    QString ResultGames1;
    QString ResultGames2;
};

// The one instance.
SharedState& state();

// Resets everything to its start values (tests use it between cases).
void resetState();

// Capacity of a round of the given mode ("RR", "KO", "DKO").
int roundCapacity(const QString& mode);

}  // namespace kordavin
