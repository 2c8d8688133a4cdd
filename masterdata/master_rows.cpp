/*
 * Runs a row's UPDATE and takes an affected count of zero to mean the row is gone, which warns the
 * user and returns false.
 */
#include "master_rows.h"

#include "foundation/db.h"
#include "foundation/seams.h"
#include "foundation/shared_state.h"

namespace kordavin::masterdata {

bool updateExistingRow(const QString& sql, const QVariantList& values)
{
    if (!kdb::Db::exec(sql, values))
        return false;
    if (kdb::Db::rowsAffected() > 0)
        return true;
    Prompt::message(nullptr, state().texts.MsgNoRecord, PromptIcon::Warning);
    return false;
}

}  // namespace kordavin::masterdata
