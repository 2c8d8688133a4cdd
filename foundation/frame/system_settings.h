// The settings row a_system as the settings window edits it.
#pragma once

#include <QString>
#include <optional>

namespace kordavin::settings {

// The five values as their input fields hold them.
struct SystemValues {
    QString languagex;  // "1" German, "2" English
    QString erglenx;    // "1".."3"
    QString ptswin;     // one digit
    QString ptsdraw;    // one digit
    QString curr;       // up to 3 characters, stored as typed
};

// The values of the last row read, or nothing when the table could not be read.
std::optional<SystemValues> load();

enum class BadField { None, PtsWin, PtsDraw };

// A blank or empty points field becomes "0"; then the win field, then the
// draw field must hold one digit. The first failing field is returned.
BadField validate(SystemValues& v);
bool isPoints(const QString& text);

// Stores the values in the row with sy_id 1 (one statement, values bound).
bool store(const SystemValues& v);

}  // namespace kordavin::settings
