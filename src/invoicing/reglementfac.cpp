#include "invoicing/reglementfac.h"

#include "customers/panneaux.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "reference/regles.h"
#include "core/valeurs.h"

namespace invoicing {

namespace {

double nombre(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return forms::parseNumber(v.toString()).value_or(0);
    return v.toDouble();
}

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

// --- Payments

QString Texte_Regle(const QString &texte)
{
    return core::Format_Montant(core::Val_Decimal(texte));
}

std::optional<double> Ajouter_Reglement(db::Database &appli, const QString &numFact, double montant,
                                        const QDate &date)
{
    // One keyed update adds the amount to what is stored, so that payments recorded at once from
    // several workstations all count; the row read back is the one this update locked.
    db::Transaction transaction(appli);
    const int lignes = appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_REGLE = COALESCE(TFAC_REGLE, 0) + ?, "
                                                    "TFAC_DatRegl = ? WHERE TFAC_NumFact = ?"),
                                     {montant, date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate)),
                                      numFact});
    if (lignes != 1)
        return std::nullopt; // the transaction is rolled back
    const QVariant regle =
        appli.scalar(QStringLiteral("SELECT TFAC_REGLE FROM TFAC WHERE TFAC_NumFact = ?"), {numFact});
    transaction.commit();
    return nombre(regle);
}

ResultatReglement controle_reglement(const QString &nouveauMontant, const QString &nouvelleDate,
                                     const QString &regle)
{
    ResultatReglement r;
    const QString montant = nouveauMontant.trimmed();
    const QString date = nouvelleDate.trimmed();
    if (montant.isEmpty() && date.isEmpty())
        return r;
    if (date.isEmpty()) {
        r.etat = ResultatReglement::SansDate;
        return r;
    }
    const QDate jour = forms::parseDate(date);
    if (!jour.isValid()) {
        r.etat = ResultatReglement::DateIncorrecte;
        return r;
    }
    if (montant.isEmpty()) {
        r.etat = ResultatReglement::SansMontant;
        return r;
    }
    const std::optional<double> ajout = forms::parseNumber(montant);
    const std::optional<double> deja =
        regle.trimmed().isEmpty() ? std::optional<double>(0.0) : forms::parseNumber(regle);
    if (!ajout || !deja) {
        r.etat = ResultatReglement::MontantIncorrect;
        return r;
    }
    r.etat = ResultatReglement::Valide;
    r.regle = core::Format_Montant(*ajout + *deja);
    r.date = forms::dateText(jour);
    return r;
}

std::optional<QString> Conversion_Devise(const QString &montant, double coefficient)
{
    if (montant.trimmed().isEmpty() || coefficient == 0)
        return std::nullopt;
    return forms::numberText(core::Arrondi(core::Val_Decimal(montant) / coefficient, 2));
}

// --- Down payments of the job

std::vector<LigneAcompte> Lignes_Acomptes(db::Database &appli, const QString &numAff,
                                          const QString &numFactCourante)
{
    std::vector<LigneAcompte> lignes;
    auto factures = appli.openRecordset(
        QStringLiteral("SELECT TFAC_NumFact, TFAC_DatFact, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FraisFac, "
                       "TFAC_MtTVA, TFAC_Regle, TFAC_Acompte FROM TFAC WHERE TFAC_NumAff = ? AND "
                       "TFAC_NumFact <> ? AND TFAC_Acompte = ? ORDER BY TFAC_NumFact DESC"),
        {numAff, numFactCourante, true}, db::OpenMode::ReadOnly);
    for (; !factures->eof(); factures->moveNext()) {
        LigneAcompte l;
        l.numFact = texte(factures->value(0));
        l.date = factures->value(1);
        l.ht = nombre(factures->value(2)) + nombre(factures->value(3)) + nombre(factures->value(4));
        l.tva = nombre(factures->value(5));
        l.ttc = l.ht + l.tva;
        l.regle = factures->value(6);
        l.acompte = factures->value(7);
        lignes.push_back(std::move(l));
    }
    auto acomptes = appli.openRecordset(
        QStringLiteral("SELECT TAFF_ACPTE_NumAff, TAFF_ACPTE_DateAcpte, TAFF_ACPTE_MontantHT, TAFF_ACPTE_CodeTva "
                       "FROM TAFF_ACPTE WHERE TAFF_ACPTE_NumAff = ? AND "
                       "(TAFF_ACPTE_NumFact IS NULL OR TAFF_ACPTE_NumFact = '')"),
        {numAff}, db::OpenMode::ReadOnly);
    for (; !acomptes->eof(); acomptes->moveNext()) {
        LigneAcompte l;
        l.numFact = QStringLiteral("---");
        l.date = acomptes->value(1);
        l.ht = nombre(acomptes->value(2));
        l.tva = reference::Montant_TVA(l.ht, texte(acomptes->value(3)));
        l.ttc = l.ht + l.tva;
        lignes.push_back(std::move(l));
    }
    return lignes;
}

TotalAcomptes Total_Acomptes(const std::vector<LigneAcompte> &lignes)
{
    TotalAcomptes t;
    for (const LigneAcompte &l : lignes) {
        t.total += l.ttc;
        const QDate d = l.date.toDate();
        t.date = d.isValid() ? forms::dateText(d) : texte(l.date);
    }
    // The sum of amounts in cents, without the binary leftovers of the additions.
    t.total = core::Arrondi(t.total, 2);
    return t;
}

QString Question_Acomptes(double total)
{
    return QStringLiteral("Total des acomptes : ") + forms::numberText(total) + QLatin1Char('\n') +
           QStringLiteral("Intégrer ce montant au réglement de la facture ?");
}

bool Acomptes_Admissibles(double ttcFacture, double regle, double total)
{
    // In cents, so that a total equal to what remains due is taken.
    return core::Arrondi(ttcFacture, 2) >= core::Arrondi(regle + total, 2);
}

// --- The invoice list

CellulesFacture Calcul_Ligne_Liste(const QVariant &htProduits, const QVariant &tvaProduits,
                                   const QVariant &port, const QVariant &codTvaPort, const QVariant &fraisFac,
                                   const QVariant &codTvaFrais, const QVariant &regle, reference::TauxTVA &tva)
{
    const double h = nombre(htProduits), v = nombre(tvaProduits), c = nombre(port), f = nombre(fraisFac);
    const customers::MontantsFacture m =
        customers::Calcul_Montants_Facture(h, v, c, texte(codTvaPort), f, texte(codTvaFrais), nombre(regle), tva);
    CellulesFacture r;
    r.htFrais = c + f;
    r.totalHT = c + h + f;
    r.totalTVA = m.totalTva;
    r.ttc = m.ttc;
    r.resteDu = m.resteDu;
    // Settled by the document's sign: an invoice once less than a cent remains, a credit note
    // once less than a cent remains to pay back.
    r.solde = r.totalHT < 0 ? m.resteDu > -0.01 : m.resteDu < 0.01;
    return r;
}

QString Texte_Solde()
{
    return QStringLiteral("** soldé **");
}

int Recherche_Simplifiee(const QStringList &cellules, const QString &valeur)
{
    for (int i = 0; i < cellules.size(); ++i)
        if (cellules.at(i).compare(valeur, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < cellules.size(); ++i)
        if (cellules.at(i).startsWith(valeur, Qt::CaseInsensitive))
            return i;
    return -1;
}

// --- Date fields

std::optional<QString> Controle_Date_Periode(const QString &texte)
{
    if (texte.trimmed().isEmpty())
        return texte;
    const QDate d = forms::parseDate(texte.trimmed());
    if (!d.isValid() || d.year() < 1950)
        return std::nullopt;
    return forms::dateText(d);
}

} // namespace invoicing
