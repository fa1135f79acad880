// Tables of the office documents and keyboard macros: the bookmark catalogue SIGNETS of the family
// folder, and the macros of the program's database.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

// Bookmark catalogue: which bookmark each form of each module looks for in its templates. Rows
// are only added. The file belongs to the installation: the program never creates it.
db::TableDef signetsTable()
{
    return {QStringLiteral("TSIGNETS"),
            {column(QStringLiteral("SIGNETS_Appli"), FieldType::Integer, true),
             text(QStringLiteral("SIGNETS_nomdot"), 64, true),
             text(QStringLiteral("SIGNETS_nomsignet"), 64, true)},
            {QStringLiteral("SIGNETS_Appli"), QStringLiteral("SIGNETS_nomdot"),
             QStringLiteral("SIGNETS_nomsignet")},
            {}};
}

QList<Table> officeTables()
{
    // Keyboard macros: a named run of keystrokes for one window (its name) or for every window
    // ("*"). The key only orders the rows as they were written; the keystrokes are a long text.
    const db::TableDef macros{QStringLiteral("TMACRO"),
                              {column(QStringLiteral("TMACRO_Id"), FieldType::Counter, true),
                               text(QStringLiteral("TMACRO_NomMacro"), 100),
                               text(QStringLiteral("TMACRO_Form"), 50),
                               memo(QStringLiteral("TMACRO_Detail"))},
                              {QStringLiteral("TMACRO_Id")},
                              {}};
    // Template catalogue: the module each template belongs to, by its whole name, a prefix of
    // names, or "*" for any template. Read by the template lister; rows may repeat.
    const db::TableDef templates{QStringLiteral("T_SIGNETS"),
                                 {column(QStringLiteral("SIGNETS_APPLI"), FieldType::Integer),
                                  text(QStringLiteral("SIGNETS_Nomdot"), 64)},
                                 {},
                                 {}};
    return {{Base::Signets, signetsTable()}, {Base::Signets, templates}, {Base::Appli, macros}};
}

} // namespace schema
