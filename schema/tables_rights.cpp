// Profiles and rights of the program's own database. Access levels: 0 hidden, 1 read only,
// 2 read and write.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> rightsTables()
{
    QList<Table> t;

    // Profiles and their passwords: one row per password of a profile. TZPR_MDP holds the
    // salted hash of the password (libsodium's text form).
    t.append({Base::Appli,
              {QStringLiteral("TZPR"),
               {text(QStringLiteral("TZPR_PROFIL"), 8, true), text(QStringLiteral("TZPR_MDP"), 128, true),
                text(QStringLiteral("TZPR_NOTE"), 50)},
               {QStringLiteral("TZPR_PROFIL"), QStringLiteral("TZPR_MDP")},
               {}}});

    // Menu rights: one row per profile and item of the menu band.
    t.append({Base::Appli,
              {QStringLiteral("TZMN"),
               {text(QStringLiteral("TZMN_PROFIL"), 8, true), text(QStringLiteral("TZMN_NOM"), 30, true),
                column(QStringLiteral("TZMN_ACCES"), FieldType::Integer, false, 2)},
               {QStringLiteral("TZMN_PROFIL"), QStringLiteral("TZMN_NOM")},
               {}}});

    // Field rights: one row per profile, form and restricted control (0 hidden, 1 read only).
    t.append({Base::Appli,
              {QStringLiteral("TZCH"),
               {text(QStringLiteral("TZCH_PROFIL"), 8, true), text(QStringLiteral("TZCH_FRMNOM"), 30, true),
                text(QStringLiteral("TZCH_CHPNOM"), 64, true), text(QStringLiteral("TZCH_CHPTAG"), 30),
                column(QStringLiteral("TZCH_ACCES"), FieldType::Integer)},
               {QStringLiteral("TZCH_PROFIL"), QStringLiteral("TZCH_FRMNOM"), QStringLiteral("TZCH_CHPNOM")},
               {}}});

    return t;
}

} // namespace schema
