#include "exchange/ecritures.h"

#include "core/context.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "reference/regles.h"

#include <QGuiApplication>
#include <QList>
#include <algorithm>
#include <cmath>

namespace exchange {

namespace {

// Amounts are held in whole cents: every value the rules round is one, and sums and differences
// of them stay exact.
using Centimes = qint64;

Centimes centimes(double arrondi)
{
    return std::llround(arrondi * 100.0);
}
Centimes arrondi(const core::Decimal &x)
{
    return centimes(core::Arrondi(x, 2));
}
core::Decimal decimal(Centimes c)
{
    return core::Decimal(double(c) / 100.0);
}
// x × rate / 100, rounded.
Centimes partDe(Centimes x, double taux)
{
    return arrondi(decimal(x) * core::Decimal(taux).pourcent());
}

// An account as compared and written: without its trailing blanks.
QString compte(const QString &texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte.at(n - 1).isSpace())
        --n;
    return texte.left(n);
}

struct Rangee {
    QString codlig;
    QString compte;
    Centimes montant = 0;
    double taux = 0;
    QString codano = QStringLiteral("0");
};

struct Ligne {
    QString compte;
    int slot = 0;
    Centimes montant = 0; // line amount, before the cash discount
    Centimes net = 0;
    qint64 numero = 0;
};

bool detaille(const QString &account)
{
    const core::Context &c = core::ctx();
    for (qsizetype i = 0; i < c.Tab_TIMP_Code.size(); ++i)
        if (c.Tab_TIMP_Code.at(i).compare(account, Qt::CaseInsensitive) == 0)
            return i < c.Tab_TIMP_Detaille.size() && c.Tab_TIMP_Detaille.at(i);
    return false;
}

} // namespace

std::optional<int> Case_TVA(const QString &code)
{
    if (code.size() != 1)
        return std::nullopt;
    const QChar c = code.at(0);
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return core::Val_Chiffre36(code);
    return std::nullopt;
}

Table_TVA Lire_Table_TVA(db::Database &appli)
{
    Table_TVA table;
    const db::ResultRows rows =
        appli.readRows(QStringLiteral("SELECT TTVA_Code, TTVA_Taux, TTVA_Compte, TTVA_CompteEsc FROM TTVA"));
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<int> s = Case_TVA(rows.value(i, 0).toString());
        if (!s)
            continue;
        Code_TVA &slot = table[size_t(*s)];
        slot.present = true;
        slot.taux = core::Arrondi(core::Decimal::simple(rows.value(i, 1).toFloat()), 2);
        slot.compte = compte(rows.value(i, 2).toString());
        slot.compteEscompte = compte(rows.value(i, 3).toString());
    }
    return table;
}

Recherches_Ecritures::Recherches_Ecritures(db::Database &appli)
    : m_appli(appli)
{
}
Recherches_Ecritures::~Recherches_Ecritures() = default;

db::Recordset *Recherches_Ecritures::trouver(std::unique_ptr<db::Recordset> &rs, const char *table,
                                             const QString &key)
{
    if (!rs) {
        rs = m_appli.openTable(QString::fromLatin1(table), db::OpenMode::ReadOnly);
        rs->setIndex(QStringLiteral("PrimaryKey"));
    }
    return rs->seek(QStringLiteral("="), {key}) ? rs.get() : nullptr;
}

db::Recordset *Recherches_Ecritures::client(const QString &code)
{
    return trouver(m_tcli, "TCLI", code);
}
db::Recordset *Recherches_Ecritures::affaire(const QString &numAff)
{
    return trouver(m_taff, "TAFF", numAff);
}
db::Recordset *Recherches_Ecritures::affaireStandard(const QString &numAff)
{
    return trouver(m_tafs, "TAFS", numAff);
}
db::Recordset *Recherches_Ecritures::conditions(const QString &code)
{
    return trouver(m_tcdp, "TCDP", code);
}

Resultat_Ecritures Ecritures_Facture(db::Database &appli, const db::Recordset &facture, qint32 ordinal,
                                     const Table_TVA &tva, Recherches_Ecritures &recherches)
{
    using core::TRAD;
    const QString num = facture.text(QStringLiteral("TFAC_NumFact"));
    const auto refus = [&](const QString &message) {
        QGuiApplication::restoreOverrideCursor();
        forms::messageBox(message);
        return Resultat_Ecritures{false, message, 0};
    };
    const QString incomplete = TRAD(QStringLiteral("La facture (")) + num +
                               TRAD(QStringLiteral(") est incomplète - Traitement abandonné"));
    const QString incompleteEntete = TRAD(QStringLiteral("La facture <")) + num +
                                     TRAD(QStringLiteral("> est incomplète - Traitement abandonné"));
    const QString detailIncomplet = TRAD(QStringLiteral("Le détail de la facture <")) + num +
                                    TRAD(QStringLiteral("> est incomplet - Traitement abandonné"));

    // A.1: the fields every invoice holds.
    for (const char *champ :
         {"TFAC_CodCli", "TFAC_NumAff", "TFAC_TypAff", "TFAC_TxEsc", "TFAC_FRAISTRANSP", "TFAC_MtHT"})
        if (facture.isNull(QString::fromLatin1(champ)))
            return refus(incomplete);
    const double tx = facture.toDouble(QStringLiteral("TFAC_TxEsc"));
    if (tx >= 100 || tx < 0)
        return refus(incomplete);

    // A.2: payment mode, due date, gross total and cash discount.
    const QString modRegl = facture.text(QStringLiteral("TFAC_ModRegl"));
    const QVariant dateFacture = facture.value(QStringLiteral("TFAC_DatFact"));
    QDate echeance = facture.toDate(QStringLiteral("TFAC_DatFact"));
    if (echeance.isValid()) {
        if (db::Recordset *cdp = recherches.conditions(facture.text(QStringLiteral("TFAC_condpaie"))))
            echeance = reference::Calcul_Date_Regl(echeance, qint16(cdp->toInt(QStringLiteral("TCDP_Jours"))),
                                                   cdp->toBool(QStringLiteral("TCDP_FDM")),
                                                   qint16(cdp->toInt(QStringLiteral("TCDP_le"))));
    }
    const Centimes mtHT = centimes(core::Arrondi(facture.toDouble(QStringLiteral("TFAC_MtHT")), 2));
    const Centimes brut = centimes(core::Arrondi(double(mtHT) / 100.0 / (1.0 - tx / 100.0), 2));
    const Centimes escompte = brut - mtHT;

    // A.3 and A.4: carriage and fee with their accounts and VAT codes.
    const auto charge = [&](const char *montant, const char *imput, const char *code, Centimes *valeur,
                            QString *account, const Code_TVA **slot) {
        *valeur = centimes(core::Arrondi(facture.toDouble(QString::fromLatin1(montant)), 2));
        if (*valeur == 0)
            return true;
        *account = compte(facture.text(QString::fromLatin1(imput)));
        const std::optional<int> s = Case_TVA(facture.text(QString::fromLatin1(code)));
        if (facture.isNull(QString::fromLatin1(imput)) || account->isEmpty() || !s)
            return false;
        *slot = &tva.at(size_t(*s));
        return true;
    };
    static const Code_TVA aucun;
    Centimes port = 0, frais = 0;
    QString comptePort, compteFrais;
    const Code_TVA *tvaPort = &aucun, *tvaFrais = &aucun;
    if (!charge("TFAC_FRAISTRANSP", "TFAC_IMPUTPORT", "TFAC_CodTVAport", &port, &comptePort, &tvaPort))
        return refus(TRAD(QStringLiteral("La facture (")) + num +
                     TRAD(QStringLiteral(") a des conditions de Port incomplètes - Traitement abandonné")));
    if (!charge("TFAC_FRAISFAC", "TFAC_IMPUTFRAISFAC", "TFAC_CodTVAFraisFac", &frais, &compteFrais,
                &tvaFrais))
        return refus(TRAD(QStringLiteral("La facture (")) + num +
                     TRAD(QStringLiteral(") a des frais de facturation incomplets - Traitement abandonné")));
    const Centimes tvaDuPort = port != 0 ? partDe(port, tvaPort->taux) : 0;
    const Centimes tvaDesFrais = frais != 0 ? partDe(frais, tvaFrais->taux) : 0;

    // A.5: the default account and VAT code of header posting.
    const QString compteDefaut = compte(facture.text(QStringLiteral("TFAC_IMPUTDEF")));
    const std::optional<int> slotDefaut = Case_TVA(facture.text(QStringLiteral("TFAC_CodTva")));
    const bool defaut = !compteDefaut.isEmpty() && slotDefaut.has_value();
    const Code_TVA &tvaDefaut = defaut ? tva.at(size_t(*slotDefaut)) : aucun;
    const Centimes tvaEscompte = defaut ? partDe(escompte, tvaDefaut.taux) : 0;
    const Centimes tvaEntete =
        centimes(core::Arrondi(facture.toDouble(QStringLiteral("TFAC_MtTVA")), 2)) + tvaEscompte;

    // A.6: the customer.
    const QString codeClient = facture.text(QStringLiteral("TFAC_CodCli"));
    db::Recordset *client = recherches.client(codeClient);
    if (!client)
        return refus(TRAD(QStringLiteral("Le client <")) + codeClient +
                     TRAD(QStringLiteral("> n'existe plus, le traitement ne peut s'effectuer")));
    const QString cliUser1 = client->text(QStringLiteral("TCLI_USER1"));
    const QString cliUser2 = client->text(QStringLiteral("TCLI_USER2"));

    // A.7: the job; an empty quote amount counts 0.
    const QString numAff = facture.text(QStringLiteral("TFAC_NumAff"));
    const QString typAff = facture.text(QStringLiteral("TFAC_TypAff"));
    QString libelle, affUser1, affUser2;
    Centimes montantAffaire = 0;
    if (typAff == QLatin1String("SPE") || typAff == QLatin1String("STD")) {
        const bool spe = typAff == QLatin1String("SPE");
        db::Recordset *job = spe ? recherches.affaire(numAff) : recherches.affaireStandard(numAff);
        if (!job)
            return refus(TRAD(QStringLiteral("L'affaire <")) + numAff +
                         TRAD(QStringLiteral("> n'existe plus - Traitement interrompu")));
        libelle = job->text(spe ? QStringLiteral("TAFF_LibOpe") : QStringLiteral("TAFS_LIBOPE"));
        affUser1 = job->text(spe ? QStringLiteral("TAFF_USER1") : QStringLiteral("TAFS_USER1"));
        affUser2 = job->text(spe ? QStringLiteral("TAFF_USER2") : QStringLiteral("TAFS_USER2"));
        montantAffaire = centimes(core::Arrondi(
            job->toDouble(spe ? QStringLiteral("TAFF_MONTANT") : QStringLiteral("TAFS_Montant")), 2));
        if (libelle.trimmed().isEmpty())
            return refus(incompleteEntete);
    } else if (typAff == QLatin1String("***")) {
        libelle = QStringLiteral("Vente directe de pièces");
    } else {
        return refus(TRAD(QStringLiteral("L'affaire <")) + numAff +
                     TRAD(QStringLiteral("> est de type indéterminé - Traitement interrompu")));
    }

    // A.8: the priced lines, each with its account and a VAT code of the table, by account.
    const db::ResultRows rows = appli.readRows(
        QStringLiteral(
            "SELECT TFAC_DETAIL_Imput, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_Qte, TFAC_DETAIL_PCRemise, "
            "TFAC_DETAIL_CodTVA, TFAC_DETAIL_NumLig FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? AND "
            "(TFAC_DETAIL_TypLig IS NULL OR TFAC_DETAIL_TypLig <> 'X') ORDER BY TFAC_DETAIL_Imput, "
            "TFAC_DETAIL_NumLig"),
        {num});
    QList<Ligne> lignes;
    Centimes sommeNets = 0;
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 1; c <= 3; ++c)
            if (!rows.value(i, c).isValid() || rows.value(i, c).isNull())
                return refus(detailIncomplet);
        Ligne l;
        l.compte = compte(rows.value(i, 0).toString());
        const std::optional<int> s = Case_TVA(rows.value(i, 4).toString());
        if (l.compte.isEmpty() || !s)
            return refus(detailIncomplet);
        l.slot = *s;
        const Centimes remise = arrondi(
            core::Decimal(rows.value(i, 1).toDouble()).remise(core::Decimal(rows.value(i, 3).toDouble())));
        l.montant = arrondi(decimal(remise) * core::Decimal(rows.value(i, 2).toDouble()));
        l.net = arrondi(decimal(l.montant).remise(core::Decimal(tx)));
        l.numero = rows.value(i, 5).toLongLong();
        sommeNets += l.net;
        lignes.append(l);
    }
    // Padded accounts join their own run: the lines in the order of their account as written.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne &a, const Ligne &b) {
        return a.compte.compare(b.compte, Qt::CaseInsensitive) < 0;
    });

    // A.9: line posting when the lines give the net total exactly.
    QList<Rangee> rangees;
    Centimes total = 0;
    const auto ecrire = [&](const QString &codlig, const QString &account, Centimes montant, double taux,
                            const QString &codano = QStringLiteral("0")) {
        rangees.append({codlig, account, montant, taux, codano});
    };
    const QString compteEsc = compte(core::ctx().ParamG_ImputESC);
    if (!lignes.isEmpty() && sommeNets == mtHT) {
        std::array<Centimes, 36> nets{}, tvaEsc{};
        Centimes escLignes = 0;
        const auto cumuler = [&](const Ligne &l) {
            nets[size_t(l.slot) % 36] += l.net;
            const Centimes esc = partDe(l.montant, tx);
            escLignes += esc;
            tvaEsc[size_t(l.slot) % 36] += partDe(esc, tva.at(size_t(l.slot)).taux);
        };
        for (qsizetype i = 0; i < lignes.size();) {
            const QString a = lignes.at(i).compte;
            Centimes montant = 0;
            if (detaille(a)) {
                montant = lignes.at(i).montant;
                cumuler(lignes.at(i++));
            } else {
                while (i < lignes.size() && lignes.at(i).compte.compare(a, Qt::CaseInsensitive) == 0) {
                    montant += lignes.at(i).montant;
                    cumuler(lignes.at(i++));
                }
            }
            ecrire(QStringLiteral("1"), a, montant, 0);
            total += montant;
        }
        if (escLignes != 0) {
            ecrire(QStringLiteral("3"), compteEsc, -escLignes, tx);
            total -= escLignes;
        }
        if (port != 0) {
            ecrire(QStringLiteral("1"), comptePort, port, 0);
            total += port;
        }
        if (frais != 0) {
            ecrire(QStringLiteral("1"), compteFrais, frais, 0);
            total += frais;
        }
        for (size_t s = 0; s < 36; ++s) {
            const Code_TVA &slot = tva.at(s);
            const Centimes montantTva = slot.present ? partDe(nets[s], slot.taux) : 0;
            if (montantTva != 0) {
                ecrire(QStringLiteral("2"), slot.compte, montantTva + tvaEsc[s], slot.taux);
                total += montantTva + tvaEsc[s];
            }
            if (tvaEsc[s] != 0) {
                ecrire(QStringLiteral("2"), slot.compteEscompte, -tvaEsc[s], slot.taux);
                total -= tvaEsc[s];
            }
        }
        if (port != 0 && tvaDuPort != 0) {
            ecrire(QStringLiteral("2"), tvaPort->compte, tvaDuPort, tvaPort->taux);
            total += tvaDuPort;
        }
        if (frais != 0 && tvaDesFrais != 0) {
            ecrire(QStringLiteral("2"), tvaFrais->compte, tvaDesFrais, tvaFrais->taux);
            total += tvaDesFrais;
        }
    } else {
        if (!defaut)
            return refus(incompleteEntete);
        total = tvaEntete + brut + port + frais - tvaEscompte - escompte;
        ecrire(QStringLiteral("1"), compteDefaut, brut, 0,
               brut != montantAffaire ? QStringLiteral("1") : QStringLiteral("0"));
        if (port != 0) {
            ecrire(QStringLiteral("1"), comptePort, port, 0);
            total += tvaDuPort;
        }
        if (frais != 0) {
            ecrire(QStringLiteral("1"), compteFrais, frais, 0);
            total += tvaDesFrais;
        }
        if (tvaEntete != 0)
            ecrire(QStringLiteral("2"), tvaDefaut.compte, tvaEntete, tvaDefaut.taux);
        if (port != 0 && tvaDuPort != 0)
            ecrire(QStringLiteral("2"), tvaPort->compte, tvaDuPort, tvaPort->taux);
        if (frais != 0 && tvaDesFrais != 0)
            ecrire(QStringLiteral("2"), tvaFrais->compte, tvaDesFrais, tvaFrais->taux);
        if (tx != 0)
            ecrire(QStringLiteral("3"), compteEsc, -escompte, tx);
        if (tvaEscompte != 0)
            ecrire(QStringLiteral("2"), tvaDefaut.compteEscompte, -tvaEscompte, tvaDefaut.taux);
    }
    ecrire(QStringLiteral("4"), QString(), -total, 0);

    // E: the rows, with the fields common to the invoice, in one statement.
    QString sql =
        QStringLiteral("INSERT INTO TEXPV (TEXPV_NUM, TEXPV_CODLIG, TEXPV_COMPTE, TEXPV_MONTANT, "
                       "TEXPV_NumFact, TEXPV_DatFact, TEXPV_CODCLI, TEXPV_NUMAFF, TEXPV_TAUX, "
                       "TEXPV_LIBELLE, TEXPV_CLIUSER1, TEXPV_CLIUSER2, TEXPV_AFFUSER1, TEXPV_AFFUSER2, "
                       "TEXPV_CODANO, TEXPV_MODREGL, TEXPV_DATECH) VALUES ");
    QVariantList params;
    params.reserve(rangees.size() * 17);
    const QVariant dateEcheance = echeance.isValid() ? QVariant(echeance) : QVariant();
    for (qsizetype i = 0; i < rangees.size(); ++i) {
        const Rangee &r = rangees.at(i);
        sql += (i ? QStringLiteral(", ") : QString()) +
               QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        params << ordinal << r.codlig << r.compte << double(r.montant) / 100.0 << num << dateFacture
               << codeClient << numAff << r.taux << libelle << cliUser1 << cliUser2 << affUser1 << affUser2
               << r.codano << modRegl << dateEcheance;
    }
    appli.execute(sql, params);
    return {true, QString(), int(rangees.size())};
}

} // namespace exchange
