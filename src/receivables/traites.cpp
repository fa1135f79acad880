#include "receivables/traites.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "office/rpt_requete.h"
#include "reference/regles.h"
#include "report/formulaliteral.h"

#include <QRegularExpression>
#include <optional>

namespace receivables {

namespace {

// "Invalid use of Null": what the print meets when terms or a VAT rate are missing.
constexpr int kErrNull = 94;

double nombre(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QDate dateDe(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? d : forms::parseDate(t);
}

QVariant dateOuNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The VAT of an amount at a rate of TTVA (a single-precision number, read by its own digits),
// to the cent.
double tvaAuTaux(double base, double taux)
{
    return core::Arrondi(core::Decimal::simple(float(taux)).pourcent() * core::Decimal(base), 2);
}

// The invoice's fields and those of its customer, terms and VAT codes, joined on their keys in
// one statement. A code without its row reads Null in the joined key.
const char *const kSelect =
    "SELECT F.TFAC_NumFact AS NUMFACT, F.TFAC_CodCli AS CODCLI, F.TFAC_DATFACT AS DATFACT, "
    "F.TFAC_ModRegl AS MODREGL, F.TFAC_condpaie AS CONDPAIE, F.TFAC_MtHT AS MTHT, F.TFAC_MtTVA AS MTTVA, "
    "F.TFAC_FRAISTRANSP AS PORT, F.TFAC_FRAISFAC AS FRAISFAC, F.TFAC_CodTVA AS CODTVA, "
    "F.TFAC_CodTVAport AS CODTVAPORT, F.TFAC_CodTVAFraisFac AS CODTVAFRAIS, F.TFAC_TxESC AS TXESC, "
    "F.TFAC_REGLE AS REGLE, C.TCLI_Code AS CLI_CODE, C.TCLI_RSFact AS CLI_RS, "
    "C.TCLI_ADRFACT1 AS CLI_ADR1, C.TCLI_ADRFACT2 AS CLI_ADR2, C.TCLI_CODPFACT AS CLI_CODP, "
    "C.TCLI_VILLEFACT AS CLI_VILLE, C.TCLI_PAYSFACT AS CLI_PAYS, C.TCLI_Banque AS CLI_BANQUE, "
    "C.TCLI_IBAN AS CLI_IBAN, C.TCLI_USER1 AS CLI_USER1, C.TCLI_TVAINTRA AS CLI_TVAINTRA, "
    "P.TCDP_CODE AS CDP_CODE, P.TCDP_Libelle AS CDP_LIBELLE, P.TCDP_Jours AS CDP_JOURS, "
    "P.TCDP_FDM AS CDP_FDM, P.TCDP_le AS CDP_LE, TP.TTVA_Code AS TVAPORT_CODE, TP.TTVA_Taux AS TVAPORT_TAUX, "
    "TF.TTVA_Code AS TVAFRAIS_CODE, TF.TTVA_Taux AS TVAFRAIS_TAUX, TV.TTVA_Taux AS TVA_TAUX "
    "FROM TFAC F INNER JOIN TCLI C ON C.TCLI_Code = F.TFAC_CodCli "
    "LEFT JOIN TCDP P ON P.TCDP_CODE = F.TFAC_condpaie "
    "LEFT JOIN TTVA TP ON TP.TTVA_Code = F.TFAC_CodTVAport "
    "LEFT JOIN TTVA TF ON TF.TTVA_Code = F.TFAC_CodTVAFraisFac "
    "LEFT JOIN TTVA TV ON TV.TTVA_Code = F.TFAC_CodTVA "
    "WHERE UPPER(SUBSTR(F.TFAC_NumFact, 1, 3)) <> 'PF-' ";

// One row of the query, with the checks both prints make.
struct Lu {
    const db::ResultRows &rows;
    int i;
    QVariant v(const char *name) const { return rows.value(i, QString::fromLatin1(name)); }
    QString numero() const { return texte(v("NUMFACT")); }

    void exigerConditions() const
    {
        if (v("CDP_CODE").isNull())
            throw core::AppError(kErrNull,
                                 QStringLiteral("Facture %1 : conditions de paiement \"%2\" absentes "
                                                "de la table des conditions de paiement")
                                     .arg(numero(), texte(v("CONDPAIE"))));
    }
    // The VAT of a non-zero carriage or fee at its code; nothing when the code has no rate. With
    // `exiger`, a non-zero amount whose code has no rate stops the print.
    std::optional<double> tva(const char *montant, const char *cle, const char *taux, const char *code,
                              const char *quoi, bool exiger) const
    {
        const double base = nombre(v(montant));
        if (v(cle).isNull()) {
            if (exiger && base != 0)
                throw core::AppError(kErrNull, QStringLiteral("Facture %1 : code TVA \"%2\" %3 absent de la "
                                                              "table des taux de TVA")
                                                   .arg(numero(), texte(v(code)), QString::fromUtf8(quoi)));
            return std::nullopt;
        }
        return tvaAuTaux(base, nombre(v(taux)));
    }
    QDate echeance(const QDate &base) const
    {
        return reference::Calcul_Date_Regl(base, qint16(nombre(v("CDP_JOURS"))), v("CDP_FDM").toBool(),
                                           qint16(nombre(v("CDP_LE"))));
    }
};

// The part of a carriage or fee in the amount due: the amount with its VAT, nothing for 0.
double partFrais(double montant, const std::optional<double> &tva)
{
    return montant == 0 ? 0 : montant + tva.value_or(0);
}

const QStringList &champsTMP()
{
    static const QStringList champs{QStringLiteral("TFAC_ModRegl"),  QStringLiteral("TFAC_CondPaie"),
                                    QStringLiteral("TCDP_Libelle"),  QStringLiteral("TCDP_FDM"),
                                    QStringLiteral("TCDP_Jours"),    QStringLiteral("TCDP_Le"),
                                    QStringLiteral("TFAC_NumFact"),  QStringLiteral("TFAC_CodCli"),
                                    QStringLiteral("TFAC_DatFact"),  QStringLiteral("TFAC_MtHT"),
                                    QStringLiteral("TFAC_MtTVA"),    QStringLiteral("TFAC_FRAISTRANSP"),
                                    QStringLiteral("TFAC_FraisFac"), QStringLiteral("TFAC_CodTVA"),
                                    QStringLiteral("TFAC_TVAPort"),  QStringLiteral("TFAC_TVAFraisFac"),
                                    QStringLiteral("TFAC_TxESC"),    QStringLiteral("MtTTC"),
                                    QStringLiteral("TCLI_Code"),     QStringLiteral("TCLI_RS"),
                                    QStringLiteral("TCLI_AdrFact1"), QStringLiteral("TCLI_AdrFact2"),
                                    QStringLiteral("TCLI_CodPFact"), QStringLiteral("TCLI_VilleFact"),
                                    QStringLiteral("TCLI_PaysFact"), QStringLiteral("TCLI_Banque"),
                                    QStringLiteral("TCLI_RIB1"),     QStringLiteral("TCLI_RIB2"),
                                    QStringLiteral("TCLI_RIB3"),     QStringLiteral("TCLI_RIB4"),
                                    QStringLiteral("TFAC_Regle"),    QStringLiteral("TCLI_USER1"),
                                    QStringLiteral("TCLI_SIRET"),    QStringLiteral("TTVA_Taux"),
                                    QStringLiteral("DateTraite")};
    return champs;
}

QString insertion(const QStringList &champs)
{
    QStringList marques;
    for (int i = 0; i < champs.size(); ++i)
        marques.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO TMP_TRAITE (") + champs.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marques.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString blancs(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t;
}

// The bill print's VAT of carriage and fee, kept as a marker of "no rate" beside the amount.
struct TvaFrais {
    std::optional<double> port, frais;
};

} // namespace

PartsBancaires Parts_IBAN(const QString &iban)
{
    PartsBancaires p;
    if (iban.mid(4, 5).trimmed() == QLatin1String("00000")) {
        p.rib1 = QStringLiteral(".....");
        p.rib2 = QStringLiteral(".....");
        p.rib3 = QStringLiteral("...........");
        p.rib4 = QStringLiteral("..");
        p.sansCoordonnees = true;
        return p;
    }
    p.rib1 = iban.mid(4, 5);
    p.rib2 = iban.mid(10, 5);
    p.rib3 = iban.mid(16, 11);
    p.rib4 = iban.mid(28, 2);
    return p;
}

QString Siret_TVAIntra(const QString &tvaIntra)
{
    const QString t = tvaIntra.trimmed();
    return t.size() <= 4 ? QString() : t.right(t.size() - 4);
}

std::vector<LigneTraite> Lire_Traites(db::Database &appli, const CriteresTraites &criteres)
{
    QString sql =
        QString::fromLatin1(kSelect) + QStringLiteral("AND ((F.TFAC_ModRegl = ? AND F.TFAC_MtHT > 0)");
    QVariantList params{QString::fromLatin1(kModeTraite)};
    if (criteres.avoirs)
        sql += QStringLiteral(" OR F.TFAC_MtHT < 0");
    sql += QStringLiteral(") ");
    if (criteres.surReleve) {
        // The days of the period whole, whatever time of day a date carries.
        sql += QStringLiteral("AND F.TFAC_DATFACT >= ? AND F.TFAC_DATFACT < ? AND F.TFAC_TypTrait = 'R' ");
        params << criteres.debut << criteres.fin.addDays(1);
        if (!criteres.client.isEmpty()) {
            sql += QStringLiteral("AND F.TFAC_CodCli = ? ");
            params << criteres.client;
        }
    } else {
        sql += QStringLiteral("AND F.TFAC_NumFact >= ? AND F.TFAC_NumFact <= ? AND F.TFAC_TypTrait = 'F' ");
        params << criteres.premiere << criteres.derniere;
    }
    sql += QStringLiteral("ORDER BY F.TFAC_CodCli, F.TFAC_condpaie, F.TFAC_NumFact");

    const db::ResultRows rows = appli.readRows(sql, params);
    std::vector<LigneTraite> lignes;
    lignes.reserve(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Lu r{rows, i};
        r.exigerConditions();
        LigneTraite l;
        l.modRegl = texte(r.v("MODREGL"));
        l.condPaie = texte(r.v("CONDPAIE"));
        l.cdpLibelle = texte(r.v("CDP_LIBELLE"));
        l.cdpFdm = r.v("CDP_FDM").toBool();
        l.cdpJours = int(nombre(r.v("CDP_JOURS")));
        l.cdpLe = int(nombre(r.v("CDP_LE")));
        l.numFact = r.numero();
        l.codCli = texte(r.v("CODCLI"));
        l.datFact = dateDe(r.v("DATFACT"));
        l.mtHT = nombre(r.v("MTHT"));
        l.mtTVA = nombre(r.v("MTTVA"));
        l.port = nombre(r.v("PORT"));
        l.fraisFac = nombre(r.v("FRAISFAC"));
        l.codTVA = texte(r.v("CODTVA"));
        const TvaFrais tva{
            r.tva("PORT", "TVAPORT_CODE", "TVAPORT_TAUX", "CODTVAPORT", "du port", true),
            r.tva("FRAISFAC", "TVAFRAIS_CODE", "TVAFRAIS_TAUX", "CODTVAFRAIS", "des frais", true)};
        l.tvaPort = tva.port.value_or(0);
        l.tvaFraisFac = tva.frais.value_or(0);
        l.txEsc = nombre(r.v("TXESC"));
        l.regle = nombre(r.v("REGLE"));
        l.mtTTC = core::Arrondi(core::Decimal(l.mtHT) + core::Decimal(l.mtTVA) +
                                    core::Decimal(partFrais(l.port, tva.port)) +
                                    core::Decimal(partFrais(l.fraisFac, tva.frais)) - core::Decimal(l.regle),
                                2);
        l.dateTraite = r.echeance(criteres.surReleve ? criteres.fin : l.datFact);
        l.cliCode = texte(r.v("CLI_CODE"));
        l.cliRS = texte(r.v("CLI_RS"));
        l.adrFact1 = texte(r.v("CLI_ADR1"));
        l.adrFact2 = texte(r.v("CLI_ADR2"));
        l.codPFact = texte(r.v("CLI_CODP"));
        l.villeFact = texte(r.v("CLI_VILLE"));
        l.paysFact = texte(r.v("CLI_PAYS"));
        l.rib = Parts_IBAN(texte(r.v("CLI_IBAN")));
        l.banque = l.rib.sansCoordonnees ? QString() : texte(r.v("CLI_BANQUE"));
        l.user1 = texte(r.v("CLI_USER1"));
        l.siret = Siret_TVAIntra(texte(r.v("CLI_TVAINTRA")));
        l.tauxTVA = nombre(r.v("TVA_TAUX"));
        lignes.push_back(l);
    }
    return lignes;
}

void Ecrire_TMP_TRAITE(db::Database &local, const std::vector<LigneTraite> &lignes)
{
    const QString sql = insertion(champsTMP());
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM TMP_TRAITE"));
    for (const LigneTraite &l : lignes) {
        local.execute(sql, {l.modRegl,
                            l.condPaie,
                            l.cdpLibelle,
                            l.cdpFdm,
                            l.cdpJours,
                            l.cdpLe,
                            l.numFact,
                            l.codCli,
                            dateOuNull(l.datFact),
                            l.mtHT,
                            l.mtTVA,
                            l.port,
                            l.fraisFac,
                            l.codTVA,
                            l.tvaPort,
                            l.tvaFraisFac,
                            l.txEsc,
                            l.mtTTC,
                            l.cliCode,
                            l.cliRS,
                            l.adrFact1,
                            l.adrFact2,
                            l.codPFact,
                            l.villeFact,
                            l.paysFact,
                            l.banque,
                            l.rib.rib1,
                            l.rib.rib2,
                            l.rib.rib3,
                            l.rib.rib4,
                            l.regle,
                            l.user1,
                            l.siret,
                            l.tauxTVA,
                            dateOuNull(l.dateTraite)});
    }
    t.commit();
}

int Remplir_TMP_TRAITE(db::Database &appli, db::Database &local, const CriteresTraites &criteres)
{
    local.execute(QStringLiteral("DELETE FROM TMP_TRAITE"));
    const std::vector<LigneTraite> lignes = Lire_Traites(appli, criteres);
    Ecrire_TMP_TRAITE(local, lignes);
    return int(lignes.size());
}

QString Selection_Releve(const QString &debutTexte, const QString &finTexte)
{
    return QStringLiteral("Relevé du ") + debutTexte + QStringLiteral(" au ") + finTexte;
}

QString Periode_Releve(const QDate &debut, const QDate &fin)
{
    return debut.toString(QStringLiteral("dd/MM")) + QStringLiteral(" - ") +
           fin.toString(QStringLiteral("dd/MM"));
}

void remplirRequeteTraites(office::RequeteRpt &r, const QString &fichier, const QString &baseLocale,
                           bool surReleve, bool nomSociete, const QString &periode, const QString &selection,
                           int sortie)
{
    const core::Context &c = core::ctx();
    r.vider();
    r.Rpt_Base(1) = baseLocale;
    r.Rpt_Fichier = fichier;
    const auto societe = [nomSociete](const QString &valeur) {
        return nomSociete ? report::formulaLiteral(valeur) : QStringLiteral("' '");
    };
    const auto poser = [&r](int slot, const char *formule, const QString &valeur) {
        r.Rpt_Formule(slot) = QString::fromLatin1(formule);
        r.Rpt_Valeur(slot) = valeur;
    };
    poser(4, "{@TITRESOC}", societe(c.ParamG_TITRESOC));
    const int adresse = surReleve ? 9 : 5;
    poser(adresse, "{@ADR1SOC}", societe(c.ParamG_ADR1.toString()));
    poser(adresse + 1, "{@ADR2SOC}", societe(c.ParamG_ADR2.toString()));
    poser(adresse + 2, "{@CODPSOC}", societe(c.ParamG_CODP.toString()));
    poser(adresse + 3, "{@VILLESOC}", societe(c.ParamG_VILLE.toString()));
    if (surReleve) {
        poser(5, "{@PERIODE}", report::formulaLiteral(periode));
        poser(6, "{@SELECTION}", report::formulaLiteral(selection));
    }
    r.Rpt_Sortie = qint16(sortie);
}

// --- The magnetic bill list

std::vector<LigneLCR> Liste_LCR(db::Database &appli, const QDate &debut, const QDate &fin, bool avoirs)
{
    QString sql =
        QString::fromLatin1(kSelect) +
        QStringLiteral("AND ((F.TFAC_ModRegl = ? AND F.TFAC_MtHT > 0 AND COALESCE(F.TFAC_LCREdite, ?) = ?)");
    QVariantList params{QString::fromLatin1(kModeLCR), false, false};
    if (avoirs)
        sql += QStringLiteral(" OR F.TFAC_MtHT < 0");
    sql += QStringLiteral(
        ") AND F.TFAC_DATFACT >= ? AND F.TFAC_DATFACT < ? ORDER BY F.TFAC_CodCli, F.TFAC_NumFact");
    params << debut << fin.addDays(1);

    const db::ResultRows rows = appli.readRows(sql, params);
    std::vector<LigneLCR> lignes;
    lignes.reserve(std::size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const Lu r{rows, i};
        LigneLCR l;
        l.code = texte(r.v("CLI_CODE"));
        l.raisonSociale = texte(r.v("CLI_RS"));
        l.numFact = r.numero();
        l.datFact = dateDe(r.v("DATFACT"));
        l.iban = texte(r.v("CLI_IBAN"));
        l.banque = texte(r.v("CLI_BANQUE"));
        const double ht = nombre(r.v("MTHT"));
        double port = 0, frais = 0;
        if (ht >= 0) {
            r.exigerConditions();
            l.echeance = r.echeance(l.datFact);
            port = partFrais(nombre(r.v("PORT")),
                             r.tva("PORT", "TVAPORT_CODE", "TVAPORT_TAUX", "CODTVAPORT", "du port", true));
            frais = partFrais(nombre(r.v("FRAISFAC")), r.tva("FRAISFAC", "TVAFRAIS_CODE", "TVAFRAIS_TAUX",
                                                             "CODTVAFRAIS", "des frais", false));
        } else {
            // A credit note falls due on its own date, without carriage or fee.
            l.echeance = l.datFact;
        }
        l.montant =
            core::Arrondi(core::Decimal(ht) + core::Decimal(nombre(r.v("MTTVA"))) + core::Decimal(port) +
                              core::Decimal(frais) - core::Decimal(nombre(r.v("REGLE"))),
                          2);
        lignes.push_back(l);
    }
    return lignes;
}

QString Titre_LCR(const QString &debutTexte, const QString &finTexte)
{
    return QStringLiteral("Relevé LCR du ") + debutTexte + QStringLiteral(" au ") + finTexte;
}

QStringList Cellules_LCR(const LigneLCR &l)
{
    return {l.code,
            l.raisonSociale,
            l.numFact,
            l.datFact.isValid() ? l.datFact.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            l.iban,
            l.echeance.isValid() ? l.echeance.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            core::Format_Montant(l.montant),
            l.banque};
}

double Montant_Cellule_LCR(const QString &texte)
{
    return core::Val_Decimal(blancs(texte));
}

QStringList Remplir_TMP_TRAITE_LCR(db::Database &local, const QList<QStringList> &lignes)
{
    const QStringList champs{
        QStringLiteral("TCLI_Code"),    QStringLiteral("TCLI_RS"),    QStringLiteral("TFAC_NumFact"),
        QStringLiteral("TFAC_DatFact"), QStringLiteral("DateTraite"), QStringLiteral("MtTTC"),
        QStringLiteral("TCLI_Banque"),  QStringLiteral("TCLI_RIB1"),  QStringLiteral("TCLI_RIB2"),
        QStringLiteral("TCLI_RIB3"),    QStringLiteral("TCLI_RIB4")};
    const QString sql = insertion(champs);
    const auto cellule = [](const QStringList &l, int col) {
        return col <= l.size() ? l.at(col - 1) : QString();
    };
    QStringList numeros;
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM TMP_TRAITE"));
    for (const QStringList &l : lignes) {
        const PartsBancaires rib = Parts_IBAN(cellule(l, 5));
        local.execute(sql, {cellule(l, 1), cellule(l, 2), cellule(l, 3),
                            dateOuNull(forms::parseDate(cellule(l, 4))),
                            dateOuNull(forms::parseDate(cellule(l, 6))), Montant_Cellule_LCR(cellule(l, 7)),
                            cellule(l, 8), rib.rib1, rib.rib2, rib.rib3, rib.rib4});
        numeros.append(cellule(l, 3));
    }
    t.commit();
    return numeros;
}

int Marquer_LCR_Editees(db::Database &appli, const QStringList &numeros)
{
    // The numbers go in bound, a bounded number of them per statement.
    constexpr int kParLot = 200;
    int marquees = 0;
    db::Transaction t(appli);
    for (int debut = 0; debut < numeros.size(); debut += kParLot) {
        const QStringList lot = numeros.mid(debut, kParLot);
        QStringList marques;
        QVariantList params{true};
        for (const QString &n : lot) {
            marques.append(QStringLiteral("?"));
            params.append(n);
        }
        marquees +=
            appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_LCREdite = ? WHERE TFAC_NumFact IN (") +
                              marques.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          params);
    }
    t.commit();
    return marquees;
}

void remplirRequeteLCR(office::RequeteRpt &r, const QString &fichier, const QString &baseLocale)
{
    r.vider();
    r.Rpt_Base(1) = baseLocale;
    r.Rpt_Fichier = fichier;
    r.Rpt_Sortie = 2;
}

} // namespace receivables
