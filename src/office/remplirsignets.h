#pragma once

#include "office/gword.h"

namespace db {
class Recordset;
}

namespace office {

// Puts the current record into the bookmarks named after its fields: each field not Null whose
// text is not blank replaces its bookmark's text, and the bookmark is set again on the value;
// a True Boolean field ticks the document's check box of that name (letter case ignored). A
// field that fails is skipped; "Erreur composition Word" when the record cannot be read at all.
void Remplir_Signets(db::Recordset &rs, WordObject &objWord);

// Puts a run of rows, from the current one to the last, into the bookmarks named after the
// fields in capitals followed by the row number (1, 2 ...). A bookmark the template lacks is
// skipped; rows past the template's last numbered bookmarks fill nothing.
void Remplir_Signets_Lignes(db::Recordset &rs, WordObject &objWord);

// The job's free fields: typed free field n into "AFFUSER"n and check-box free field n into the
// check box "AFFUSERX"n (exact name), each only when its label is set in the parameters (TPAR).
void compo_user_aff(WordObject &objWord, db::Recordset &job);
// The customer's free fields "CLIUSER1", "CLIUSER2" and notes "CLINOTES1" to "CLINOTES3", each
// skipped when Null.
void compo_user_cli(WordObject &objWord, db::Recordset &customer);
void compo_notes_cli(WordObject &objWord, db::Recordset &customer);

} // namespace office
