#include "demo/demolivraisons_p.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "standard_jobs/reservation.h"

#include <QDate>
#include <QVariant>
#include <algorithm>

namespace demo {

namespace {

struct LigneBL {
    const char *codart, *libelle;
    double qte, prix;
};

struct NoteDemo {
    int annee;             // 0 last year, 1 this year
    const char *numero;    // a number of its own; empty: the next of the year's counter
    int mois, jour;
    const char *client, *affaire; // the job, by its customer and summary; no customer: a job gone
    const char *transporteur, *modExp;
    bool nonFacturable;
    int colis;
    double poids, port;
    QList<LigneBL> lignes;
};

QString lettreAnnee(int annee)
{
    return QString(QChar(u'A' + (annee - 2024 + 26 * 4) % 26));
}

} // namespace

void demoArticlesLivraison(schema::Base base, db::Database &d)
{
    if (base != schema::Base::Stock)
        return;
    // The harness has a weight, the wedge none: the note's weight counts the harnesses only.
    const QVariantList articles[] = {{"FAISC-AR", "Faisceau électrique arrière", 60.0, 32.0, 1.8},
                                     {"CALE-PVC", "Cale PVC de ridelle", 500.0, 0.35, QVariant()}};
    for (const QVariantList &a : articles)
        d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                                 "TARTI_QTERES, TARTI_PMP, TARTI_UNST_LIB, TARTI_POIDS, TARTI_Desactive, "
                                 "TARTI_Site) VALUES (?, ?, 'A', ?, 0, ?, 'U', ?, ?, 'ATL')"),
                  {a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), false});
    // What the delivery note prints of them: the harness's description and free fields, the
    // wedge's colour and the article it replaces.
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_USER1 = ?, TARTI_USER4 = ?, TARTI_DESCR = ? WHERE "
                             "TARTI_CODART = 'FAISC-AR'"),
              {QStringLiteral("7 broches"), 2.0,
               QStringLiteral("Faisceau 7 conducteurs sous gaine annelée, connecteurs étanches")});
    d.execute(QStringLiteral("UPDATE TARTI SET TARTI_USER2 = ?, TARTI_REMPL = ? WHERE TARTI_CODART = 'CALE-PVC'"),
              {QStringLiteral("Noir"), QStringLiteral("CALE-BOIS")});
}

void demoBonsLivraison(standard_jobs::EtatReservation &etat)
{
    const int annee = QDate::currentDate().year();
    const QList<NoteDemo> notes = {
        // The note that the partly delivered line of the rivet kits names, numbered before the
        // yearly numbering.
        {0, "BL0142", 3, 2, "ULTRAFROID", "Kits de rivetage des caisses", "ROUTIERS", "RO", false, 2, 24.0, 0,
         {{"RIVET-ALU", "Rivet aluminium 4x10", 120, 0.09}}},
        {0, "", 4, 8, "VOLTRANS", "Visserie des ridelles", "ROUTIERS", "RO", false, 3, 36.5, 18.0,
         {{"VIS-M8", "Vis TH M8x25", 300, 0.15}}},
        // Lent to the customer for a repair: never invoiced; taken away, no carrier.
        {0, "", 5, 20, "TRANS02", "Tôles de réparation", "", "EN", true, 1, 42.0, 0,
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 2, 61.0}}},
        // A note whose job was deleted since: its lines were typed by hand.
        {0, "", 7, 1, "", "", "ROUTIERS", "RO", false, 1, 8.0, 12.0,
         {{"VIS-M8", "Vis TH M8x25", 40, 0.15}}},
        {1, "", 1, 27, "VOLTRANS", "Tôles de ridelles", "ROUTIERS", "RO", false, 1, 84.0, 25.0,
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 4, 61.0}}},
        {1, "", 4, 30, "TRANS02", "Visserie de plateau", "", "EN", false, 1, 6.0, 0,
         {{"VIS-M8", "Vis TH M8x25", 50, 0.15}}},
        // The harnesses over three notes, the third taking two back; the wedges, which weigh
        // nothing in the stock, in full on the first.
        {1, "", 6, 5, "CARRO01", "Faisceaux et cales de plateaux", "ROUTIERS", "RO", false, 2, 14.4, 15.0,
         {{"FAISC-AR", "Faisceau électrique arrière", 8, 45.0}, {"CALE-PVC", "Cale PVC de ridelle", 100, 0.8}}},
        {1, "", 6, 12, "CARRO01", "Faisceaux et cales de plateaux", "ROUTIERS", "RO", false, 1, 10.8, 15.0,
         {{"FAISC-AR", "Faisceau électrique arrière", 6, 45.0}}},
        {1, "", 6, 19, "CARRO01", "Faisceaux et cales de plateaux", "", "EN", false, 1, 3.6, 0,
         {{"FAISC-AR", "Faisceau électrique arrière", -2, 45.0}}},
        {1, "", 6, 12, "VANDAMME", "Cales de caisse", "ROUTIERS", "RO", false, 1, 0, 12.0,
         {{"CALE-PVC", "Cale PVC de ridelle", 40, 0.8}}},
    };
    core::Context &c = core::ctx();
    db::Database &appli = *c.Db_Appli;
    int derniers[2] = {0, 0};
    for (const NoteDemo &n : notes) {
        const int an = annee - 1 + n.annee;
        const QDate date = std::min(QDate(an, n.mois, n.jour), QDate::currentDate());
        QString numero = QString::fromUtf8(n.numero);
        if (numero.isEmpty())
            numero = QStringLiteral("BL") + lettreAnnee(an) +
                     QStringLiteral("%1").arg(++derniers[n.annee], 6, 10, QLatin1Char('0'));

        // The note's job and its customer's name.
        QString numAff = QStringLiteral("4987"), nomClient = QStringLiteral("CARROSSERIE DU PORT"), site;
        if (*n.client) {
            // The job's copy of its customer's name, or the customer's own when the job has none.
            const db::ResultRows job = appli.readRows(
                QStringLiteral("SELECT TAFS_NUMAFF, COALESCE(NULLIF(TAFS_NomClient, ''), TCLI_RS), TAFS_Site FROM "
                               "TAFS LEFT JOIN TCLI ON TCLI_CODE = TAFS_CodCli WHERE TAFS_CodCli = ? AND "
                               "TAFS_LIBOPE = ?"),
                {QString::fromUtf8(n.client), QString::fromUtf8(n.affaire)});
            if (job.isEmpty())
                throw core::AppError(5, QStringLiteral("L'affaire standard « %1 » de la démonstration est absente.")
                                            .arg(QString::fromUtf8(n.affaire)));
            numAff = job.value(0, 0).toString();
            nomClient = job.value(0, 1).toString();
            site = job.value(0, 2).toString();
        }

        // The job line each line delivers, its reservation released for what is delivered.
        struct Livraison {
            int numLig = 0;
            double libere = 0;
            QString numBL;
            bool dejaLivree = false; // the job's save took this note's delivery already
        };
        QList<Livraison> livraisons;
        for (const LigneBL &l : n.lignes) {
            Livraison liv;
            if (*n.client) {
                const db::ResultRows ligne = appli.readRows(
                    QStringLiteral("SELECT TAFS_DETAIL_NUMLIG, TAFS_DETAIL_QTERES, TAFS_DETAIL_NUMBL FROM "
                                   "TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? AND TAFS_DETAIL_CODART = ? ORDER BY "
                                   "TAFS_DETAIL_NUMLIG"),
                    {numAff, QString::fromUtf8(l.codart)});
                if (!ligne.isEmpty()) {
                    liv.numLig = ligne.value(0, 0).toInt();
                    liv.numBL = ligne.value(0, 2).toString();
                    liv.dejaLivree = *n.numero && numero == liv.numBL;
                    double change = -std::min(l.qte, ligne.value(0, 1).toDouble());
                    if (change < 0 && !liv.dejaLivree)
                        liv.libere = standard_jobs::reservation(etat, QString::fromUtf8(l.codart), change, numAff,
                                                                date, site);
                }
            }
            livraisons.append(liv);
        }

        db::Transaction t(appli);
        appli.execute(QStringLiteral("INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff, TBLI_NomClient, TBLI_Site, "
                                     "TBLI_NonFact, TBLI_FraisPort, TBLI_ModExp, TBLI_Transporteur, "
                                     "TBLI_NbrColis, TBLI_Poids) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {numero, date, numAff, nomClient, site.isEmpty() ? QVariant() : QVariant(site),
                       n.nonFacturable, n.port,
                       QString::fromUtf8(n.modExp),
                       *n.transporteur ? QVariant(QString::fromUtf8(n.transporteur)) : QVariant(), n.colis, n.poids});
        for (int i = 0; i < n.lignes.size(); ++i) {
            const LigneBL &l = n.lignes.at(i);
            const Livraison &liv = livraisons.at(i);
            appli.execute(QStringLiteral("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, "
                                         "TBLI_DETAIL_CodArt, TBLI_DETAIL_LibArt, TBLI_DETAIL_Qte, TBLI_DETAIL_Unite, "
                                         "TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, TBLI_DETAIL_FACTURE) "
                                         "VALUES (?, ?, ?, ?, ?, 'U', ?, 0, ?)"),
                          {numero, liv.numLig, QString::fromUtf8(l.codart), QString::fromUtf8(l.libelle), l.qte,
                           l.prix, false});
            if (liv.numLig == 0 || liv.dejaLivree)
                continue;
            // Delivered by this note; by several, the reference is "*".
            const QString reference = liv.numBL.trimmed().isEmpty() ? numero : QStringLiteral("*");
            appli.execute(QStringLiteral("UPDATE TAFS_DETAIL SET TAFS_DETAIL_QTELIVR = COALESCE(TAFS_DETAIL_QTELIVR, "
                                         "0) + ?, TAFS_DETAIL_QTERES = COALESCE(TAFS_DETAIL_QTERES, 0) + ?, "
                                         "TAFS_DETAIL_NUMBL = ? WHERE TAFS_DETAIL_NUMLIG = ?"),
                          {l.qte, liv.libere, reference, liv.numLig});
        }
        t.commit();
    }
    for (int i = 0; i < 2; ++i)
        appli.execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourBL = ? WHERE TSEQ_Annee = ?"),
                      {derniers[i], QString::number(annee - 1 + i)});
    // The harnesses' job has its representative; the rivet kits' job names the customer's manager,
    // whose own telephone the notes' headers print.
    appli.execute(QStringLiteral("UPDATE TAFS SET TAFS_Cal = 'JD' WHERE TAFS_CodCli = 'CARRO01' AND TAFS_LIBOPE = ?"),
                  {QStringLiteral("Faisceaux et cales de plateaux")});
    appli.execute(QStringLiteral("UPDATE TAFS SET TAFS_Cal = 'JD', TAFS_Contact = ? WHERE TAFS_CodCli = 'ULTRAFROID' "
                                 "AND TAFS_LIBOPE = ?"),
                  {QStringLiteral("Yann Le Goff"), QStringLiteral("Kits de rivetage des caisses")});
}

void demoFacturationBL(db::Database &appli)
{
    // As the product invoicing takes them: the notes of the customer not yet invoiced and
    // invoiceable, dated up to the invoice, get its number and their delivered lines the mark.
    const db::ResultRows facture = appli.readRows(
        QStringLiteral("SELECT TFAC_NumFact, TFAC_DATFACT FROM TFAC WHERE TFAC_CodCli = 'VOLTRANS' AND TFAC_TypAff IN "
                       "('STD', '***') ORDER BY TFAC_DATFACT DESC, TFAC_NumFact DESC"));
    if (facture.isEmpty())
        return;
    db::Transaction t(appli);
    const QVariant numero = facture.value(0, 0), date = facture.value(0, 1);
    appli.execute(QStringLiteral("UPDATE TBLI_DETAIL SET TBLI_DETAIL_FACTURE = ? WHERE TBLI_DETAIL_Qte > 0 AND "
                                 "TBLI_DETAIL_NumBL IN (SELECT TBLI_NumBL FROM TBLI JOIN TAFS ON TAFS_NUMAFF = TBLI_NumAff "
                                 "WHERE TAFS_CodCli = 'VOLTRANS' AND TBLI_NonFact = ? AND TBLI_NumFact IS NULL AND "
                                 "TBLI_DatBL <= ?)"),
                  {true, false, date});
    appli.execute(QStringLiteral("UPDATE TBLI SET TBLI_NumFact = ? WHERE TBLI_NonFact = ? AND TBLI_NumFact IS NULL AND "
                                 "TBLI_DatBL <= ? AND TBLI_NumAff IN (SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_CodCli "
                                 "= 'VOLTRANS')"),
                  {numero, false, date});
    t.commit();
}

} // namespace demo
