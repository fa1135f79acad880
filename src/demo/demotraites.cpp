#include "demo/demotraites_p.h"

#include "customers/clients.h"
#include "db/database.h"

#include <QDate>
#include <QVariant>
#include <cmath>

namespace demo {

namespace {

// A customer's payment by bills as the customer file's record page saves it: mode, bill type,
// terms, bank and IBAN in its stored layout (bank, branch, account and key after the country
// part), and the VAT number whose SIREN the bills print. With its payment details on file, the
// office validates the customer.
struct Reglement {
    const char *code, *modPaie, *typTrait, *condPaie, *banque, *iban, *tvaIntra;
};
const Reglement reglements[] = {
    {"CARRO01", "TRT", "F", "30F", "Crédit Rennais", "FR7613606 00012 46312345678 30", "FR23412345678"},
    {"VOLTRANS", "TRT", "R", "45N", "Banque de l'Ouest", "FR7615589 35101 00412345601 94", "FR01538120947"},
    {"TRANS02", "LCR", "", "30F", "Caisse Maritime de Lorient", "FR7613807 00812 21019876543 61",
     "FR45329845116"},
};

struct Ligne {
    const char *typLig, *libelle;
    double qte, pu;
};
// A direct sale of the autumn, under the story's key until the numbering.
struct Vente {
    const char *cle, *client;
    QDate date;
    Ligne lignes[2]; // a second line with no label is none
    double port;     // at VAT code 1
    double regle;
    QDate datRegl;
    bool lcrEditee;    // already on a printed list of magnetic bills
    const char *avoir; // the invoice a credit note refers to
};

double cents(double v)
{
    return std::round(v * 100) / 100;
}

void enregistrerReglement(db::Database &appli, const Reglement &r)
{
    const QString code = QString::fromLatin1(r.code);
    customers::enregistrerClient(appli, nullptr, nullptr, QString(), code, [&] {
        return appli.execute(
                   QStringLiteral("UPDATE TCLI SET TCLI_ModPaie = ?, TCLI_TYPTRAIT = ?, TCLI_CondPaie = ?, "
                                  "TCLI_Banque = ?, TCLI_IBAN = ?, TCLI_TVAINTRA = ?, TCLI_Valide = ? "
                                  "WHERE TCLI_Code = ?"),
                   {QString::fromLatin1(r.modPaie), QString::fromLatin1(r.typTrait),
                    QString::fromLatin1(r.condPaie), QString::fromUtf8(r.banque), QString::fromLatin1(r.iban),
                    QString::fromLatin1(r.tvaIntra), true, code}) == 1;
    });
}

// The invoice row and its lines; its payment mode, terms and bill type are its customer's, as
// the invoice window's creation copies them.
void ecrireVente(db::Database &appli, const Vente &v)
{
    const QString cle = QString::fromLatin1(v.cle), client = QString::fromLatin1(v.client);
    double ht = 0;
    int numLig = 0;
    for (const Ligne &l : v.lignes) {
        if (!l.libelle)
            continue;
        ht += cents(l.qte * l.pu);
        appli.execute(QStringLiteral(
                          "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                          "TFAC_DETAIL_TypLig, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                          "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                          "TFAC_DETAIL_Imput, TFAC_DETAIL_Destocke) VALUES (?, ?, ?, ?, ?, ?, 0, '1', ?, ?)"),
                      {cle, ++numLig, QString::fromLatin1(l.typLig), QString::fromUtf8(l.libelle), l.qte,
                       l.pu, QString::fromLatin1(*l.typLig == 'T' ? "706000" : "707000"), false});
    }
    const db::ResultRows c = appli.readRows(
        QStringLiteral("SELECT TCLI_ModPaie, TCLI_CondPaie, TCLI_TYPTRAIT FROM TCLI WHERE TCLI_Code = ?"),
        {client});
    const QVariant aucune(QMetaType(QMetaType::QString));
    const QVariant sansDate(QMetaType(QMetaType::QDate));
    appli.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_TypAff, TFAC_CodCli, TFAC_DATFACT, "
            "TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE, TFAC_DatRegl, "
            "TFAC_Acompte, TFAC_ModRegl, TFAC_condpaie, TFAC_TypTrait, TFAC_CodTVA, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_ImputDef, TFAC_TxESC, TFAC_LCREdite, TFAC_NumFactRef, "
            "TFAC_DatFactRef) "
            "VALUES (?, '*', '***', ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, '1', '1', '1', '707000', 0, ?, "
            "?, (SELECT F.TFAC_DATFACT FROM TFAC F WHERE F.TFAC_NumFact = ?))"),
        {cle, client, v.date, ht, cents(ht * 0.2), v.port, v.regle,
         v.datRegl.isValid() ? QVariant(v.datRegl) : sansDate, false, c.value(0, 0), c.value(0, 1),
         c.value(0, 2), v.lcrEditee, v.avoir ? QVariant(QString::fromLatin1(v.avoir)) : aucune,
         v.avoir ? QVariant(QString::fromLatin1(v.avoir)) : aucune});
}

} // namespace

void demoTraites(db::Database &appli)
{
    for (const Reglement &r : reglements)
        enregistrerReglement(appli, r);
    // clang-format off
    const Vente ventes[] = {
        {"FTRT01", "CARRO01", QDate(2024, 10, 7),
         {{"F", "Kit de joints de hayon", 1, 420}, {"T", "Remise en état du hayon", 6, 52.5}}, 0, 400,
         QDate(2024, 11, 10), false, nullptr},
        {"FLCR01", "TRANS02", QDate(2024, 10, 14), {{"F", "Bâches latérales", 2, 380}}, 0, 0, QDate(), true,
         nullptr},
        {"FLCR02", "TRANS02", QDate(2024, 11, 4), {{"F", "Ridelles aluminium", 4, 265}}, 45, 0, QDate(), false,
         nullptr},
        {"ALCR01", "TRANS02", QDate(2024, 11, 18), {{"F", "Bâche latérale retournée", -1, 380}}, 0, 0, QDate(),
         false, "FLCR01"},
        {"FLCR03", "TRANS02", QDate(2024, 11, 25), {{"F", "Feux de gabarit", 6, 38.5}}, 0, 0, QDate(), false,
         nullptr},
    };
    // clang-format on
    for (const Vente &v : ventes)
        ecrireVente(appli, v);
    // The story's earlier invoices and pre-invoices paid by bill of exchange were made out before
    // their customers' bill types were written down: each takes its customer's.
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_TypTrait = (SELECT TCLI_TYPTRAIT FROM TCLI WHERE "
                                 "TCLI_Code = TFAC_CodCli) WHERE TFAC_ModRegl = 'TRT' AND "
                                 "COALESCE(TFAC_TypTrait, '') = ''"));
}

} // namespace demo
