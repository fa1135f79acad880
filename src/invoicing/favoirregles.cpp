// The rules of the credit notes: their list, the amounts, the sequence of a number, the delete
// check, and the reference invoice's lines.
#include "invoicing/factures.h"
#include "invoicing/favoir.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/values.h"
#include "reference/regles.h"
#include "core/valeurs.h"

#include <cmath>

namespace invoicing {

QString requeteAvoirs()
{
    return QStringLiteral("SELECT TFAC.*, NULL AS AVO_TTC FROM TFAC WHERE TFAC.TFAC_TYPAFF = 'SPE' AND "
                          "TFAC.TFAC_MtHT < 0 ORDER BY TFAC.TFAC_NUMFACT DESC");
}

QString requeteFacturesClient()
{
    return QStringLiteral("SELECT TFAC_NumFact, TFAC_NumAff, TFAC_DatFact, TFAC_MtHT, TFAC_TypAFF, TFAC_FRAISTRANSP, "
                          "TFAC_FraisFac, TFAC_Stat1, TFAC_Stat2, TFAC_Stat3, TFAC_CAL FROM TFAC "
                          "WHERE TFAC_CodCli = ? AND TFAC_MtHT > 0 AND SUBSTR(TFAC_NumFact, 1, 3) <> 'PF-' AND "
                          "TFAC_TypAFF = 'SPE' ORDER BY TFAC_NumFact DESC");
}

bool Lire_Montant(const QString &texte, double *valeur)
{
    *valeur = 0;
    bool chiffre = false;
    for (QChar ch : texte)
        chiffre = chiffre || ch.isDigit();
    if (!chiffre)
        return false;
    const std::optional<double> v = forms::parseNumber(texte.trimmed());
    if (!v || !std::isfinite(*v))
        return false;
    *valeur = *v;
    return true;
}

MontantsAvoir Calcul_Avoir(const QString &texteHT, const QString &texteTVA, const QString &codTva)
{
    MontantsAvoir m;
    double ht = 0;
    Lire_Montant(texteHT, &ht);
    double affichee = 0;
    Lire_Montant(texteTVA, &affichee);
    m.tva = affichee;
    if (ht == 0)
        return m;
    // Minus the absolute values, whatever the signs typed.
    if (!codTva.isEmpty()) {
        m.tva = -std::abs(reference::Montant_TVA(std::abs(ht), codTva));
        m.tvaCalculee = true;
    } else {
        m.tva = -std::abs(affichee);
    }
    m.ttcVide = false;
    m.ttc = -(std::abs(ht) + std::abs(m.tva));
    return m;
}

QString Ligne_Devise(const QString &texteTTC, double coefficient, const QString &libelle)
{
    double ttc = 0;
    if (coefficient == 0 || !Lire_Montant(texteTTC, &ttc))
        return {};
    return core::Format_Nombre(coefficient * ttc, QStringLiteral("# ##0.00")).trimmed() + QLatin1Char(' ') + libelle;
}

int Sequence_Numero(const QString &numFact, int seqFac2, int seqFac3)
{
    if (seqFac2 == 0)
        return 1;
    const QString fin = numFact.right(5);
    qint64 n = 0;
    for (QChar ch : fin) {
        if (!ch.isDigit())
            break;
        n = n * 10 + ch.digitValue();
    }
    if (n < seqFac2)
        return 1;
    if (seqFac3 != 0 && n >= seqFac3)
        return 3;
    return 2;
}

QString Refus_Suppression_Avoir(db::Database &appli, const QString &numFact, bool documentEdite,
                                bool numerotationContinue, int seqFac2, int seqFac3)
{
    if (documentEdite)
        return core::TRAD(QStringLiteral("Ce document a été édité - Suppression impossible"));
    const QString refus =
        core::TRAD(QStringLiteral("Suppression impossible : seul le dernier avoir de sa séquence peut être supprimé"));
    if (appli.scalar(QStringLiteral("SELECT TFAC_EXPORTE FROM TFAC WHERE TFAC_NumFact = ?"), {numFact}).toBool())
        return refus;
    // A higher number of the same shape, period and sequence: the one deleted would leave a gap.
    const QString periode = numFact.left(numerotationContinue ? 4 : 6);
    const int sequence = Sequence_Numero(numFact, seqFac2, seqFac3);
    auto rs = appli.openRecordset(QStringLiteral("SELECT TFAC_NumFact FROM TFAC WHERE TFAC_NumFact > ?"), {numFact},
                                  db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        const QString autre = rs->value(0).toString();
        if (autre.size() == numFact.size() && autre.startsWith(periode) && !Est_Prefacture(autre) &&
            Sequence_Numero(autre, seqFac2, seqFac3) == sequence)
            return refus;
    }
    return {};
}

bool Facture_Existe(db::Database &appli, const QString &numFact)
{
    return appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TFAC WHERE TFAC_NumFact = ?"), {numFact}).toInt() > 0;
}

QList<LigneReference> Lignes_Reference(db::Database &appli, const QString &numFact)
{
    QList<LigneReference> lignes;
    auto rs = appli.openRecordset(
        QStringLiteral("SELECT TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Libart, TFAC_DETAIL_Qte, "
                       "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise FROM TFAC_DETAIL "
                       "WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
        {numFact}, db::OpenMode::ReadOnly);
    const auto nombre = [](const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); };
    for (; !rs->eof(); rs->moveNext()) {
        LigneReference l;
        l.typLig = rs->value(0).toString();
        l.codArt = rs->value(1).toString();
        l.libArt = rs->value(2).toString();
        l.qte = rs->value(3);
        l.prixVen = rs->value(4);
        l.remise = rs->value(5);
        l.total = Montant_Ligne(nombre(l.qte), nombre(l.prixVen), nombre(l.remise));
        lignes.append(l);
    }
    return lignes;
}

double Montant_Reference(const QVariant &mtHT, const QVariant &port, const QVariant &frais)
{
    const auto nombre = [](const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); };
    return nombre(mtHT) + nombre(port) + nombre(frais);
}

} // namespace invoicing
