#include "demo/demoencours_p.h"

#include "db/database.h"
#include "invoicing/enregfac.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QMap>
#include <QVariant>
#include <cmath>

namespace demo {

namespace {

struct Affaire {
    const char *numero, *client, *libelle, *vehicule;
    int creeIlYA; // days before today
};
const Affaire affaires[] = {
    {"A0170", "VOLTRANS", "Quatre caisses frigorifiques", "Porteurs 19 t", 150},
    {"A0171", "TRANS02", "Ridelles et hayon", "Semi-remorque", 130},
    {"A0172", "ULTRAFROID", "Réfection de l'isolation", "Fourgon frigorifique", 70},
    {"A0173", "XAVIER", "Aménagement sanitaire", "VSL", 60},
    {"A0174", "CARRO01", "Plancher aluminium", "Porteur 12 t", 40},
    {"A0175", "CARRO01", "Reprise de la serrure arrière", "Fourgon 3,5 t", 65},
};

struct Ligne {
    const char *typLig, *libelle;
    double qte, pu;
};
struct Facture {
    const char *cle, *affaire, *client, *modRegl, *condPaie;
    int emiseIlYA;      // days before today
    Ligne lignes[2];    // a second line with no label is none
    double port, frais; // both at VAT code 1
    double regle;       // the paid amount
    int regleIlYA;      // the payment's date, days before today (with a paid amount)
};

} // namespace

void demoEncoursClients(db::Database &appli)
{
    appli.execute(QStringLiteral("INSERT INTO TCDP (TCDP_CODE, TCDP_Libelle, TCDP_Jours, TCDP_FDM, TCDP_le) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {QStringLiteral("45M"), QStringLiteral("45 jours fin de mois"), 45, true, 0});
    const QDate aujourdhui = QDate::currentDate();
    for (const Affaire &a : affaires) {
        const QString numero = QString::fromLatin1(a.numero), client = QString::fromLatin1(a.client);
        appli.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                                     "TAFF_DatCrea, TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_NomClient) "
                                     "VALUES (?, ' ', 'N', ?, ?, ?, 1, ?, "
                                     "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
                      {numero, client, aujourdhui.addDays(-a.creeIlYA), QString::fromUtf8(a.libelle),
                       QString::fromUtf8(a.vehicule), client});
        jobs::ajouterHistoriqueEtat(appli, numero, QStringLiteral(" "), aujourdhui.addDays(-a.creeIlYA));
    }
    // Totals with tax: A0170's two stages 7 680 each, overdue by 35 days and due today; A0171's
    // 3 420, overdue; A0172's 2 754.72 paid 2 754.57 and 264.96 paid 264.91; A0173's 4 152 of
    // which its carriage's VAT (12) is unpaid; A0174's 1 968 not yet due; A0175's 154.20 settled.
    // clang-format off
    const Facture factures[] = {
        {"FENC01", "A0170", "VOLTRANS", "TRT", "45N", 80,
         {{"F", "Caisse frigorifique, 1re situation", 2, 3200}}, 0, 0, 0.0, 0},
        {"FENC02", "A0170", "VOLTRANS", "TRT", "45N", 45,
         {{"F", "Caisse frigorifique, 2e situation", 2, 3200}}, 0, 0, 0.0, 0},
        {"FENC03", "A0171", "TRANS02", "VIR", "45N", 100,
         {{"F", "Ridelles aluminium et hayon", 1, 2850}}, 0, 0, 0.0, 0},
        {"FENC04", "A0172", "ULTRAFROID", "VIR", "30F", 40,
         {{"F", "Panneaux isolants", 1, 1875.6}, {"T", "Pose et collage", 8, 52.5}}, 0, 0, 2754.57, 8},
        {"FENC05", "A0172", "ULTRAFROID", "VIR", "30F", 20,
         {{"F", "Joints de porte", 12, 18.4}}, 0, 0, 264.91, 2},
        {"FENC06", "A0173", "XAVIER", "PRE", "30F", 35,
         {{"F", "Cellule sanitaire", 1, 3400}}, 60, 0, 4140.0, 5},
        {"FENC07", "A0174", "CARRO01", "CHQ", "45M", 15,
         {{"F", "Plancher aluminium larmé", 1, 1640}}, 0, 0, 0.0, 0},
        {"FENC08", "A0175", "CARRO01", "CHQ", "CPT", 60,
         {{"T", "Reprise de la serrure", 2, 60}}, 0, 8.5, 154.2, 55},
    };
    // clang-format on
    QMap<QString, QDate> facturee; // by job number, so that the history rows come in one order
    for (const Facture &f : factures) {
        const QString cle = QString::fromLatin1(f.cle), affaire = QString::fromLatin1(f.affaire);
        const QDate date = aujourdhui.addDays(-f.emiseIlYA);
        if (!facturee.contains(affaire) || date < facturee.value(affaire))
            facturee.insert(affaire, date);
        double ht = 0;
        int numLig = 0;
        for (const Ligne &l : f.lignes) {
            if (!l.libelle)
                continue;
            const double montant = std::round(l.qte * l.pu * 100) / 100;
            ht += montant;
            appli.execute(
                QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                               "TFAC_DETAIL_TypLig, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                               "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput) "
                               "VALUES (?, ?, ?, ?, ?, ?, '1', '706000')"),
                {cle, ++numLig, QString::fromLatin1(l.typLig), QString::fromUtf8(l.libelle), l.qte, l.pu});
        }
        const double tva = std::round(ht * 20) / 100;
        const bool paye = f.regle != 0;
        appli.execute(
            QStringLiteral(
                "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE, TFAC_DatRegl, TFAC_Acompte, "
                "TFAC_TypAff, TFAC_ModRegl, TFAC_condpaie, TFAC_CodTva, TFAC_CodTVAport, "
                "TFAC_CodTVAFraisFac, TFAC_ImputDef, TFAC_TxESC) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'SPE', ?, ?, '1', '1', '1', '706000', 0)"),
            {cle, affaire, QString::fromLatin1(f.client), date, ht, tva, f.port, f.frais, f.regle,
             paye ? QVariant(aujourdhui.addDays(-f.regleIlYA)) : QVariant(QMetaType(QMetaType::QDate)), false,
             QString::fromLatin1(f.modRegl), QString::fromLatin1(f.condPaie)});
    }
    // Each job went to "Facturée" with its first invoice, as the invoice's save sets it.
    for (auto j = facturee.cbegin(); j != facturee.cend(); ++j)
        invoicing::Facturer_Affaire(appli, j.key(), true, j.value());
}

} // namespace demo
