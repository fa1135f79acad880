#include "demo/demofacforfaits_p.h"

#include "demo/demofacturer_p.h"

#include "db/database.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoFactureForfaits(db::Database &appli)
{
    appli.execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_Contact, "
                       "TAFF_DatCrea, TAFF_LibOpe, TAFF_DetailOpe, TAFF_Cal, TAFF_QTE, TAFF_MONTANT, "
                       "TAFF_NomClient) "
                       "VALUES ('A0139', ' ', 'N', 'CARRO01', ?, ?, ?, ?, 'JD', 1, 4400, "
                       "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = 'CARRO01'))"),
        {QStringLiteral("Paul Morel"), QDate(2024, 3, 4), QStringLiteral("Caisse isotherme et cadres forgés"),
         QStringLiteral("Caisse isotherme posée, cadres forgés du plateau et de la ridelle.")});
    // Created, as the job window writes it.
    jobs::ajouterHistoriqueEtat(appli, QStringLiteral("A0139"), QStringLiteral(" "), QDate(2024, 3, 4));
    // Its pre-invoice, then invoiced by the invoice's save. The totals as the window saves them:
    // each line less the 2 % escompte, the VAT of each code's base (4 059.16 at 20 %, 14.70 at 5.5 %).
    appli.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_FRAISTRANSP, "
            "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_NumAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_CodTva, TFAC_REGLE, TFAC_Acompte, TFAC_TypAff, TFAC_Cal, TFAC_TxESC, "
            "TFAC_OptTextDevis, TFAC_OptCompo1, TFAC_OptCompo2, TFAC_OptCompo3, TFAC_OptCompo4) "
            "VALUES ('PF-A0139', 'CARRO01', ?, 4073.86, 0, 0, 812.64, 'A0139', 'CHQ', 'CPT', '1', '1', '1', 0, "
            "?, 'SPE', 'JD', 2, ?, ?, ?, ?, ?)"),
        {QDate(2024, 4, 2), false, false, false, true, true, false});
    // Quantity, price and discount rate 0 with no VAT code: a text line.
    const struct {
        const char *type, *code, *libelle;
        double qte, prix, remise;
        const char *tva;
    } lignes[] = {
        {"M", "CAISSE-ISO", "Caisse isotherme", 1, 3200, 5, "1"},
        {"T", "AT1", "Pose de la caisse", 10, 50, 0, "1"},
        {"X", "=", "Sous-total caisse", 0, 0, 0, nullptr},
        {"X", "FOR-CAD", "Cadre forgé du plateau", 0, 0, 0, nullptr},
        {"F", "KIT-FIX", "Kit de fixation", 4, 35, 0, "1"},
        {"T", "AT1", "Soudure du cadre", 6, 50, 0, "1"},
        {"X", "FOR-CAD", "Cadre forgé de la ridelle", 0, 0, 0, nullptr},
        {"F", "BATI-HAYON", "Bâti de hayon", 1, 180, 10, "1"},
        {"X", "FIN", "Fin des cadres", 0, 0, 0, nullptr},
        {"X", "=", "Sous-total cadres", 0, 0, 0, nullptr},
        {"M", "DOC", "Notice d'entretien", 1, 15, 0, "2"},
        {"X", "NOTE", "Garantie deux ans pièces et main d'oeuvre", 0, 0, 0, nullptr},
    };
    int numero = 0;
    for (const auto &l : lignes) {
        const bool texte = !l.tva;
        appli.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                           "TFAC_DETAIL_Unite) VALUES ('PF-A0139', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {++numero, QString::fromUtf8(l.type), QString::fromUtf8(l.code), QString::fromUtf8(l.libelle),
             texte ? QVariant() : QVariant(l.qte), texte ? QVariant() : QVariant(l.prix),
             texte ? QVariant() : QVariant(l.remise), texte ? QVariant() : QVariant(QString::fromUtf8(l.tva)),
             texte ? QVariant() : QVariant(QStringLiteral("U"))});
    }
    facturerPrefacture(appli, QStringLiteral("PF-A0139"), QStringLiteral("F24160"), QDate(2024, 4, 2));
}

} // namespace demo
