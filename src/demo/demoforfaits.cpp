#include "demo/demoforfaits_p.h"

#include "db/database.h"

#include <QVariantList>

namespace demo {

void demoForfaits(const QString &data)
{
    {
        auto stock = db::Database::open(data, QStringLiteral("LURIMBAS.db"));
        db::Transaction t(*stock);
        const QVariantList forfaits[] = {
            {QStringLiteral("FOR-PORTE"), QStringLiteral("Forfait porte arrière"), 450.0, 430.0},
            {QStringLiteral("FOR-ESSAI"), QStringLiteral("Forfait essai d'étanchéité"), 180.0, 170.0},
        };
        for (const QVariantList &f : forfaits)
            stock->execute(
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, "
                               "TARTI_SOUS_TYPE, TARTI_PVU1, TARTI_PVU2, TARTI_PMP, TARTI_COEFFRG, "
                               "TARTI_UNST_LIB, TARTI_Desactive) VALUES (?, ?, 'F', 'FOR', ?, ?, 0, 0, "
                               "'U', ?)"),
                f + QVariantList{false});
        // The door's third link names an article the stock file no longer holds.
        const QVariantList liens[] = {
            {QStringLiteral("FOR-PORTE"), 1, QStringLiteral("TOLE-ALU2"), 2.0},
            {QStringLiteral("FOR-PORTE"), 2, QStringLiteral("VIS-M8"), 20.0},
            {QStringLiteral("FOR-PORTE"), 3, QStringLiteral("ART-RETIRE"), 1.0},
            {QStringLiteral("FOR-ESSAI"), 1, QStringLiteral("VIS-M8"), 4.0},
        };
        for (const QVariantList &l : liens)
            stock->execute(
                QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, "
                               "TLIEN_VARFILS, TLIEN_QTEUNI) VALUES (?, '00', ?, ?, '00', ?)"),
                l);
        t.commit();
    }
    {
        auto planning = db::Database::open(data, QStringLiteral("OSKEVARD.db"));
        db::Transaction t(*planning);
        planning->execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, "
                                         "TSEC_CoutHVente) VALUES ('ESS', 'Essais', 40, 0)"));
        const QVariantList ops[] = {
            {QStringLiteral("FOR-PORTE"), 1, 1, QStringLiteral("MON"),
             QStringLiteral("Pose de la porte arrière")},
            {QStringLiteral("FOR-PORTE"), 2, 2, QStringLiteral("PEI"), QStringLiteral("Retouche peinture")},
            {QStringLiteral("FOR-ESSAI"), 1, 1, QStringLiteral("ESS"), QStringLiteral("Essai d'étanchéité")},
        };
        for (const QVariantList &o : ops)
            planning->execute(
                QStringLiteral("INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_NumOpe, TGAM_CodSec, "
                               "TGAM_Libope) VALUES (?, ?, ?, ?, ?)"),
                o);
        t.commit();
    }
}

} // namespace demo
