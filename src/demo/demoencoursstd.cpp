#include "demo/demoencoursstd_p.h"

#include "demo/demolivraisons_p.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "standard_jobs/faffstdenreg.h"
#include "standard_jobs/reservation.h"

#include <QDate>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace demo {

namespace {

const QString kLibelle = QStringLiteral("Équipement des plateaux");

struct LigneDemo {
    const char *codart, *libelle;
    double qte, prix;
    bool attente;
};

// Saves a job of this year dated `jour` through the standard jobs' save; returns its number.
QString enregistrer(standard_jobs::EtatReservation &etat, const QString &client, const QString &libelle,
                    const QDate &jour, const QList<LigneDemo> &lignes)
{
    core::Context &c = core::ctx();
    standard_jobs::AffaireStandard affaire;
    const QString nom =
        c.Db_Appli->scalar(QStringLiteral("SELECT TCLI_RS FROM TCLI WHERE TCLI_CODE = ?"), {client})
            .toString()
            .left(15);
    const QList<std::pair<QString, QVariant>> entete = {
        {QStringLiteral("TAFS_CodCli"), client},
        {QStringLiteral("TAFS_NomClient"), nom},
        {QStringLiteral("TAFS_LIBOPE"), libelle},
        {QStringLiteral("TAFS_DatLivrSouh"), jour.addDays(30)},
        {QStringLiteral("TAFS_NumCmde"),
         QStringLiteral("CDE-%1").arg(jour.toString(QStringLiteral("yyMMdd")))},
        {QStringLiteral("TAFS_DatCmde"), jour},
        {QStringLiteral("TAFS_Site"), QStringLiteral("ATL")},
    };
    for (const auto &[champ, valeur] : entete) {
        affaire.entete.insert(champ, valeur);
        affaire.valeurs.insert(champ, valeur);
    }
    for (const LigneDemo &l : lignes) {
        standard_jobs::LigneStandard ligne;
        ligne.champs = {{QStringLiteral("TAFS_DETAIL_NUMLIG"), QVariant()},
                        {QStringLiteral("TAFS_DETAIL_CODART"), QString::fromUtf8(l.codart)},
                        {QStringLiteral("TAFS_DETAIL_LibArt"), QString::fromUtf8(l.libelle)},
                        {QStringLiteral("TAFS_DETAIL_QTE"), l.qte},
                        {QStringLiteral("TAFS_DETAIL_PUNIT"), l.prix},
                        {QStringLiteral("TAFS_DETAIL_Unite"), QStringLiteral("U")},
                        {QStringLiteral("TAFS_DETAIL_FLGATT"), l.attente}};
        affaire.lignes.append(ligne);
    }
    const standard_jobs::ResultatSauvegarde r = standard_jobs::enregistrerAffaireStandard(
        etat, affaire, jour, [](standard_jobs::EtapeSauvegarde, const core::ErrInfo &) { return false; });
    if (r.issue != standard_jobs::IssueSauvegarde::Enregistree)
        throw core::AppError(5, QStringLiteral("L'affaire standard « %1 » de la démonstration n'a pu être "
                                               "enregistrée.")
                                    .arg(libelle));
    return r.numero;
}

} // namespace

void demoEnCoursStandard(standard_jobs::EtatReservation &etat)
{
    const int annee = QDate::currentDate().year();
    const QDate jour = std::min(QDate(annee, 6, 20), QDate::currentDate());
    // Delivered by the note below: the bolts, the rivets and part of the sheets. The rest of the
    // sheets, the rails of an article the stock no longer has and the take-back of unused bolts
    // wait, on hold.
    const QString numAff =
        enregistrer(etat, QStringLiteral("VOLTRANS"), kLibelle, jour,
                    {{"VIS-M8", "Vis TH M8x25", 300, 0.15, false},
                     {"RIVET-ALU", "Rivet aluminium 4x10", 100, 0.09, false},
                     {"TOLE-ALU2", "Tôle aluminium 2 mm", 5, 61.0, true},
                     {"RIDELLE-ALU", "Ridelle aluminium 400 mm (retirée du stock)", 2, 85.0, true},
                     {"VIS-M8", "Reprise de visserie inutilisée", 1, -12.0, true}});
    enregistrer(etat, QStringLiteral("CARRO01"), QStringLiteral("Hayons à chiffrer"), jour, {});

    // The note of what was delivered, the next of this year's counter.
    demoNouveauBL(numAff, std::min(jour.addDays(10), QDate::currentDate()),
                  {{QStringLiteral("TBLI_NonFact"), false},
                   {QStringLiteral("TBLI_FraisPort"), 15.0},
                   {QStringLiteral("TBLI_ModExp"), QStringLiteral("RO")},
                   {QStringLiteral("TBLI_Transporteur"), QStringLiteral("ROUTIERS")},
                   {QStringLiteral("TBLI_NbrColis"), 2},
                   {QStringLiteral("TBLI_Poids"), 31.0}},
                  {{QStringLiteral("VIS-M8"), QStringLiteral("Vis TH M8x25"), 300},
                   {QStringLiteral("RIVET-ALU"), QStringLiteral("Rivet aluminium 4x10"), 100},
                   {QStringLiteral("TOLE-ALU2"), QStringLiteral("Tôle aluminium 2 mm"), 3}});
}

void demoFacturationEnCours(db::Database &appli)
{
    // The invoice of the plateaux' note, as the notes' invoicing gave it.
    const db::ResultRows facture =
        appli.readRows(QStringLiteral("SELECT TFAC_NumFact, TFAC_MtHT FROM TFAC WHERE TFAC_NumFact = (SELECT "
                                      "TBLI_NumFact FROM TBLI JOIN TAFS ON "
                                      "TAFS_NUMAFF = TBLI_NumAff WHERE TAFS_LIBOPE = ?)"),
                       {kLibelle});
    if (facture.isEmpty())
        return;
    const QVariant numero = facture.value(0, 0);
    const db::ResultRows modele = appli.readRows(
        QStringLiteral(
            "SELECT TFAC_DETAIL_CodTVA, TFAC_DETAIL_Imput FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? "
            "ORDER BY TFAC_DETAIL_NumLig"),
        {numero});
    const QVariant tva = modele.isEmpty() ? QVariant(QStringLiteral("1")) : modele.value(0, 0);
    const QVariant imput = modele.isEmpty() ? QVariant(QStringLiteral("707000")) : modele.value(0, 1);
    // The note lines the invoice carries: by note, then article; `parts` the quantities invoiced
    // on each invoice line.
    const db::ResultRows notes = appli.readRows(
        QStringLiteral(
            "SELECT TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLig, TBLI_DETAIL_CodArt, TBLI_DETAIL_LibArt, "
            "TBLI_DETAIL_Qte, TBLI_DETAIL_PUnit, TAFS_LIBOPE FROM TBLI_DETAIL JOIN TBLI ON TBLI_NumBL = "
            "TBLI_DETAIL_NumBL JOIN TAFS ON TAFS_NUMAFF = TBLI_NumAff WHERE TBLI_NumFact = ? "
            "ORDER BY TBLI_DATBL, TBLI_DETAIL_NumLig"),
        {numero});
    struct LigneFacture {
        QVariant numBL, numLigBL, codart, libelle;
        double qte, prix;
    };
    QList<LigneFacture> lignes;
    for (int i = 0; i < notes.size(); ++i) {
        const QString code = notes.value(i, 2).toString();
        const double qte = notes.value(i, 4).toDouble();
        QList<double> parts = {qte};
        if (notes.value(i, 6).toString() == kLibelle) {
            // The bolts in two invoices' worth, the rivets beyond the note, the sheets in part.
            if (code == QLatin1String("VIS-M8"))
                parts = {qte * 2 / 3, qte / 3};
            else if (code == QLatin1String("RIVET-ALU"))
                parts = {qte * 1.2};
            else
                parts = {qte - 1};
        }
        for (double q : parts)
            lignes.append({notes.value(i, 0), notes.value(i, 1), code, notes.value(i, 3), q,
                           notes.value(i, 5).toDouble()});
    }
    double total = 0;
    for (const LigneFacture &l : lignes)
        total += l.qte * l.prix;
    db::Transaction t(appli);
    appli.execute(QStringLiteral("DELETE FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?"), {numero});
    const QString insert =
        QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                       "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, "
                       "TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, "
                       "TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                       "TFAC_DETAIL_Imput, TFAC_DETAIL_Destocke, TFAC_DETAIL_NumBL, TFAC_DETAIL_NumLigBL) "
                       "VALUES (?, ?, 'F', ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)");
    int n = 0;
    for (const LigneFacture &l : lignes)
        appli.execute(insert, {numero, ++n, l.codart, l.libelle, l.qte, l.prix, tva, imput, false, l.numBL,
                               l.numLigBL});
    // The rest of the invoice's amount as it was.
    appli.execute(insert, {numero, ++n, QVariant(), QStringLiteral("Fournitures diverses"), 1.0,
                           std::round((facture.value(0, 1).toDouble() - total) * 100) / 100, tva, imput,
                           false, QVariant(), QVariant()});
    t.commit();
}

} // namespace demo
