#include "demo/demolivraisons_p.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "delivery/enregistrementbl.h"
#include "delivery/fblirestes.h"
#include "delivery/fblisuppr.h"
#include "standard_jobs/faffstdsuppr.h"
#include "standard_jobs/reservation.h"
#include "stock/mvtlots.h"

#include <QDate>
#include <QHash>
#include <QVariant>
#include <algorithm>

namespace demo {

namespace {

struct NoteDemo {
    int annee;          // 0 last year, 1 this year
    const char *numero; // a number of its own; empty: the next of the year's counter
    int mois, jour;
    const char *client, *affaire; // the job, by its customer and summary
    const char *transporteur, *modExp;
    bool nonFacturable;
    int colis;
    double poids, port;
    QList<LigneNoteDemo> lignes;
    int retourSur = -1;     // a return entered on that earlier note of the list, not a new note
    bool supprimee = false; // the note deleted, then its job
};

// A job line as the window's proposal reads it; on hold lines too, for a line delivered before
// it was put on hold.
QList<delivery::LigneALivrer> lignesAffaire(db::Database &appli, const QString &numAff)
{
    return delivery::lignes_a_livrer(appli, numAff) + delivery::lignes_a_livrer(appli, numAff, true);
}

// The user's answer to the batch question: the split the line names, else the oldest entries
// first.
void repartir(const QList<std::pair<int, double>> &lots)
{
    core::Context &c = core::ctx();
    double reste = c.Sortie_Qte;
    for (int i = 1; i < c.Lots_Num.size() && c.Lots_Num.at(i) != -1; ++i) {
        double q = 0;
        if (lots.isEmpty()) {
            q = std::min(reste, std::max(0.0, c.Lots_Qte.at(i)));
        } else {
            for (const auto &[lot, qte] : lots)
                if (lot == c.Lots_Num.at(i))
                    q = qte;
        }
        c.Lots_Qte[i] = q;
        reste -= q;
    }
}

void verifier(const delivery::ResultatBL &r, const QString &quoi)
{
    if (r.issue != delivery::IssueBL::Enregistree)
        throw core::AppError(5, QStringLiteral("Le bon de livraison « %1 » de la démonstration n'a pu être "
                                               "enregistré.")
                                    .arg(quoi));
}

// Saves `note`, the batch question answered from `lots` (the line's split by article).
delivery::ResultatBL enregistrer(const delivery::NoteBL &note, const delivery::OptionsBL &options,
                                 const QHash<QString, QList<std::pair<int, double>>> &lots)
{
    stock::EtatLots &etat = stock::etatLots();
    const std::function<void()> avant = etat.choixLots;
    etat.choixLots = [&lots] { repartir(lots.value(core::ctx().Sortie_CodArt.toUpper())); };
    try {
        const delivery::ResultatBL r = delivery::enregistrerBL(note, options);
        etat.choixLots = avant;
        return r;
    } catch (...) {
        etat.choixLots = avant;
        throw;
    }
}

} // namespace

QString demoNouveauBL(const QString &numAff, const QDate &jour, const QMap<QString, QVariant> &entete,
                      const QList<LigneNoteDemo> &lignes, const QString &numero)
{
    db::Database &appli = *core::ctx().Db_Appli;
    delivery::NoteBL note;
    note.creation = true;
    note.numAff = numAff;
    note.site =
        appli.scalar(QStringLiteral("SELECT TAFS_Site FROM TAFS WHERE TAFS_NUMAFF = ?"), {numAff}).toString();
    note.entete = entete;
    note.entete.insert(QStringLiteral("TBLI_Site"), note.site.isEmpty() ? QVariant() : QVariant(note.site));
    if (!note.entete.contains(QStringLiteral("TBLI_NomClient")))
        note.entete.insert(
            QStringLiteral("TBLI_NomClient"),
            appli.scalar(QStringLiteral("SELECT TAFS_NomClient FROM TAFS WHERE TAFS_NUMAFF = ?"), {numAff}));
    const QList<delivery::LigneALivrer> proposees = lignesAffaire(appli, numAff);
    QHash<qint64, double> pris; // what this note's lines take of each job line
    QHash<QString, QList<std::pair<int, double>>> lots;
    int row = 0;
    for (const LigneNoteDemo &l : lignes) {
        delivery::LigneBL ligne;
        ligne.row = ++row;
        ligne.codArt = l.codart;
        ligne.qte = l.qte;
        ligne.champs = {{QStringLiteral("TBLI_DETAIL_CodArt"), l.codart},
                        {QStringLiteral("TBLI_DETAIL_LibArt"), l.libelle},
                        {QStringLiteral("TBLI_DETAIL_Qte"), l.qte},
                        {QStringLiteral("TBLI_DETAIL_Unite"), QStringLiteral("U")},
                        {QStringLiteral("TBLI_DETAIL_PUnit"), l.prix},
                        {QStringLiteral("TBLI_DETAIL_PCRemise"), 0.0},
                        {QStringLiteral("TBLI_DETAIL_FACTURE"), false}};
        ligne.punit = l.prix;
        if (!l.horsAffaire) {
            const delivery::LigneALivrer *choisie = nullptr;
            for (const delivery::LigneALivrer &p : proposees)
                if (p.codArt.compare(l.codart, Qt::CaseInsensitive) == 0 &&
                    p.reste() - pris.value(p.numLigAfs) > 0) {
                    choisie = &p;
                    break;
                }
            if (!choisie)
                throw core::AppError(5,
                                     QStringLiteral("L'affaire %1 de la démonstration n'a rien à livrer de "
                                                    "l'article %2.")
                                         .arg(numAff, l.codart));
            pris[choisie->numLigAfs] += l.qte;
            ligne.numLigAfs = choisie->numLigAfs;
            ligne.punit = choisie->punit;
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_LibArt"), choisie->libArt);
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_PUnit"), choisie->punit);
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_PCRemise"), choisie->pcremise);
            if (!choisie->unite.isEmpty())
                ligne.champs.insert(QStringLiteral("TBLI_DETAIL_Unite"), choisie->unite);
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_NumLigAFS"), choisie->numLigAfs);
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_Numcmde"),
                                choisie->numCmde.isEmpty() ? QVariant() : QVariant(choisie->numCmde));
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_Datcmde"), choisie->datCmde);
            ligne.champs.insert(QStringLiteral("TBLI_DETAIL_DATLIVR"), choisie->datLivr);
        }
        if (!l.lots.isEmpty())
            lots.insert(l.codart.toUpper(), l.lots);
        note.lignes.append(ligne);
    }
    delivery::OptionsBL options;
    options.jour = jour;
    options.numero = numero;
    const delivery::ResultatBL r = enregistrer(note, options, lots);
    verifier(r, numero.isEmpty() ? numAff : numero);
    return r.numero;
}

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
    d.execute(
        QStringLiteral("UPDATE TARTI SET TARTI_USER2 = ?, TARTI_REMPL = ? WHERE TARTI_CODART = 'CALE-PVC'"),
        {QStringLiteral("Noir"), QStringLiteral("CALE-BOIS")});
}

void demoBonsLivraison(standard_jobs::EtatReservation &etat)
{
    const int annee = QDate::currentDate().year();
    const QList<NoteDemo> notes = {
        // The note that the partly delivered line of the rivet kits names, numbered before the
        // yearly numbering.
        {0,
         "BL0142",
         3,
         2,
         "ULTRAFROID",
         "Kits de rivetage des caisses",
         "ROUTIERS",
         "RO",
         false,
         2,
         24.0,
         0,
         {{"RIVET-ALU", "Rivet aluminium 4x10", 120}}},
        {0,
         "",
         4,
         8,
         "VOLTRANS",
         "Visserie des ridelles",
         "ROUTIERS",
         "RO",
         false,
         3,
         36.5,
         18.0,
         {{"VIS-M8", "Vis TH M8x25", 300}}},
        // Lent to the customer for a repair: never invoiced; taken away, no carrier.
        {0,
         "",
         5,
         20,
         "TRANS02",
         "Tôles de réparation",
         "",
         "EN",
         true,
         1,
         42.0,
         0,
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 2}}},
        // A note of lines typed by hand, deleted (its screws back in stock) before its job was.
        {0,
         "",
         7,
         1,
         "XAVIER",
         "Visserie d'un chantier abandonné",
         "ROUTIERS",
         "RO",
         false,
         1,
         8.0,
         12.0,
         {{"VIS-M8", "Vis TH M8x25", 40, 0.15, {}, true}},
         -1,
         true},
        {1,
         "",
         1,
         27,
         "VOLTRANS",
         "Tôles de ridelles",
         "ROUTIERS",
         "RO",
         false,
         1,
         84.0,
         25.0,
         {{"TOLE-ALU2", "Tôle aluminium 2 mm", 4}}},
        {1,
         "",
         4,
         30,
         "TRANS02",
         "Visserie de plateau",
         "",
         "EN",
         false,
         1,
         6.0,
         0,
         {{"VIS-M8", "Vis TH M8x25", 50}}},
        // The harnesses over three notes, two of the third's brought back a week later and
        // entered on it; the wedges, which weigh nothing in the stock, in full on the first.
        {1,
         "",
         6,
         5,
         "CARRO01",
         "Faisceaux et cales de plateaux",
         "ROUTIERS",
         "RO",
         false,
         2,
         14.4,
         15.0,
         {{"FAISC-AR", "Faisceau électrique arrière", 8}, {"CALE-PVC", "Cale PVC de ridelle", 100}}},
        {1,
         "",
         6,
         12,
         "CARRO01",
         "Faisceaux et cales de plateaux",
         "ROUTIERS",
         "RO",
         false,
         1,
         10.8,
         15.0,
         {{"FAISC-AR", "Faisceau électrique arrière", 6}}},
        {1,
         "",
         6,
         12,
         "VANDAMME",
         "Cales de caisse",
         "ROUTIERS",
         "RO",
         false,
         1,
         0,
         12.0,
         {{"CALE-PVC", "Cale PVC de ridelle", 40}}},
        {1,
         "",
         6,
         19,
         "CARRO01",
         "Faisceaux et cales de plateaux",
         "",
         "EN",
         false,
         1,
         3.6,
         0,
         {{"FAISC-AR", "Faisceau électrique arrière", 2}}},
        {1,
         "",
         6,
         26,
         "CARRO01",
         "Faisceaux et cales de plateaux",
         "",
         "",
         false,
         0,
         0,
         0,
         {{"FAISC-AR", "Faisceau électrique arrière", -2}},
         9},
        // The tail lifts, one from each of the workshop's two batches.
        {1,
         "",
         6,
         29,
         "XAVIER",
         "Hayons de porteurs",
         "ROUTIERS",
         "RO",
         false,
         2,
         0,
         60.0,
         {{"HAYON-1500", "Hayon élévateur 1500 kg", 2, 0, {{1, 1.0}, {2, 1.0}}}}},
    };
    core::Context &c = core::ctx();
    db::Database &appli = *c.Db_Appli;
    QList<QString> numeros;
    for (const NoteDemo &n : notes) {
        const int an = annee - 1 + n.annee;
        const QDate date = std::min(QDate(an, n.mois, n.jour), QDate::currentDate());
        const QString numAff =
            appli
                .scalar(
                    QStringLiteral("SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_CodCli = ? AND TAFS_LIBOPE = ?"),
                    {QString::fromUtf8(n.client), QString::fromUtf8(n.affaire)})
                .toString();
        if (numAff.isEmpty())
            throw core::AppError(5,
                                 QStringLiteral("L'affaire standard « %1 » de la démonstration est absente.")
                                     .arg(QString::fromUtf8(n.affaire)));
        if (n.retourSur >= 0) {
            // A return is entered on the note of its delivery: a line of its own, on the job
            // line that note delivered.
            const QString numBL = numeros.at(n.retourSur);
            numeros.append(numBL);
            delivery::NoteBL note;
            note.numero = numBL;
            note.numAff = numAff;
            note.site =
                appli.scalar(QStringLiteral("SELECT TAFS_Site FROM TAFS WHERE TAFS_NUMAFF = ?"), {numAff})
                    .toString();
            // The new line under the note's stored ones.
            int row =
                appli
                    .scalar(QStringLiteral("SELECT COUNT(*) FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ?"),
                            {numBL})
                    .toInt();
            for (const LigneNoteDemo &l : n.lignes) {
                const db::ResultRows livree = appli.readRows(
                    QStringLiteral(
                        "SELECT TBLI_DETAIL_NumLigAFS, TBLI_DETAIL_LibArt, TBLI_DETAIL_Unite, "
                        "TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, TBLI_DETAIL_Numcmde, "
                        "TBLI_DETAIL_Datcmde, TBLI_DETAIL_DATLIVR FROM TBLI_DETAIL WHERE "
                        "TBLI_DETAIL_NumBL = ? AND TBLI_DETAIL_CodArt = ? ORDER BY TBLI_DETAIL_NumLig"),
                    {numBL, l.codart});
                if (livree.isEmpty())
                    throw core::AppError(
                        5, QStringLiteral("Le bon %1 de la démonstration ne livre pas l'article %2.")
                               .arg(numBL, l.codart));
                delivery::LigneBL ligne;
                ligne.row = ++row;
                ligne.codArt = l.codart;
                ligne.qte = l.qte;
                ligne.punit = livree.value(0, 3).toDouble();
                ligne.numLigAfs = livree.value(0, 0).toLongLong();
                const QStringList champs = {
                    QStringLiteral("TBLI_DETAIL_NumLigAFS"), QStringLiteral("TBLI_DETAIL_LibArt"),
                    QStringLiteral("TBLI_DETAIL_Unite"),     QStringLiteral("TBLI_DETAIL_PUnit"),
                    QStringLiteral("TBLI_DETAIL_PCRemise"),  QStringLiteral("TBLI_DETAIL_Numcmde"),
                    QStringLiteral("TBLI_DETAIL_Datcmde"),   QStringLiteral("TBLI_DETAIL_DATLIVR")};
                for (int i = 0; i < champs.size(); ++i)
                    ligne.champs.insert(champs.at(i), livree.value(0, i));
                ligne.champs.insert(QStringLiteral("TBLI_DETAIL_CodArt"), l.codart);
                ligne.champs.insert(QStringLiteral("TBLI_DETAIL_Qte"), l.qte);
                ligne.champs.insert(QStringLiteral("TBLI_DETAIL_FACTURE"), false);
                note.lignes.append(ligne);
            }
            delivery::OptionsBL options;
            options.jour = date;
            verifier(enregistrer(note, options, {}), numBL);
            continue;
        }
        const QMap<QString, QVariant> entete = {
            {QStringLiteral("TBLI_NonFact"), n.nonFacturable},
            {QStringLiteral("TBLI_FraisPort"), n.port},
            {QStringLiteral("TBLI_ModExp"), QString::fromUtf8(n.modExp)},
            {QStringLiteral("TBLI_Transporteur"),
             *n.transporteur ? QVariant(QString::fromUtf8(n.transporteur)) : QVariant()},
            {QStringLiteral("TBLI_NbrColis"), n.colis},
            {QStringLiteral("TBLI_Poids"), n.poids}};
        numeros.append(demoNouveauBL(numAff, date, entete, n.lignes, QString::fromUtf8(n.numero)));
        if (n.supprimee) {
            // As the windows delete them: the note first, for the job's window refuses a job that
            // has one.
            if (delivery::supprimer_bl(numeros.last()) != delivery::IssueSuppression::Faite)
                throw core::AppError(5, QStringLiteral("Le bon %1 de la démonstration n'a pu être supprimé.")
                                            .arg(numeros.last()));
            if (standard_jobs::affaireLivree(numAff))
                throw core::AppError(
                    5, QStringLiteral("L'affaire %1 de la démonstration a des lignes livrées.").arg(numAff));
            standard_jobs::supprimerAffaireStandard(etat, numAff);
        }
    }
    // The harnesses' job has its representative; the rivet kits' job names the customer's manager,
    // whose own telephone the notes' headers print.
    appli.execute(
        QStringLiteral("UPDATE TAFS SET TAFS_Cal = 'JD' WHERE TAFS_CodCli = 'CARRO01' AND TAFS_LIBOPE = ?"),
        {QStringLiteral("Faisceaux et cales de plateaux")});
    appli.execute(
        QStringLiteral("UPDATE TAFS SET TAFS_Cal = 'JD', TAFS_Contact = ? WHERE TAFS_CodCli = 'ULTRAFROID' "
                       "AND TAFS_LIBOPE = ?"),
        {QStringLiteral("Yann Le Goff"), QStringLiteral("Kits de rivetage des caisses")});
}

void demoFacturationBL(db::Database &appli)
{
    // As the product invoicing takes them: the notes of the customer not yet invoiced and
    // invoiceable, dated up to the invoice, get its number and their delivered lines the mark.
    const db::ResultRows facture = appli.readRows(QStringLiteral(
        "SELECT TFAC_NumFact, TFAC_DATFACT FROM TFAC WHERE TFAC_CodCli = 'VOLTRANS' AND TFAC_TypAff IN "
        "('STD', '***') ORDER BY TFAC_DATFACT DESC, TFAC_NumFact DESC"));
    if (facture.isEmpty())
        return;
    db::Transaction t(appli);
    const QVariant numero = facture.value(0, 0), date = facture.value(0, 1);
    appli.execute(
        QStringLiteral(
            "UPDATE TBLI_DETAIL SET TBLI_DETAIL_FACTURE = ? WHERE TBLI_DETAIL_Qte > 0 AND "
            "TBLI_DETAIL_NumBL IN (SELECT TBLI_NumBL FROM TBLI JOIN TAFS ON TAFS_NUMAFF = TBLI_NumAff "
            "WHERE TAFS_CodCli = 'VOLTRANS' AND TBLI_NonFact = ? AND TBLI_NumFact IS NULL AND "
            "TBLI_DatBL <= ?)"),
        {true, false, date});
    appli.execute(
        QStringLiteral("UPDATE TBLI SET TBLI_NumFact = ? WHERE TBLI_NonFact = ? AND TBLI_NumFact IS NULL AND "
                       "TBLI_DatBL <= ? AND TBLI_NumAff IN (SELECT TAFS_NUMAFF FROM TAFS WHERE TAFS_CodCli "
                       "= 'VOLTRANS')"),
        {numero, false, date});
    t.commit();
}

} // namespace demo
