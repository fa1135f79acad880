#include "reports/chiffreaffaires.h"

#include "core/context.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"

#include <QHash>
#include <QSet>

namespace reports {

namespace {

const QString kEtoiles = QStringLiteral("***");
const QString kMotif = QStringLiteral("### ### ##0.00");
const QString kMotifTotal = QStringLiteral("# ### ##0.00");

// The columns of one customer of the selection, under the prefix of its join.
QString colonnesClient(const char *alias)
{
    return QStringLiteral("%1.TCLI_Code AS %1_code, %1.TCLI_RS AS %1_rs, %1.TCLI_Categ AS %1_cat, "
                          "%1.TCLI_CODP AS %1_codp, %1.TCLI_CODPFACT AS %1_codpf, %1.TCLI_USER1 AS %1_u1, "
                          "%1.TCLI_USER2 AS %1_u2")
        .arg(QLatin1String(alias));
}

struct IndicesClient {
    int code, rs, cat, codp, codpf, u1, u2;
    void lire(const db::Recordset &rs, const char *alias)
    {
        const auto i = [&](const char *champ) {
            return rs.fieldIndex(QLatin1String(alias) + QLatin1Char('_') + QLatin1String(champ));
        };
        code = i("code");
        this->rs = i("rs");
        cat = i("cat");
        codp = i("codp");
        codpf = i("codpf");
        u1 = i("u1");
        u2 = i("u2");
    }
};

// The selection of a run: its statement and its bound values.
struct Selection {
    QString sql;
    QVariantList params;
};

// The conditions both modes share, and the site in invoice mode; the bounds are a date range.
void conditionsCommunes(const CriteresCA &c, bool lignes, Selection *s)
{
    const auto condition = [s](const char *texte, const QVariant &valeur) {
        s->sql += QLatin1String(texte);
        s->params.append(valeur);
    };
    if (c.debut.isValid())
        condition(" AND f.TFAC_DATFACT >= ?", c.debut);
    if (c.fin.isValid())
        condition(" AND f.TFAC_DATFACT < ?", c.fin.addDays(1));
    if (!c.stat1.isEmpty())
        condition(" AND f.TFAC_Stat1 = ?", c.stat1);
    if (!c.stat2.isEmpty())
        condition(" AND f.TFAC_Stat2 = ?", c.stat2);
    if (!c.stat3.isEmpty())
        condition(" AND f.TFAC_Stat3 = ?", c.stat3);
    if (!lignes && !c.site.isEmpty())
        condition(" AND f.TFAC_Site = ?", c.site);
}

// Invoices that are neither pre-invoices ("PF-", whatever the collation) nor down payments.
const char *const kFacturesVraies = "SUBSTR(f.TFAC_NumFact, 1, 3) <> 'PF-' AND f.TFAC_Acompte = ?";

Selection selectionLignes(const CriteresCA &c)
{
    const QString codart = c.codart.trimmed();
    Selection s;
    s.sql =
        QStringLiteral("SELECT f.TFAC_NumFact, f.TFAC_DATFACT, f.TFAC_CodCli, f.TFAC_TypAff, f.TFAC_NumAff, "
                       "f.TFAC_NumCmdCli, f.TFAC_Stat1, f.TFAC_Stat2, f.TFAC_Stat3, "
                       "d.TFAC_DETAIL_Qte, d.TFAC_DETAIL_PrixVenUnitHT, d.TFAC_DETAIL_PCRemise, "
                       "d.TFAC_DETAIL_PrixRevUnitHT, s.TAFS_NUMAFF, s.TAFS_USER1, s.TAFS_USER2, s.TAFS_Cal, "
                       "s.TAFS_CodCli, ") +
        colonnesClient("ci") + (c.cliOrig ? QStringLiteral(", ") + colonnesClient("cj") : QString()) +
        QStringLiteral(" FROM TFAC_DETAIL d LEFT JOIN TFAC f ON f.TFAC_NumFact = d.TFAC_DETAIL_NumFact "
                       "LEFT JOIN TAFS s ON s.TAFS_NUMAFF = f.TFAC_NumAff AND f.TFAC_TypAff = 'STD' "
                       "LEFT JOIN TCLI ci ON ci.TCLI_Code = f.TFAC_CodCli") +
        (c.cliOrig ? QStringLiteral(" LEFT JOIN TCLI cj ON cj.TCLI_Code = s.TAFS_CodCli") : QString()) +
        // The length is counted here, never typed: only the prefix itself is bound.
        QStringLiteral(" WHERE SUBSTR(d.TFAC_DETAIL_Codart, 1, %1) = ? AND f.TFAC_TypAff <> 'SPE' AND ")
            .arg(codart.size()) +
        QLatin1String(kFacturesVraies);
    s.params = {codart, false};
    conditionsCommunes(c, true, &s);
    return s;
}

Selection selectionFactures(const CriteresCA &c)
{
    Selection s;
    s.sql =
        QStringLiteral("SELECT f.TFAC_NumFact, f.TFAC_DATFACT, f.TFAC_CodCli, f.TFAC_TypAff, f.TFAC_NumAff, "
                       "f.TFAC_NumCmdCli, f.TFAC_Stat1, f.TFAC_Stat2, f.TFAC_Stat3, f.TFAC_MtHT, "
                       "f.TFAC_FRAISTRANSP, f.TFAC_FRAISFAC, a.TAFF_Numaff, a.TAFF_TypTrav, a.TAFF_STYPTRAV, "
                       "a.TAFF_CM, a.TAFF_Cal, a.TAFF_USER1, a.TAFF_USER2, a.TAFF_CodCli, a.TAFF_LieuN, "
                       "s.TAFS_NUMAFF, s.TAFS_USER1, s.TAFS_USER2, s.TAFS_Cal, s.TAFS_CodCli, ") +
        colonnesClient("ci") + (c.cliOrig ? QStringLiteral(", ") + colonnesClient("cj") : QString()) +
        // The cost of a product invoice, summed by the engine over its lines.
        QStringLiteral(", CASE WHEN f.TFAC_TypAff IN ('***', 'STD') THEN (SELECT SUM(d.TFAC_DETAIL_PrixRevUnitHT * "
                       "d.TFAC_DETAIL_Qte) FROM TFAC_DETAIL d WHERE d.TFAC_DETAIL_NumFact = f.TFAC_NumFact) "
                       "END AS PDR") +
        QStringLiteral(
            " FROM TFAC f LEFT JOIN TAFF a ON a.TAFF_Numaff = f.TFAC_NumAff AND f.TFAC_TypAff = 'SPE' "
            "LEFT JOIN TAFS s ON s.TAFS_NUMAFF = f.TFAC_NumAff AND f.TFAC_TypAff = 'STD' "
            "LEFT JOIN TCLI ci ON ci.TCLI_Code = f.TFAC_CodCli") +
        (c.cliOrig
             ? QStringLiteral(" LEFT JOIN TCLI cj ON cj.TCLI_Code = COALESCE(a.TAFF_CodCli, s.TAFS_CodCli)")
             : QString()) +
        QStringLiteral(" WHERE ") + QLatin1String(kFacturesVraies);
    s.params = {false};
    conditionsCommunes(c, false, &s);
    s.sql += QStringLiteral(" ORDER BY f.TFAC_NumFact");
    return s;
}

QSet<QString> codesDe(db::Database &appli, const QString &sql)
{
    QSet<QString> codes;
    auto rs = appli.openRecordset(sql, {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        codes.insert(rs->value(0).toString().toUpper());
    return codes;
}

QString texte(const db::Recordset &rs, int i)
{
    return rs.value(i).toString();
}

// The field's first n characters equal the typed prefix (n its length).
bool commencePar(const QString &champ, const QString &prefixe)
{
    return champ.left(prefixe.size()) == prefixe;
}

QString montant(double v, bool rogne, const QString &motif = kMotif)
{
    const QString s = core::Format_Nombre(v, motif);
    return rogne ? s.trimmed() : s;
}

} // namespace

VisibiliteCA visibiliteCA(const CriteresCA &c)
{
    const bool critereAffaire = !c.libTypTrav.isEmpty() || !c.sTypTrav.isEmpty() || !c.cm.isEmpty() ||
                                !c.affUser1.isEmpty() || !c.affUser2.isEmpty();
    const bool critereStd = !c.afsUser1.isEmpty() || !c.afsUser2.isEmpty();
    VisibiliteCA v;
    v.nego = !critereAffaire && !critereStd;
    v.ventesStd = !critereAffaire;
    v.frmSm = !critereStd && !c.modeLignes();
    v.frmStd = v.nego || v.ventesStd;
    return v;
}

bool Categorie_Contient(db::Database &appli, const QString &code, const QString &texte)
{
    auto rs = appli.openRecordset(QStringLiteral("SELECT TCAT_Libelle FROM TCAT WHERE TCAT_CODE = ?"), {code},
                                  db::OpenMode::ReadOnly);
    if (rs->eof())
        return false;
    return rs->text(QStringLiteral("TCAT_Libelle")).toUpper().contains(texte.toUpper());
}

ResultatCA traiter_CA(db::Database &appli, db::Database &loc, const CriteresCA &c,
                      const invoicing::ParametresNumFact &sequences)
{
    ResultatCA r;
    r.modeLignes = c.modeLignes();
    r.visibilite = visibiliteCA(c);
    const VisibiliteCA &v = r.visibilite;
    const bool ouvertDirect = c.prod && v.nego, ouvertStd = c.prod && v.ventesStd, ouvertSm = c.sm && v.frmSm;
    const bool lignes = r.modeLignes;

    const QSet<QString> commerciaux = codesDe(appli, QStringLiteral("SELECT TCAL_CODE FROM TCAL"));
    const QSet<QString> typesTravaux = codesDe(appli, QStringLiteral("SELECT TTYP_Code FROM TTYP"));
    QHash<QString, bool> categories; // Categorie_Contient per category code, read once per run

    const QString codcli = c.codcli.trimmed(), codpl = c.codpl.trimmed(), codpf = c.codpf.trimmed();
    const bool criteresAffaire = !c.typTrav.isEmpty() || !c.sTypTrav.isEmpty() || !c.cal.isEmpty() ||
                                 !c.cm.isEmpty() || !c.affUser1.isEmpty() || !c.affUser2.isEmpty();
    const bool criteresStd = !c.afsUser1.isEmpty() || !c.afsUser2.isEmpty() || !c.cal.isEmpty();
    const bool criteresClient = !c.libCateg.isEmpty() || !c.categ.isEmpty() || !c.cliUser1.isEmpty() ||
                                !c.cliUser2.isEmpty() || !codpl.isEmpty() || !codpf.isEmpty();
    const bool testSequence = sequences.seqFac2 != 0;
    const int sequenceVoulue = c.sequence == QLatin1String("1")   ? 1
                               : c.sequence == QLatin1String("2") ? 2
                               : c.sequence == QLatin1String("3") ? 3
                                                                  : 0;

    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_CHIFFAFF"));
    const QString insertion = QStringLiteral(
        "INSERT INTO TMP_CHIFFAFF (TMP_CodCli, TMP_RS, TMP_NumFact, TMP_DatFact, TMP_NumAff, TMP_NumCmdeCli, "
        "TMP_MtHT, TMP_FraisTransp, TMP_FraisFac, TMP_TypTrav, TMP_STypTrav, TMP_CM, TMP_Cal, TMP_Stat1, "
        "TMP_Stat2, TMP_Stat3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

    const Selection selection = lignes ? selectionLignes(c) : selectionFactures(c);
    auto rs = appli.openRecordset(selection.sql, selection.params, db::OpenMode::ReadOnly);
    const auto idx = [&rs](const char *nom) { return rs->fieldIndex(QLatin1String(nom)); };
    const int iNum = idx("TFAC_NumFact"), iDat = idx("TFAC_DATFACT"), iCli = idx("TFAC_CodCli"),
              iTyp = idx("TFAC_TypAff"), iAff = idx("TFAC_NumAff"), iCmd = idx("TFAC_NumCmdCli"),
              iSt1 = idx("TFAC_Stat1"), iSt2 = idx("TFAC_Stat2"), iSt3 = idx("TFAC_Stat3"),
              iMt = idx("TFAC_MtHT"), iPort = idx("TFAC_FRAISTRANSP"), iFrais = idx("TFAC_FRAISFAC"),
              iQte = idx("TFAC_DETAIL_Qte"), iPu = idx("TFAC_DETAIL_PrixVenUnitHT"),
              iRem = idx("TFAC_DETAIL_PCRemise"), iPr = idx("TFAC_DETAIL_PrixRevUnitHT"),
              iANum = idx("TAFF_Numaff"), iATyp = idx("TAFF_TypTrav"), iASTyp = idx("TAFF_STYPTRAV"),
              iACm = idx("TAFF_CM"), iACal = idx("TAFF_Cal"), iAU1 = idx("TAFF_USER1"),
              iAU2 = idx("TAFF_USER2"), iACli = idx("TAFF_CodCli"), iALieu = idx("TAFF_LieuN"),
              iSNum = idx("TAFS_NUMAFF"), iSU1 = idx("TAFS_USER1"), iSU2 = idx("TAFS_USER2"),
              iSCal = idx("TAFS_Cal"), iSCli = idx("TAFS_CodCli"), iPdr = idx("PDR");
    IndicesClient ci{}, cj{};
    ci.lire(*rs, "ci");
    if (c.cliOrig)
        cj.lire(*rs, "cj");

    core::Decimal direct, coutDirect, ventesStd, coutStd, neuf, repa;
    int selectionnes = 0;
    for (; !rs->eof(); rs->moveNext()) {
        const QString numFact = texte(*rs, iNum);
        if (testSequence && sequenceVoulue != 0 &&
            invoicing::Sequence_Du_Numero(numFact, sequences) != sequenceVoulue)
            continue;
        ++selectionnes;
        const QString typAff = texte(*rs, iTyp), numAff = texte(*rs, iAff);

        // 1. The invoiced customer, by its prefix.
        QString client = texte(*rs, iCli);
        const IndicesClient *fiche = &ci;
        bool garde = codcli.isEmpty() || commencePar(client, codcli);

        // 2. The work values of the row, then the class of the invoice and its job.
        QString typTrav, sTypTrav = lignes ? kEtoiles : QString(), cm, cal = lignes ? kEtoiles : QString(),
                         user1, user2;
        bool affaireTrouvee = false;
        const bool sm = typAff == QLatin1String("SPE"), standard = typAff == QLatin1String("STD");
        if (garde) {
            if (sm) {
                if (!ouvertSm)
                    garde = false;
                else if (!rs->value(iANum).isNull()) {
                    affaireTrouvee = true;
                    typTrav = texte(*rs, iATyp);
                    sTypTrav = texte(*rs, iASTyp);
                    cm = texte(*rs, iACm);
                    cal = texte(*rs, iACal);
                    if (cal.isEmpty())
                        cal = kEtoiles;
                    user1 = texte(*rs, iAU1);
                    user2 = texte(*rs, iAU2);
                    if (c.cliOrig) {
                        client = texte(*rs, iACli);
                        fiche = &cj;
                    }
                    if (!commerciaux.contains(cal.toUpper()))
                        cal = kEtoiles;
                    if (!typesTravaux.contains(typTrav.toUpper()) || typTrav.isEmpty())
                        typTrav = kEtoiles;
                }
            } else if (standard) {
                if (!ouvertStd)
                    garde = false;
                else if (!rs->value(iSNum).isNull()) {
                    user1 = texte(*rs, iSU1);
                    user2 = texte(*rs, iSU2);
                    cal = texte(*rs, iSCal);
                    if (cal.isEmpty() || !commerciaux.contains(cal.toUpper()))
                        cal = kEtoiles;
                    if (c.cliOrig) {
                        client = texte(*rs, iSCli);
                        fiche = &cj;
                    }
                }
            } else if (numAff == QLatin1String("*") && !ouvertDirect)
                garde = false;
        }

        // 3. The job criteria.
        if (garde) {
            const auto egal = [](const QString &critere, const QString &valeur) {
                return critere.isEmpty() || critere == valeur;
            };
            if (!lignes && sm) {
                if (criteresAffaire)
                    garde = egal(c.typTrav, typTrav) && egal(c.sTypTrav, sTypTrav) && egal(c.cal, cal) &&
                            egal(c.cm, cm) && egal(c.affUser1, user1) && egal(c.affUser2, user2);
            } else if (lignes || standard) {
                if (criteresStd)
                    garde = egal(c.afsUser1, user1) && egal(c.afsUser2, user2) && egal(c.cal, cal);
            } else if (!c.cal.isEmpty())
                garde = false;
        }

        // 4. The customer must exist, for every row kept or not.
        if (rs->value(fiche->code).isNull()) {
            r.issue = ResultatCA::Issue::ClientAbsent;
            r.clientAbsent = client;
            rs.reset();
            t.commit();
            return r;
        }
        if (!garde)
            continue;

        // 5. The customer criteria.
        if (criteresClient) {
            const QVariant categorie = rs->value(fiche->cat);
            if (!c.libCateg.isEmpty()) {
                if (categorie.isNull())
                    continue;
                const QString code = categorie.toString();
                auto it = categories.constFind(code.toUpper());
                if (it == categories.constEnd())
                    it = categories.insert(code.toUpper(), Categorie_Contient(appli, code, c.libCateg));
                if (!*it)
                    continue;
            } else if (!c.categ.isEmpty() && (categorie.isNull() || categorie.toString() != c.categ))
                continue;
            const auto prefixe = [&](int i, const QString &p) {
                return p.isEmpty() || (!rs->value(i).isNull() && commencePar(rs->value(i).toString(), p));
            };
            const auto egalChamp = [&](int i, const QString &critere) {
                return critere.isEmpty() || (!rs->value(i).isNull() && rs->value(i).toString() == critere);
            };
            if (!prefixe(fiche->codp, codpl) || !prefixe(fiche->codpf, codpf) ||
                !egalChamp(fiche->u1, c.cliUser1) || !egalChamp(fiche->u2, c.cliUser2))
                continue;
        }

        // 6. Counted and written.
        QVariant mt, port, frais;
        if (lignes) {
            const core::Decimal qte(rs->value(iQte).toDouble());
            const double net = core::Arrondi(
                core::Decimal(rs->value(iPu).toDouble()).remise(core::Decimal(rs->value(iRem).toDouble())),
                2);
            const double ligne = core::Arrondi(qte * core::Decimal(net), 2);
            const double cout = core::Arrondi(core::Decimal(rs->value(iPr).toDouble()) * qte, 2);
            if (numAff == QLatin1String("*")) {
                direct = direct + ligne;
                coutDirect = coutDirect + cout;
            } else {
                ventesStd = ventesStd + ligne;
                coutStd = coutStd + cout;
            }
            mt = ligne;
            port = 0.0;
            frais = 0.0;
        } else {
            const double ht = rs->value(iMt).toDouble(), tr = rs->value(iPort).toDouble(),
                         ff = rs->value(iFrais).toDouble();
            const core::Decimal facture = core::Decimal(ht) + core::Decimal(tr) + core::Decimal(ff);
            if (c.prod && numAff == QLatin1String("*")) {
                if (v.nego)
                    direct = direct + facture;
            } else if (c.sm && sm) {
                if (affaireTrouvee) {
                    if (!texte(*rs, iALieu).isEmpty())
                        neuf = neuf + facture;
                    else
                        repa = repa + facture;
                }
            } else if (c.prod && v.ventesStd)
                ventesStd = ventesStd + facture;
            mt = ht;
            port = tr;
            frais = ff;
            // The cost of the product invoices written (without value: none).
            if (c.prod && !rs->value(iPdr).isNull()) {
                const core::Decimal pdr(rs->value(iPdr).toDouble());
                if (typAff == kEtoiles) {
                    if (v.nego)
                        coutDirect = coutDirect + pdr;
                } else if (v.ventesStd)
                    coutStd = coutStd + pdr;
            }
        }
        ++r.nombre;
        loc.execute(insertion, {client, texte(*rs, fiche->rs), numFact, rs->value(iDat), numAff,
                                texte(*rs, iCmd), mt, port, frais, typTrav, sTypTrav, cm, cal,
                                texte(*rs, iSt1), texte(*rs, iSt2), texte(*rs, iSt3)});
    }
    rs.reset();

    if (selectionnes == 0) {
        t.commit();
        if (lignes)
            r.issue = ResultatCA::Issue::AucuneLigne;
        else {
            r.issue = ResultatCA::Issue::AucuneFacture;
            r.CTL_NBR = QStringLiteral("factures traitées");
            r.CTX_NBR = QStringLiteral("0");
        }
        return r;
    }

    r.direct = direct.valeur();
    r.coutDirect = coutDirect.valeur();
    r.ventesStd = ventesStd.valeur();
    r.coutStd = coutStd.valeur();
    r.neuf = neuf.valeur();
    r.repa = repa.valeur();
    const double produits = (direct + ventesStd).valeur();
    const double margeProduits = (direct + ventesStd - coutDirect - coutStd).valeur();
    const bool sansAfs = c.afsUser1.isEmpty() && c.afsUser2.isEmpty();
    if (lignes) {
        r.CTX_CumSTD = montant(r.ventesStd, true);
        r.CTX_MargeSTD = montant((ventesStd - coutStd).valeur(), true);
        if (sansAfs) {
            r.CTX_CumNEGO = montant(r.direct, true);
            r.CTX_MargeDirect = montant((direct - coutDirect).valeur(), true);
        }
        r.CTX_TOT_PROD = montant(produits, true);
        r.CTX_TOTAL = r.CTX_TOT_PROD;
        r.CTX_MargeTOT = montant(margeProduits, true);
        r.CTL_NBR = QStringLiteral("lignes articles traitées");
    } else {
        if (c.sm) {
            r.CTX_CumNEUF = montant(r.neuf, false);
            r.CTX_CumREPA = montant(r.repa, false);
            r.CTX_TOT_SM = montant((neuf + repa).valeur(), false);
        }
        if (c.prod) {
            if (sansAfs) {
                r.CTX_CumNEGO = montant(r.direct, false);
                r.CTX_MargeDirect = montant((direct - coutDirect).valeur(), false);
            }
            r.CTX_CumSTD = montant(r.ventesStd, false);
            r.CTX_MargeSTD = montant((ventesStd - coutStd).valeur(), true);
            r.CTX_TOT_PROD = montant(produits, false, kMotifTotal);
        }
        r.CTX_TOTAL = montant((neuf + repa + direct + ventesStd).valeur(), false);
        r.CTX_MargeTOT = montant(margeProduits, true);
        r.CTL_NBR = QStringLiteral("factures traitées");
    }
    r.CTX_NBR = QString::number(r.nombre);
    t.commit();
    return r;
}

std::optional<PeriodeSaisie> Sortie_Date_Debut(const QString &debut, const QString &fin)
{
    if (debut.size() == 4) {
        bool ok = false;
        const int annee = debut.toInt(&ok);
        if (!ok || annee < 100 || !debut.at(0).isDigit())
            return std::nullopt;
        return PeriodeSaisie{forms::dateText(QDate(annee, 1, 1)), forms::dateText(QDate(annee, 12, 31))};
    }
    const QDate d = forms::parseDate(debut);
    if (!d.isValid())
        return std::nullopt;
    PeriodeSaisie p{forms::dateText(d), fin};
    if (fin.isEmpty() && d.day() == 1)
        p.fin = forms::dateText(d.addMonths(1).addDays(-1));
    return p;
}

std::optional<QString> Date_Ecrite(const QString &texte)
{
    const QDate d = forms::parseDate(texte);
    if (!d.isValid())
        return std::nullopt;
    return forms::dateText(d);
}

std::optional<QString> Plus_Un_An(const QString &debut)
{
    const QDate d = forms::parseDate(debut);
    if (!d.isValid())
        return std::nullopt;
    const QDate suivant(d.year() + 1, d.month(), d.day());
    if (!suivant.isValid())
        return std::nullopt;
    return forms::dateText(suivant.addDays(-1));
}

QString Texte_Criteres(const ElementsCriteres &e)
{
    QString t;
    const auto ajouter = [&t](const QString &element) {
        if (!t.isEmpty())
            t += QStringLiteral("; ");
        t += element;
    };
    const auto siRempli = [&ajouter](const QString &titre, const QString &valeur) {
        if (!valeur.isEmpty())
            ajouter(titre + valeur);
    };
    if (!e.codart.trimmed().isEmpty())
        ajouter(QStringLiteral("Article: ") + e.codart);
    if (!e.debut.isEmpty())
        ajouter((e.fin.isEmpty() ? QStringLiteral("A partir du ") : QStringLiteral("Du ")) + e.debut);
    if (!e.fin.isEmpty()) {
        if (!t.isEmpty())
            t += QLatin1Char(' ');
        t += (e.debut.isEmpty() ? QStringLiteral("Au ") : QStringLiteral("Jusqu'au ")) + e.fin;
    }
    siRempli(QStringLiteral("Client: "), e.codcli);
    siRempli(QStringLiteral("Catégorie client: "), e.categorie);
    siRempli(QStringLiteral("Site: "), e.site);
    for (int i = 0; i < 3; ++i)
        siRempli(e.libStat[i] + QStringLiteral(": "), e.stat[i]);
    siRempli(QStringLiteral("Type de travaux: "), e.typTrav);
    siRempli(QStringLiteral("Commercial: "), e.commercial);
    siRempli(QStringLiteral("Code pst. livr.: "), e.codpl);
    siRempli(QStringLiteral("Code pst. fact.: "), e.codpf);
    siRempli(QStringLiteral("Contre marque: "), e.cm);
    for (const auto &[titre, valeur] : e.champsUtilisateur)
        siRempli(titre + QStringLiteral(": "), valeur);
    return t;
}

void requeteChiffreAffaires(const QString &fichier, const QString &texteCriteres, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.vider();
    r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
    r.Rpt_Table(1) = QStringLiteral("TMP_CHIFFAFF");
    r.Rpt_Base(2) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Table(2) = QStringLiteral("TCLI");
    r.Rpt_Fichier = fichier;
    r.Rpt_Formule(2) = QStringLiteral("{@TITRESOC}");
    r.Rpt_Valeur(2) = report::formulaLiteral(c.ParamG_TITRESOC);
    r.Rpt_Formule(3) = QStringLiteral("{@SELECTION}");
    r.Rpt_Valeur(3) = report::formulaLiteral(texteCriteres);
    r.Rpt_Sortie = qint16(sortie);
}

} // namespace reports
