-- Kordavin database schema.
--
-- Every statement ends with a semicolon at the end of its line, so the file can be
-- run statement by statement. It declares no collation of its own, so the stock
-- sqlite3 tool can check, read and back up the file.
--
-- Conventions of this schema:
--   Yes/No columns hold -1 (true) or 0 (false) and default to 0.
--   Times are text hh:mm:ss, and 00:00:00 means not set.
--   Every column that an insert may leave out has a default that the program relies on.
--   Names sort in German order: the statements that sort or compare names say
--   COLLATE GERMAN (registered by the program on its connection).
--   PRAGMA user_version holds the version of this layout (kSchemaVersion in
--   foundation/db.h); a_shipped remembers which shipped rows the file holds.

-- ---------------------------------------------------------------------------
-- Settings and texts
-- ---------------------------------------------------------------------------

-- The program settings: exactly one row, sy_id = 1.
CREATE TABLE a_system (
    sy_id               INTEGER PRIMARY KEY,
    sy_lgidx            INTEGER NOT NULL DEFAULT 1,
    sy_curr             TEXT    NOT NULL DEFAULT '',
    sy_erglen           INTEGER NOT NULL DEFAULT 1,
    sy_ptswin           INTEGER NOT NULL DEFAULT 2,
    sy_ptsdraw          INTEGER NOT NULL DEFAULT 1,
    sy_email            TEXT    NOT NULL DEFAULT '',
    sy_FlexGridFontName TEXT    NOT NULL DEFAULT 'Arial',
    sy_FlexGridFontSize REAL    NOT NULL DEFAULT 9
);

-- The texts of the user interface in German (lg_lgidx 1) and English (2),
-- looked up by text key, label index and language.
CREATE TABLE a_language (
    lg_form   TEXT    NOT NULL DEFAULT '' COLLATE NOCASE,
    lg_lblidx INTEGER NOT NULL DEFAULT 0,
    lg_lgidx  INTEGER NOT NULL DEFAULT 0,
    lg_text   TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX a_language_lookup ON a_language (lg_form, lg_lgidx, lg_lblidx);

-- What the program keeps about the file itself: name 'checksum' holds the
-- checksum of the shipped schema and rows the file was last brought up to date with.
CREATE TABLE a_shipped (
    name  TEXT PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
);

-- The fee amounts of the Tarvolin organisation: one row, id = 1.
CREATE TABLE a_tarvolin (
    id           INTEGER PRIMARY KEY,
    lokal        REAL NOT NULL DEFAULT 0,
    spieler      REAL NOT NULL DEFAULT 0,
    neumeldungen REAL NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Master data
-- ---------------------------------------------------------------------------

-- The players. Apart from the surname and the two sex flags the columns may be
-- empty (Null), and every reader treats Null as 0 or empty text.
CREATE TABLE Spieler (
    m_id        INTEGER PRIMARY KEY AUTOINCREMENT,
    m_nname     TEXT    NOT NULL DEFAULT '',
    m_vname     TEXT    DEFAULT '',
    m_passnr    TEXT    DEFAULT '',
    m_male      INTEGER NOT NULL DEFAULT 0,
    m_female    INTEGER NOT NULL DEFAULT 0,
    m_evid      INTEGER DEFAULT 0,
    m_evname    TEXT    DEFAULT '',
    m_evnamek   TEXT    DEFAULT '',
    m_teamid    INTEGER DEFAULT 0,
    m_teamname  TEXT    DEFAULT '',
    m_teamnamek TEXT    DEFAULT '',
    m_str       TEXT    DEFAULT '',
    m_plz       TEXT    DEFAULT '',
    m_ort       TEXT    DEFAULT '',
    m_tel1      TEXT    DEFAULT '',
    m_tel2      TEXT    DEFAULT '',
    m_fax       TEXT    DEFAULT '',
    m_email     TEXT    DEFAULT ''
);
CREATE INDEX Spieler_name ON Spieler (m_nname, m_vname);

-- The clubs.
CREATE TABLE Vereine (
    v_id    INTEGER PRIMARY KEY AUTOINCREMENT,
    v_name  TEXT NOT NULL DEFAULT '',
    v_namek TEXT NOT NULL DEFAULT ''
);

-- The teams with their captain (t_captain 0 and an empty name when there is none).
CREATE TABLE Teams (
    t_id          INTEGER PRIMARY KEY AUTOINCREMENT,
    t_name        TEXT    NOT NULL DEFAULT '',
    t_namek       TEXT    NOT NULL DEFAULT '',
    t_captain     INTEGER NOT NULL DEFAULT 0,
    t_captainname TEXT    NOT NULL DEFAULT ''
);

-- The dart machines. a_available is true while the machine is not assigned
-- to a tournament or round.
CREATE TABLE Automaten (
    a_key       INTEGER PRIMARY KEY AUTOINCREMENT,
    a_desc      TEXT    NOT NULL DEFAULT '',
    a_available INTEGER NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Tournaments and rounds
-- ---------------------------------------------------------------------------

-- The tournaments with their machine-assignment, time-management and Tarvolin flags.
-- Pokalansortkey: the name's place in the German order, as bytes that compare
-- as the names do (kordavin::germanSortBytes; SQL: GERMANKEY(name)), so that
-- the administration list reads its order from an index instead of sorting
-- the whole history. Written with the name by the program; NULL where another
-- program wrote the name (see Pokalane_sortkey_stale).
CREATE TABLE Pokalane (
    Pokalanid          INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanbezeichnung TEXT    NOT NULL DEFAULT '',
    aktiv              INTEGER NOT NULL DEFAULT 0,
    tarvolin           INTEGER NOT NULL DEFAULT 0,
    spielg             INTEGER NOT NULL DEFAULT 0,
    spielgr            INTEGER NOT NULL DEFAULT 0,
    spielgg            INTEGER NOT NULL DEFAULT 0,
    zeitmgm            INTEGER NOT NULL DEFAULT 0,
    Pokalansortkey     BLOB
);
-- The active tournaments, which the Control Desk shows, without reading the
-- whole history.
CREATE INDEX Pokalane_active ON Pokalane (Pokalanid) WHERE aktiv <> 0;
-- The tournaments by name without case of A to Z, for typing a name's start
-- in the administration list.
CREATE INDEX Pokalane_name ON Pokalane (Pokalanbezeichnung COLLATE NOCASE, Pokalanid);
-- The tournaments in the administration list's order: by name in the German
-- order, then by id; those without a key first.
CREATE INDEX Pokalane_sortkey ON Pokalane (Pokalansortkey, Pokalanid);
-- A name changed without its key (by another program, say) loses the key,
-- which no longer tells its place: the program sorts such names itself
-- until it writes their keys.
CREATE TRIGGER Pokalane_sortkey_stale AFTER UPDATE OF Pokalanbezeichnung ON Pokalane WHEN NEW.Pokalansortkey IS OLD.Pokalansortkey AND NEW.Pokalanbezeichnung IS NOT OLD.Pokalanbezeichnung BEGIN UPDATE Pokalane SET Pokalansortkey = NULL WHERE Pokalanid = NEW.Pokalanid; END;

-- The rounds of the tournaments with all their settings. (Pokalanid, Rundenid)
-- names a round. Modus is RR, KO or DKO. The time columns belong to the play order.
-- placingskept: the knock-out round keeps its final placings with their ranking
-- points in T_Tabelle, in step with the games, from the first time a window
-- that shows or uses them wrote them (whatever a later draw deletes).
CREATE TABLE Pokalanrunden (
    id                INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid         INTEGER NOT NULL DEFAULT 0,
    Rundenid          INTEGER NOT NULL DEFAULT 0,
    Rundenbezeichnung TEXT    NOT NULL DEFAULT '',
    Disziplin         INTEGER NOT NULL DEFAULT 1,
    Modus             TEXT    NOT NULL DEFAULT '',
    rlschemaid        INTEGER NOT NULL DEFAULT 0,
    rlschemabez       TEXT    NOT NULL DEFAULT '',
    Gewinnspiele      INTEGER NOT NULL DEFAULT 0,
    Gewinnsaetze      INTEGER NOT NULL DEFAULT 0,
    Gruppen           INTEGER NOT NULL DEFAULT 0,
    Spieler           INTEGER NOT NULL DEFAULT 0,
    weiter            INTEGER NOT NULL DEFAULT 0,
    SetzVerein        INTEGER NOT NULL DEFAULT 0,
    SetzTeam          INTEGER NOT NULL DEFAULT 0,
    dvdifp            INTEGER NOT NULL DEFAULT 0,
    dvdifg            INTEGER NOT NULL DEFAULT 0,
    dvwong            INTEGER NOT NULL DEFAULT 0,
    referee           INTEGER NOT NULL DEFAULT 0,
    refall            INTEGER NOT NULL DEFAULT 0,
    startgeld         REAL    NOT NULL DEFAULT 0,
    ewspiele          INTEGER NOT NULL DEFAULT 0,
    ewbetrag          REAL    NOT NULL DEFAULT 0,
    gestartet         INTEGER NOT NULL DEFAULT 0,
    timemgm           INTEGER NOT NULL DEFAULT 0,
    timebeginn        TEXT    NOT NULL DEFAULT '00:00:00',
    gametime          TEXT    NOT NULL DEFAULT '00:00:00',
    gametimecal       TEXT    NOT NULL DEFAULT '00:00:00',
    placingskept      INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX Pokalanrunden_round ON Pokalanrunden (Pokalanid, Rundenid);
-- The rounds that keep their placings, by points scheme: a change of a
-- scheme's rows reaches them.
CREATE INDEX Pokalanrunden_kept_scheme ON Pokalanrunden (rlschemaid) WHERE placingskept <> 0;

-- ---------------------------------------------------------------------------
-- Working data of the rounds
-- ---------------------------------------------------------------------------

-- The entrants of each round: the player copy made at registration, the seed
-- (99 = unseeded), the draw group, the fee flags and the live state of the
-- running round (playing, refereeing, last lost game).
CREATE TABLE T_Spieler (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid   INTEGER NOT NULL DEFAULT 0,
    Rundenid    INTEGER NOT NULL DEFAULT 0,
    Gruppe      INTEGER NOT NULL DEFAULT 0,
    Spielerid   INTEGER NOT NULL DEFAULT 0,
    Nachname    TEXT    NOT NULL DEFAULT '',
    Vorname     TEXT    NOT NULL DEFAULT '',
    Vereinsid   INTEGER NOT NULL DEFAULT 0,
    Verein      TEXT    NOT NULL DEFAULT '',
    Vereink     TEXT    NOT NULL DEFAULT '',
    Teamid      INTEGER NOT NULL DEFAULT 0,
    Team        TEXT    NOT NULL DEFAULT '',
    Teamk       TEXT    NOT NULL DEFAULT '',
    Setzung     INTEGER NOT NULL DEFAULT 99,
    passnr      TEXT    NOT NULL DEFAULT '',
    neumeldung  INTEGER NOT NULL DEFAULT 0,
    sgbezahlt   INTEGER NOT NULL DEFAULT 0,
    ewbezahlt   INTEGER NOT NULL DEFAULT 0,
    playing     INTEGER NOT NULL DEFAULT 0,
    refing      INTEGER NOT NULL DEFAULT 0,
    refround    TEXT    NOT NULL DEFAULT '',
    refraster   INTEGER NOT NULL DEFAULT 0,
    refgame     INTEGER NOT NULL DEFAULT 0,
    refautomat  TEXT    NOT NULL DEFAULT '',
    lostgames   INTEGER NOT NULL DEFAULT 0,
    losttime    TEXT    NOT NULL DEFAULT '00:00:00',
    lostround   TEXT    NOT NULL DEFAULT '',
    lostraster  INTEGER NOT NULL DEFAULT 0,
    lostgame    INTEGER NOT NULL DEFAULT 0,
    lostautomat TEXT    NOT NULL DEFAULT '',
    refgames    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX T_Spieler_player_in_round ON T_Spieler (Pokalanid, Rundenid, Spielerid);
CREATE INDEX T_Spieler_player_in_tournament ON T_Spieler (Pokalanid, Spielerid);

-- The machines assigned to a tournament (Rundenid 0) or to one round, with the
-- free flag the bracket windows keep and the next free time of the time scheme.
CREATE TABLE T_Automaten (
    id                   INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid            INTEGER NOT NULL DEFAULT 0,
    Rundenid             INTEGER NOT NULL DEFAULT 0,
    Gruppe               INTEGER NOT NULL DEFAULT 0,
    Automatenid          INTEGER NOT NULL DEFAULT 0,
    Automatenbezeichnung TEXT    NOT NULL DEFAULT '',
    frei                 INTEGER NOT NULL DEFAULT 0,
    uhrzeitfrei          TEXT    NOT NULL DEFAULT '00:00:00'
);
CREATE INDEX T_Automaten_round ON T_Automaten (Pokalanid, Rundenid, Automatenid);
CREATE INDEX T_Automaten_machine ON T_Automaten (Pokalanid, Automatenid);

-- The games of the knock-out and double knock-out rounds, one row per game.
-- Gruppe is the bracket sheet, Spielid the game number on it. Each player side
-- (suffix 1 and 2) holds a player copy, Spielerid -1 being a bye and 0 nobody yet.
-- Spielid_Gewinner and Spielid_Verlierer name the sheet-game-side the winner and
-- the loser move to. Tabelle_Gewinner and Tabelle_Verlierer are the final places
-- the game gives. gameseq and schedule belong to the play order.
CREATE TABLE T_KOSchema (
    id                INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid         INTEGER NOT NULL DEFAULT 0,
    Rundenid          INTEGER NOT NULL DEFAULT 0,
    Gruppe            INTEGER NOT NULL DEFAULT 0,
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Games1            INTEGER NOT NULL DEFAULT 0,
    Games2            INTEGER NOT NULL DEFAULT 0,
    Beginn            TEXT    NOT NULL DEFAULT '00:00:00',
    Ende              TEXT    NOT NULL DEFAULT '00:00:00',
    Automatenid       INTEGER NOT NULL DEFAULT 0,
    Automat           TEXT    NOT NULL DEFAULT '',
    refid             INTEGER NOT NULL DEFAULT 0,
    refname           TEXT    NOT NULL DEFAULT '',
    nocharge          INTEGER NOT NULL DEFAULT 0,
    Freilos           INTEGER NOT NULL DEFAULT 0,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0,
    gameseq           INTEGER NOT NULL DEFAULT 0,
    schedule          TEXT    NOT NULL DEFAULT '00:00:00'
);
CREATE UNIQUE INDEX T_KOSchema_game ON T_KOSchema (Pokalanid, Rundenid, Gruppe, Spielid);
CREATE INDEX T_KOSchema_player1 ON T_KOSchema (Pokalanid, Rundenid, Spielerid1);
CREATE INDEX T_KOSchema_player2 ON T_KOSchema (Pokalanid, Rundenid, Spielerid2);

-- The scratch list of a draw: the entrants of the round being drawn that are not
-- placed yet. Every draw empties it first.
CREATE TABLE W_Auslosung (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid INTEGER NOT NULL DEFAULT 0,
    Rundenid  INTEGER NOT NULL DEFAULT 0,
    Spielerid INTEGER NOT NULL DEFAULT 0,
    Nachname  TEXT    NOT NULL DEFAULT '',
    Vorname   TEXT    NOT NULL DEFAULT '',
    Vereinsid INTEGER NOT NULL DEFAULT 0,
    Verein    TEXT    NOT NULL DEFAULT '',
    Vereink   TEXT    NOT NULL DEFAULT '',
    Teamid    INTEGER NOT NULL DEFAULT 0,
    Team      TEXT    NOT NULL DEFAULT '',
    Teamk     TEXT    NOT NULL DEFAULT '',
    Setzung   INTEGER NOT NULL DEFAULT 99
);
CREATE INDEX W_Auslosung_round ON W_Auslosung (Pokalanid, Rundenid, Spielerid);
CREATE INDEX W_Auslosung_player ON W_Auslosung (Spielerid);

-- ---------------------------------------------------------------------------
-- Bracket templates: read-only rows that the draw copies into T_KOSchema.
-- Spielerid is -1 in the first-round sides (a bye until a player is drawn
-- there) and 0 in later games. The links and places have the meaning of
-- the same columns of T_KOSchema.
-- ---------------------------------------------------------------------------

-- Knock-out sheet of a group of at most 8 entrants (first round in games 9 to 12).
CREATE TABLE KOSchema0 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Knock-out sheet of 16 places, also the final sheet that the group sheets feed.
CREATE TABLE KOSchema1 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 21 of a knock-out of 17 to 32 entrants, feeding sheet 1.
CREATE TABLE KOSchema21 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 22 of a knock-out of 17 to 32 entrants, feeding sheet 1.
CREATE TABLE KOSchema22 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 41 of a knock-out of 33 to 64 entrants, feeding sheet 1.
CREATE TABLE KOSchema41 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 42 of a knock-out of 33 to 64 entrants, feeding sheet 1.
CREATE TABLE KOSchema42 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 43 of a knock-out of 33 to 64 entrants, feeding sheet 1.
CREATE TABLE KOSchema43 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 44 of a knock-out of 33 to 64 entrants, feeding sheet 1.
CREATE TABLE KOSchema44 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 81 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema81 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 82 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema82 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 83 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema83 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 84 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema84 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 85 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema85 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 86 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema86 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 87 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema87 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Group sheet 88 of a knock-out of 65 to 128 entrants, feeding sheet 1.
CREATE TABLE KOSchema88 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Double knock-out of up to 16 entrants, games 1 to 33 on one sheet.
CREATE TABLE DKOSchema1 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Double knock-out sheet of each group when the round has a set number of groups.
CREATE TABLE DKOSchema8 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Double knock-out of 17 to 32 entrants, second sheet (games 17 to 65).
CREATE TABLE DKOSchema20 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Double knock-out of 17 to 32 entrants, first sheet (games 1 to 16).
CREATE TABLE DKOSchema21 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Double knock-out of 33 to 64 entrants, losers sheet.
CREATE TABLE DKOSchema60 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- Double knock-out of 33 to 64 entrants, winners sheet.
CREATE TABLE DKOSchema61 (
    Spielid           INTEGER NOT NULL DEFAULT 0,
    Spielerid1        INTEGER NOT NULL DEFAULT 0,
    Vorname1          TEXT    NOT NULL DEFAULT '',
    Nachname1         TEXT    NOT NULL DEFAULT '',
    Vereinsid1        INTEGER NOT NULL DEFAULT 0,
    Verein1           TEXT    NOT NULL DEFAULT '',
    Vereink1          TEXT    NOT NULL DEFAULT '',
    Teamid1           INTEGER NOT NULL DEFAULT 0,
    Team1             TEXT    NOT NULL DEFAULT '',
    Teamk1            TEXT    NOT NULL DEFAULT '',
    Setzung1          INTEGER NOT NULL DEFAULT 99,
    Spielerid2        INTEGER NOT NULL DEFAULT 0,
    Vorname2          TEXT    NOT NULL DEFAULT '',
    Nachname2         TEXT    NOT NULL DEFAULT '',
    Vereinsid2        INTEGER NOT NULL DEFAULT 0,
    Verein2           TEXT    NOT NULL DEFAULT '',
    Vereink2          TEXT    NOT NULL DEFAULT '',
    Teamid2           INTEGER NOT NULL DEFAULT 0,
    Team2             TEXT    NOT NULL DEFAULT '',
    Teamk2            TEXT    NOT NULL DEFAULT '',
    Setzung2          INTEGER NOT NULL DEFAULT 99,
    Spielid_Gewinner  TEXT    NOT NULL DEFAULT '',
    Spielid_Verlierer TEXT    NOT NULL DEFAULT '',
    Tabelle_Gewinner  INTEGER NOT NULL DEFAULT 0,
    Tabelle_Verlierer INTEGER NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Groups and round robin
-- ---------------------------------------------------------------------------

-- The draw positions of a round: in round-robin rounds the members of each group
-- (Gruppe 1 to G, Pos in the order the group was filled), in knock-out rounds the
-- draw groups and positions the bracket is built from.
CREATE TABLE T_Gruppen (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid INTEGER NOT NULL DEFAULT 0,
    Rundenid  INTEGER NOT NULL DEFAULT 0,
    Gruppe    INTEGER NOT NULL DEFAULT 0,
    Pos       INTEGER NOT NULL DEFAULT 0,
    Spielerid INTEGER NOT NULL DEFAULT 0,
    Nachname  TEXT    NOT NULL DEFAULT '',
    Vorname   TEXT    NOT NULL DEFAULT '',
    Vereinsid INTEGER NOT NULL DEFAULT 0,
    Verein    TEXT    NOT NULL DEFAULT '',
    Vereink   TEXT    NOT NULL DEFAULT '',
    Teamid    INTEGER NOT NULL DEFAULT 0,
    Team      TEXT    NOT NULL DEFAULT '',
    Teamk     TEXT    NOT NULL DEFAULT '',
    Setzung   INTEGER NOT NULL DEFAULT 99
);
CREATE INDEX T_Gruppen_group ON T_Gruppen (Pokalanid, Rundenid, Gruppe, Pos);
CREATE INDEX T_Gruppen_player ON T_Gruppen (Pokalanid, Rundenid, Spielerid);

-- The round-robin matches of each group, one row per match with both player
-- copies. games1 and games2 are the legs won, 0 and 0 meaning not played.
CREATE TABLE T_RRSchema (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid  INTEGER NOT NULL DEFAULT 0,
    Rundenid   INTEGER NOT NULL DEFAULT 0,
    Gruppe     INTEGER NOT NULL DEFAULT 0,
    Spielid    INTEGER NOT NULL DEFAULT 0,
    Spielerid1 INTEGER NOT NULL DEFAULT 0,
    Nachname1  TEXT    NOT NULL DEFAULT '',
    Vorname1   TEXT    NOT NULL DEFAULT '',
    Vereinsid1 INTEGER NOT NULL DEFAULT 0,
    Verein1    TEXT    NOT NULL DEFAULT '',
    Vereink1   TEXT    NOT NULL DEFAULT '',
    Teamid1    INTEGER NOT NULL DEFAULT 0,
    Team1      TEXT    NOT NULL DEFAULT '',
    Teamk1     TEXT    NOT NULL DEFAULT '',
    Setzung1   INTEGER NOT NULL DEFAULT 99,
    Spielerid2 INTEGER NOT NULL DEFAULT 0,
    Nachname2  TEXT    NOT NULL DEFAULT '',
    Vorname2   TEXT    NOT NULL DEFAULT '',
    Vereinsid2 INTEGER NOT NULL DEFAULT 0,
    Verein2    TEXT    NOT NULL DEFAULT '',
    Vereink2   TEXT    NOT NULL DEFAULT '',
    Teamid2    INTEGER NOT NULL DEFAULT 0,
    Team2      TEXT    NOT NULL DEFAULT '',
    Teamk2     TEXT    NOT NULL DEFAULT '',
    Setzung2   INTEGER NOT NULL DEFAULT 99,
    games1     INTEGER NOT NULL DEFAULT 0,
    games2     INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX T_RRSchema_game ON T_RRSchema (Pokalanid, Rundenid, Gruppe, Spielid);
CREATE INDEX T_RRSchema_player1 ON T_RRSchema (Pokalanid, Rundenid, Spielerid1);
CREATE INDEX T_RRSchema_player2 ON T_RRSchema (Pokalanid, Rundenid, Spielerid2);

-- The read-only round-robin pairing patterns: for a group of s1_sid members, one
-- row per match with the two member positions, in match-day order.
CREATE TABLE RRSchema (
    s1_sid      INTEGER NOT NULL DEFAULT 0,
    s1_spieltag INTEGER NOT NULL DEFAULT 0,
    s1_team1    INTEGER NOT NULL DEFAULT 0,
    s1_team2    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX RRSchema_size ON RRSchema (s1_sid, s1_spieltag);

-- ---------------------------------------------------------------------------
-- Results
-- ---------------------------------------------------------------------------

-- The result of a round per player: the group standings of a round-robin round,
-- or the final places of a knock-out round with the ranking points they earn.
-- kzdv marks a place decided by the direct comparison or by hand.
CREATE TABLE T_Tabelle (
    id                INTEGER PRIMARY KEY AUTOINCREMENT,
    Pokalanid         INTEGER NOT NULL DEFAULT 0,
    Rundenid          INTEGER NOT NULL DEFAULT 0,
    Rundenbezeichnung TEXT    NOT NULL DEFAULT '',
    Gruppe            INTEGER NOT NULL DEFAULT 0,
    Platz             INTEGER NOT NULL DEFAULT 0,
    Spielerid         INTEGER NOT NULL DEFAULT 0,
    Vorname           TEXT    NOT NULL DEFAULT '',
    Nachname          TEXT    NOT NULL DEFAULT '',
    Vereinsid         INTEGER NOT NULL DEFAULT 0,
    Verein            TEXT    NOT NULL DEFAULT '',
    Vereink           TEXT    NOT NULL DEFAULT '',
    Teamid            INTEGER NOT NULL DEFAULT 0,
    Team              TEXT    NOT NULL DEFAULT '',
    Teamk             TEXT    NOT NULL DEFAULT '',
    pointsp           INTEGER NOT NULL DEFAULT 0,
    pointsm           INTEGER NOT NULL DEFAULT 0,
    pointsd           INTEGER NOT NULL DEFAULT 0,
    gamesp            INTEGER NOT NULL DEFAULT 0,
    gamesm            INTEGER NOT NULL DEFAULT 0,
    gamesd            INTEGER NOT NULL DEFAULT 0,
    kzdv              TEXT    NOT NULL DEFAULT '',
    rlpoints          INTEGER NOT NULL DEFAULT 0,
    platzhand         INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX T_Tabelle_player_in_round ON T_Tabelle (Pokalanid, Rundenid, Spielerid);
CREATE INDEX T_Tabelle_group ON T_Tabelle (Pokalanid, Rundenid, Gruppe);
-- The placings of a place in a round: a points scheme's changed row reaches
-- only the places it decides.
CREATE INDEX T_Tabelle_place ON T_Tabelle (Pokalanid, Rundenid, Platz);

-- ---------------------------------------------------------------------------
-- Ranking points and ranking lists
-- ---------------------------------------------------------------------------

-- The points schemes by name.
CREATE TABLE RLSchemahdr (
    shid  INTEGER PRIMARY KEY AUTOINCREMENT,
    shbez TEXT NOT NULL DEFAULT ''
);

-- The rows of a points scheme: the points for a place when the round had
-- anzsp entrants (0 = any number).
CREATE TABLE RLSchemapos (
    spid   INTEGER PRIMARY KEY AUTOINCREMENT,
    spshid INTEGER NOT NULL DEFAULT 0,
    platz  INTEGER NOT NULL DEFAULT 0,
    anzsp  INTEGER NOT NULL DEFAULT 0,
    punkte INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX RLSchemapos_scheme ON RLSchemapos (spshid, platz, anzsp);

-- The ranking lists: 1 single ranking, 3 team ranking.
-- rlstandeinzel and rlstandteam: the counts of a_rankingstand at which the
-- list's single or team ranking was last built (none: never).
CREATE TABLE R_Ranglistenhdr (
    rlid          INTEGER PRIMARY KEY AUTOINCREMENT,
    rlbez         TEXT    NOT NULL DEFAULT '',
    rldisziplin   INTEGER NOT NULL DEFAULT 1,
    rlstandeinzel INTEGER,
    rlstandteam   INTEGER
);

-- The tournaments each ranking list counts, with copies of the list and
-- tournament names taken when the row was saved.
CREATE TABLE R_Ranglistendet (
    id                 INTEGER PRIMARY KEY AUTOINCREMENT,
    rlid               INTEGER NOT NULL DEFAULT 0,
    rlbez              TEXT    NOT NULL DEFAULT '',
    rldisziplin        INTEGER NOT NULL DEFAULT 1,
    Pokalanid          INTEGER NOT NULL DEFAULT 0,
    Pokalanbezeichnung TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX R_Ranglistendet_list ON R_Ranglistendet (rlid);

-- The cumulative single ranking of a list: per player the summed ranking points
-- and the number of results summed. Rebuilt when it is shown after anything it
-- is built from has changed.
CREATE TABLE R_Einzelrangliste (
    Ranglistenid INTEGER NOT NULL DEFAULT 0,
    Spielerid    INTEGER NOT NULL DEFAULT 0,
    Vorname      TEXT    NOT NULL DEFAULT '',
    Nachname     TEXT    NOT NULL DEFAULT '',
    Vereinsid    INTEGER NOT NULL DEFAULT 0,
    Verein       TEXT    NOT NULL DEFAULT '',
    Vereink      TEXT    NOT NULL DEFAULT '',
    Teamid       INTEGER NOT NULL DEFAULT 0,
    Team         TEXT    NOT NULL DEFAULT '',
    Teamk        TEXT    NOT NULL DEFAULT '',
    rlpoints     INTEGER NOT NULL DEFAULT 0,
    teilnahmen   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX R_Einzelrangliste_key ON R_Einzelrangliste (Ranglistenid, Spielerid);

-- The cumulative team ranking of a list: per team the summed ranking points of
-- its members and the number of member results summed.
CREATE TABLE R_Teamrangliste (
    Ranglistenid INTEGER NOT NULL DEFAULT 0,
    Teamid       INTEGER NOT NULL DEFAULT 0,
    Team         TEXT    NOT NULL DEFAULT '',
    Teamk        TEXT    NOT NULL DEFAULT '',
    rlpoints     INTEGER NOT NULL DEFAULT 0,
    teilnahmen   INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX R_Teamrangliste_key ON R_Teamrangliste (Ranglistenid, Teamid);

-- The team ranking of one tournament: per team the summed ranking points.
CREATE TABLE T_Teamrangliste (
    Pokalanid INTEGER NOT NULL DEFAULT 0,
    Teamid    INTEGER NOT NULL DEFAULT 0,
    Team      TEXT    NOT NULL DEFAULT '',
    Teamk     TEXT    NOT NULL DEFAULT '',
    rlpoints  INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX T_Teamrangliste_team ON T_Teamrangliste (Pokalanid, Teamid);

-- rankings: the placings with ranking points that the rankings add up, by
-- tournament and player, with the points and the team: the sums per player
-- and per team are taken from the index alone.
CREATE INDEX IF NOT EXISTS T_Tabelle_ranking_points ON T_Tabelle (Pokalanid, Spielerid, rlpoints, Teamid) WHERE rlpoints > 0;

-- Counts of changes, moved on by the triggers below: id 1 of what the
-- cumulative rankings are built from (the placings' columns a ranking reads,
-- the tournaments a list counts), id 2 of the stored single rankings, id 3 of
-- the stored team rankings. A ranking whose list keeps the sum of counts 1
-- and 2 (or 3) it was last built at is what a rebuild would write, and is
-- shown as it is. Only real changes count: an update that leaves the columns
-- a ranking reads as they were, and a placing without ranking points (which
-- no ranking reads) written or deleted, move nothing.
CREATE TABLE a_rankingstand (
    id    INTEGER PRIMARY KEY,
    stand INTEGER NOT NULL DEFAULT 0
);
CREATE TRIGGER T_Tabelle_stand_insert AFTER INSERT ON T_Tabelle WHEN NEW.rlpoints > 0 BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER T_Tabelle_stand_update AFTER UPDATE OF id, Pokalanid, Spielerid, Vorname, Nachname, Vereinsid, Verein, Vereink, Teamid, Team, Teamk, rlpoints ON T_Tabelle WHEN (OLD.rlpoints > 0 OR NEW.rlpoints > 0) AND (OLD.id IS NOT NEW.id OR OLD.Pokalanid IS NOT NEW.Pokalanid OR OLD.Spielerid IS NOT NEW.Spielerid OR OLD.Vorname IS NOT NEW.Vorname OR OLD.Nachname IS NOT NEW.Nachname OR OLD.Vereinsid IS NOT NEW.Vereinsid OR OLD.Verein IS NOT NEW.Verein OR OLD.Vereink IS NOT NEW.Vereink OR OLD.Teamid IS NOT NEW.Teamid OR OLD.Team IS NOT NEW.Team OR OLD.Teamk IS NOT NEW.Teamk OR OLD.rlpoints IS NOT NEW.rlpoints) BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER T_Tabelle_stand_delete AFTER DELETE ON T_Tabelle WHEN OLD.rlpoints > 0 BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Ranglistendet_stand_insert AFTER INSERT ON R_Ranglistendet BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Ranglistendet_stand_update AFTER UPDATE OF rlid, Pokalanid ON R_Ranglistendet WHEN OLD.rlid IS NOT NEW.rlid OR OLD.Pokalanid IS NOT NEW.Pokalanid BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Ranglistendet_stand_delete AFTER DELETE ON R_Ranglistendet BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Einzelrangliste_stand_insert AFTER INSERT ON R_Einzelrangliste BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (2, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Einzelrangliste_stand_update AFTER UPDATE ON R_Einzelrangliste WHEN OLD.Ranglistenid IS NOT NEW.Ranglistenid OR OLD.Spielerid IS NOT NEW.Spielerid OR OLD.Vorname IS NOT NEW.Vorname OR OLD.Nachname IS NOT NEW.Nachname OR OLD.Vereinsid IS NOT NEW.Vereinsid OR OLD.Verein IS NOT NEW.Verein OR OLD.Vereink IS NOT NEW.Vereink OR OLD.Teamid IS NOT NEW.Teamid OR OLD.Team IS NOT NEW.Team OR OLD.Teamk IS NOT NEW.Teamk OR OLD.rlpoints IS NOT NEW.rlpoints OR OLD.teilnahmen IS NOT NEW.teilnahmen BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (2, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Einzelrangliste_stand_delete AFTER DELETE ON R_Einzelrangliste BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (2, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Teamrangliste_stand_insert AFTER INSERT ON R_Teamrangliste BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (3, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Teamrangliste_stand_update AFTER UPDATE ON R_Teamrangliste WHEN OLD.Ranglistenid IS NOT NEW.Ranglistenid OR OLD.Teamid IS NOT NEW.Teamid OR OLD.Team IS NOT NEW.Team OR OLD.Teamk IS NOT NEW.Teamk OR OLD.rlpoints IS NOT NEW.rlpoints OR OLD.teilnahmen IS NOT NEW.teilnahmen BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (3, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;
CREATE TRIGGER R_Teamrangliste_stand_delete AFTER DELETE ON R_Teamrangliste BEGIN INSERT INTO a_rankingstand (id, stand) VALUES (3, 1) ON CONFLICT (id) DO UPDATE SET stand = stand + 1; END;

-- ---------------------------------------------------------------------------
-- Placings that follow their inputs
-- ---------------------------------------------------------------------------

-- The rounds that keep their placings (Pokalanrunden.placingskept) and whose
-- placings' inputs the open transaction changed: their games (players, names,
-- results, the places a game gives, the order of the games), their entrants
-- (the number of entrants decides the points), the round's name, mode,
-- groups and points scheme, and the Tarvolin flag of the tournament (it
-- decides which games place a player). a_schemerowsdue holds the rows of
-- points schemes that changed, as they were and as they are (scheme, place,
-- number of entrants): such a row decides the points of its place in the
-- rounds that keep their placings and use the scheme, for the rounds of its
-- number of entrants, and, where it is the scheme's row of the place made for
-- the largest number, for the rounds of a number that has no row of its own;
-- only those placings are due. a_schemedue, which files of an earlier
-- version may still hold, names schemes every placing of which is due. The triggers below record them, whichever code wrote (an
-- update of a game's columns that the placings read counts, also one that
-- writes the values they hold: a save of a game rewrites them); the
-- transaction brings the placings of every due round in step with its
-- inputs before it commits and empties these tables, so that between
-- transactions they stay empty.
CREATE TABLE a_placingsdue (
    Pokalanid INTEGER NOT NULL,
    Rundenid  INTEGER NOT NULL
);
CREATE UNIQUE INDEX a_placingsdue_round ON a_placingsdue (Pokalanid, Rundenid);
CREATE TABLE a_schemedue (
    spshid INTEGER PRIMARY KEY
);
CREATE TABLE a_schemerowsdue (
    spshid INTEGER NOT NULL,
    platz  INTEGER NOT NULL,
    anzsp  INTEGER NOT NULL
);
CREATE UNIQUE INDEX a_schemerowsdue_row ON a_schemerowsdue (spshid, platz, anzsp);
CREATE TRIGGER T_KOSchema_placings_insert AFTER INSERT ON T_KOSchema BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE Pokalanid = NEW.Pokalanid AND Rundenid = NEW.Rundenid AND placingskept <> 0; END;
CREATE TRIGGER T_KOSchema_placings_delete AFTER DELETE ON T_KOSchema BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE Pokalanid = OLD.Pokalanid AND Rundenid = OLD.Rundenid AND placingskept <> 0; END;
CREATE TRIGGER T_KOSchema_placings_update AFTER UPDATE OF Pokalanid, Rundenid, Gruppe, Spielid, Spielerid1, Vorname1, Nachname1, Vereinsid1, Verein1, Vereink1, Teamid1, Team1, Teamk1, Spielerid2, Vorname2, Nachname2, Vereinsid2, Verein2, Vereink2, Teamid2, Team2, Teamk2, Games1, Games2, Tabelle_Gewinner, Tabelle_Verlierer ON T_KOSchema BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE placingskept <> 0 AND ((Pokalanid = OLD.Pokalanid AND Rundenid = OLD.Rundenid) OR (Pokalanid = NEW.Pokalanid AND Rundenid = NEW.Rundenid)); END;
CREATE TRIGGER T_Spieler_placings_insert AFTER INSERT ON T_Spieler BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE Pokalanid = NEW.Pokalanid AND Rundenid = NEW.Rundenid AND placingskept <> 0; END;
CREATE TRIGGER T_Spieler_placings_delete AFTER DELETE ON T_Spieler BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE Pokalanid = OLD.Pokalanid AND Rundenid = OLD.Rundenid AND placingskept <> 0; END;
CREATE TRIGGER T_Spieler_placings_update AFTER UPDATE OF Pokalanid, Rundenid, Gruppe ON T_Spieler WHEN OLD.Pokalanid IS NOT NEW.Pokalanid OR OLD.Rundenid IS NOT NEW.Rundenid OR OLD.Gruppe IS NOT NEW.Gruppe BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE placingskept <> 0 AND ((Pokalanid = OLD.Pokalanid AND Rundenid = OLD.Rundenid) OR (Pokalanid = NEW.Pokalanid AND Rundenid = NEW.Rundenid)); END;
CREATE TRIGGER Pokalanrunden_placings_update AFTER UPDATE OF Pokalanid, Rundenid, Rundenbezeichnung, Modus, rlschemaid, Gruppen, placingskept ON Pokalanrunden WHEN NEW.placingskept <> 0 AND (OLD.Pokalanid IS NOT NEW.Pokalanid OR OLD.Rundenid IS NOT NEW.Rundenid OR OLD.Rundenbezeichnung IS NOT NEW.Rundenbezeichnung OR OLD.Modus IS NOT NEW.Modus OR OLD.rlschemaid IS NOT NEW.rlschemaid OR OLD.Gruppen IS NOT NEW.Gruppen OR OLD.placingskept = 0) BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) VALUES (NEW.Pokalanid, NEW.Rundenid); END;
CREATE TRIGGER Pokalane_placings_update AFTER UPDATE OF tarvolin ON Pokalane WHEN (OLD.tarvolin <> 0) IS NOT (NEW.tarvolin <> 0) BEGIN INSERT OR IGNORE INTO a_placingsdue (Pokalanid, Rundenid) SELECT Pokalanid, Rundenid FROM Pokalanrunden WHERE Pokalanid = NEW.Pokalanid AND placingskept <> 0; END;
CREATE TRIGGER RLSchemapos_placings_insert AFTER INSERT ON RLSchemapos BEGIN INSERT OR IGNORE INTO a_schemerowsdue (spshid, platz, anzsp) VALUES (NEW.spshid, NEW.platz, NEW.anzsp); END;
CREATE TRIGGER RLSchemapos_placings_delete AFTER DELETE ON RLSchemapos BEGIN INSERT OR IGNORE INTO a_schemerowsdue (spshid, platz, anzsp) VALUES (OLD.spshid, OLD.platz, OLD.anzsp); END;
CREATE TRIGGER RLSchemapos_placings_update AFTER UPDATE OF spshid, platz, anzsp, punkte ON RLSchemapos WHEN OLD.spshid IS NOT NEW.spshid OR OLD.platz IS NOT NEW.platz OR OLD.anzsp IS NOT NEW.anzsp OR OLD.punkte IS NOT NEW.punkte BEGIN INSERT OR IGNORE INTO a_schemerowsdue (spshid, platz, anzsp) VALUES (OLD.spshid, OLD.platz, OLD.anzsp), (NEW.spshid, NEW.platz, NEW.anzsp); END;
