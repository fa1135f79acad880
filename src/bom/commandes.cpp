#include "bom/commandes.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "forms/messages.h"

#include <cmath>

namespace bom {

using core::TRAD;

namespace {

double nombre(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

QString texte(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A date as the custom-job window shows it (dd/mm/yyyy); invalid when empty or unreadable.
QVariant dateSaisie(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d) : QVariant();
}

QString description()
{
    return core::currentErrorInfo().description;
}

} // namespace

void Maj_tarif(db::Database &base, const QString &achats, const QString &fournisseur,
               const QString &reference, const QString &libelle, double prixAchat, double qte,
               const QDate &date, double prixVente)
{
    if (reference.isEmpty() || fournisseur.isEmpty())
        return;
    const QString ttrf = achats + QStringLiteral("TTRF");
    auto rs = base.openRecordset(QStringLiteral("SELECT TTRF_VARIANTE, TTRF_DatMaj, TTRF_maxtranche1, "
                                                "TTRF_maxtranche2 FROM ") +
                                     ttrf +
                                     QStringLiteral(" WHERE TTRF_CODART = '*' AND TTRF_CODFOURN = ? AND "
                                                    "TTRF_REFFOURN = ? ORDER BY TTRF_VARIANTE"),
                                 {fournisseur, reference}, db::OpenMode::ReadOnly);
    if (rs->eof()) {
        // A non-stock article's tariffs of one supplier are told apart by their reference.
        base.execute(
            QStringLiteral("INSERT INTO ") + ttrf +
                QStringLiteral(" (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, "
                               "TTRF_LIBART, TTRF_Punit, TTRF_maxtranche1, TTRF_Punit2, "
                               "TTRF_maxtranche2, TTRF_Punit3, TTRF_DELAI, TTRF_DatMaj, TTRF_PrixVen) "
                               "VALUES ('*', ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, 0)"),
            {fournisseur, reference.left(20), reference, libelle, prixAchat, date});
        return;
    }
    const QVariant maj = rs->value(QStringLiteral("TTRF_DatMaj"));
    if (!maj.isNull() && maj.toDate() > date)
        return;
    const double borne1 = nombre(rs->value(QStringLiteral("TTRF_maxtranche1")));
    const double borne2 = nombre(rs->value(QStringLiteral("TTRF_maxtranche2")));
    QString prix = QStringLiteral("TTRF_Punit");
    if (borne2 != 0 && qte > borne2)
        prix = QStringLiteral("TTRF_Punit3");
    else if (borne1 != 0 && qte > borne1)
        prix = QStringLiteral("TTRF_Punit2");
    QString sql = QStringLiteral("UPDATE ") + ttrf + QStringLiteral(" SET TTRF_DatMaj = ?, ") + prix +
                  QStringLiteral(" = ?");
    QVariantList params{date, prixAchat};
    if (prixVente != 0) {
        sql += QStringLiteral(", TTRF_PrixVen = ?");
        params << prixVente;
    }
    sql += QStringLiteral(" WHERE TTRF_CODART = '*' AND TTRF_CODFOURN = ? AND TTRF_VARIANTE = ?");
    params << fournisseur << rs->value(QStringLiteral("TTRF_VARIANTE"));
    base.execute(sql, params);
}

QString numeroCompteur(qint64 valeur)
{
    return QString(QStringLiteral("0000") + QString::number(valeur)).right(4);
}

QString prendreCompteur(db::Database &base, const QString &achats, const QString &annee)
{
    const qint64 suivant =
        base.incrementCounter(achats + QStringLiteral("TSEQ"), QStringLiteral("TSEQ_NumCourCmde"),
                              QStringLiteral("TSEQ_Annee = ?"), {annee});
    return numeroCompteur(suivant - 1);
}

QString Calcul_numCmde(const QDate &date)
{
    core::Context &c = core::ctx();
    const QString annee = QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
    try {
        if (!c.Db_Achats)
            throw db::DbError(db::ErrFileNotFound, TRAD(QStringLiteral("Module achats absent")));
        if (!c.Db_Achats->scalar(QStringLiteral("SELECT COUNT(*) FROM TSEQ WHERE TSEQ_Annee = ?"), {annee})
                 .toInt()) {
            forms::messageBox(TRAD(QStringLiteral("N° de séquence non défini pour l'année ")) + annee);
            return {};
        }
        return prendreCompteur(*c.Db_Achats, QString(), annee);
    } catch (const std::exception &) {
        forms::messageBox(QStringLiteral("(Calcul_numCmde): ") + description());
        return {};
    }
}

QString Recherche_Code_TVA(db::Database &base, const QString &achats, double taux)
{
    auto rs = base.openRecordset(QStringLiteral("SELECT TTVA_Code, TTVA_Taux FROM ") + achats +
                                     QStringLiteral("TTVA ORDER BY TTVA_Code"),
                                 {}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        if (nombre(rs->value(QStringLiteral("TTVA_Taux"))) == taux)
            return texte(rs->value(QStringLiteral("TTVA_Code")));
    return {};
}

namespace {

struct LigneCommande {
    QVariant id;
    QString fournisseur, code, libelle;
    QVariant taux;
    QString notes;
    double qte = 0, prixAch = 0, prixVen = 0;
};

} // namespace

ResultatCommandes CMD_CdeFourn(db::Database &appli, const QString &achats, const JobCommande &job,
                               const QDate &today)
{
    ResultatCommandes r;
    const QString lettre = job.numAff.left(1);
    try {
        const QVariant annee = appli.scalar(QStringLiteral("SELECT MIN(TSEQ_Annee) FROM ") + achats +
                                                QStringLiteral("TSEQ WHERE TSEQ_LettreAnnee = ?"),
                                            {lettre});
        if (annee.isNull() || lettre.isEmpty()) {
            r.messages << TRAD(QStringLiteral("N° de séquence non défini pour la lettre année ")) + lettre;
            r.arrete = true;
            return r;
        }
        bool tarifAuto = false;
        QString imput, tvaDefaut;
        {
            auto par =
                appli.openRecordset(QStringLiteral("SELECT TPAR_TarAAuto, TPAR_IMPUTFOU, TPAR_CODTVA FROM ") +
                                        achats + QStringLiteral("TPAR ORDER BY TPAR_Cle"),
                                    {}, db::OpenMode::ReadOnly);
            if (!par->eof()) {
                tarifAuto = par->toBool(QStringLiteral("TPAR_TarAAuto"));
                imput = texte(par->value(QStringLiteral("TPAR_IMPUTFOU")));
                tvaDefaut = texte(par->value(QStringLiteral("TPAR_CODTVA")));
            }
        }
        QList<LigneCommande> lignes;
        {
            auto rs = appli.openRecordset(
                QStringLiteral(
                    "SELECT TNOM_Id, TNOM_CodFourn, TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_PrixAch, "
                    "TNOM_PrixVen, TNOM_TauxTVA, TNOM_Notes FROM TNOM WHERE TNOM_NumAff = ? AND "
                    "TNOM_TypArt = 'A' AND COALESCE(TNOM_CodFourn, '') <> '' AND "
                    "COALESCE(TNOM_Commande, ?) = ? ORDER BY TNOM_CodFourn, TNOM_CodArt"),
                {job.numAff, false, false}, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext())
                lignes.append(LigneCommande{
                    rs->value(QStringLiteral("TNOM_Id")), texte(rs->value(QStringLiteral("TNOM_CodFourn"))),
                    texte(rs->value(QStringLiteral("TNOM_CodArt"))),
                    texte(rs->value(QStringLiteral("TNOM_LibArt"))),
                    rs->value(QStringLiteral("TNOM_TauxTVA")), texte(rs->value(QStringLiteral("TNOM_Notes"))),
                    nombre(rs->value(QStringLiteral("TNOM_Qte"))) * job.unites,
                    nombre(rs->value(QStringLiteral("TNOM_PrixAch"))),
                    nombre(rs->value(QStringLiteral("TNOM_PrixVen")))});
        }
        if (lignes.isEmpty()) {
            r.messages << TRAD(QStringLiteral("La génération des commandes n'a pu être effectuée (Le "
                                              "fournisseur doit être renseigné)."));
            r.arrete = true;
            return r;
        }
        // The delivery address of the company: the first row.
        QVariantList livraison{QVariant(), QVariant(), QVariant(), QVariant()};
        {
            auto liv =
                appli.openRecordset(QStringLiteral("SELECT TLIV_AdrLivr1, TLIV_AdrLivr2, TLIV_CodPLivr, "
                                                   "TLIV_VilleLivr FROM ") +
                                        achats + QStringLiteral("TLIV ORDER BY TLIV_Num"),
                                    {}, db::OpenMode::ReadOnly);
            if (!liv->eof())
                livraison = {liv->value(QStringLiteral("TLIV_AdrLivr1")),
                             liv->value(QStringLiteral("TLIV_AdrLivr2")),
                             liv->value(QStringLiteral("TLIV_CodPLivr")),
                             liv->value(QStringLiteral("TLIV_VilleLivr"))};
        }
        const QVariant souhait =
            dateSaisie(job.datDepot).isValid() ? dateSaisie(job.datDepot) : dateSaisie(job.datLivrPrev);

        for (int debut = 0; debut < lignes.size();) {
            int fin = debut;
            const QString fournisseur = lignes.at(debut).fournisseur;
            while (fin < lignes.size() &&
                   lignes.at(fin).fournisseur.compare(fournisseur, Qt::CaseInsensitive) == 0)
                ++fin;
            const QList<LigneCommande> groupe = lignes.mid(debut, fin - debut);
            debut = fin;

            auto fou =
                appli.openRecordset(QStringLiteral("SELECT TFOU_Valide, TFOU_CONDREGL, TFOU_ModRegl FROM ") +
                                        achats + QStringLiteral("TFOU WHERE TFOU_CodFourn = ?"),
                                    {fournisseur}, db::OpenMode::ReadOnly);
            if (fou->eof()) {
                r.messages << TRAD(QStringLiteral("Fournisseur <")) + fournisseur +
                                  TRAD(QStringLiteral("> inconnu !!!"));
                r.arrete = true;
                return r;
            }
            if (!fou->toBool(QStringLiteral("TFOU_Valide"))) {
                r.messages << TRAD(QStringLiteral("Ce fournisseur n'est pas validé"));
                r.arrete = true;
                return r;
            }
            bool double_ = false;
            for (int i = 1; i < groupe.size(); ++i)
                if (groupe.at(i).code.compare(groupe.at(i - 1).code, Qt::CaseInsensitive) == 0)
                    double_ = true;
            if (double_) {
                r.messages << TRAD(QStringLiteral("Plusieurs références identiques pour le fournisseur <")) +
                                  fournisseur + TRAD(QStringLiteral("> : Commande impossible"));
                continue;
            }

            db::Transaction t(appli);
            const QString numero =
                job.numAff + QLatin1Char('-') + prendreCompteur(appli, achats, annee.toString());
            appli.execute(QStringLiteral("INSERT INTO ") + achats +
                              QStringLiteral("TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CODCLI, "
                                             "TCMD_CodFourn, TCMD_DATCMDE, TCMD_DATLIVRSOUH, TCMD_CONDPAIE, "
                                             "TCMD_MODREGL, TCMD_NumCmdCli, TCMD_InitOper, TCMD_Site, "
                                             "TCMD_AdrLivr1, TCMD_AdrLivr2, TCMD_CodPLivr, TCMD_VilleLivr) "
                                             "VALUES (?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, '**', ?, ?, ?, ?, ?)"),
                          QVariantList{numero, job.numAff, job.codCli, fournisseur, today, souhait,
                                       texte(fou->value(QStringLiteral("TFOU_CONDREGL"))),
                                       texte(fou->value(QStringLiteral("TFOU_ModRegl"))), job.numCmdCli,
                                       job.site} +
                              livraison);
            int numLig = 0;
            for (const LigneCommande &l : groupe) {
                // A rate that TTVA does not hold takes the default code, not another line's.
                QString codeTVA = tvaDefaut;
                if (!l.taux.isNull() && !l.taux.toString().trimmed().isEmpty()) {
                    const double taux = l.taux.typeId() == QMetaType::QString
                                            ? core::Val_Decimal(l.taux.toString())
                                            : l.taux.toDouble();
                    const QString trouve = Recherche_Code_TVA(appli, achats, taux);
                    if (!trouve.isEmpty())
                        codeTVA = trouve;
                }
                appli.execute(
                    QStringLiteral("INSERT INTO ") + achats +
                        QStringLiteral("TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                                       "TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, TCMD_DETAIL_LIBART, "
                                       "TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PrixVen, "
                                       "TCMD_DETAIL_Imput, TCMD_DETAIL_CodTVA, TCMD_DETAIL_Notes, "
                                       "TCMD_DETAIL_DATCRE) VALUES (?, ?, '*', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {numero, ++numLig, l.code, l.libelle, l.qte, l.prixAch, l.prixVen, imput, codeTVA,
                     l.notes, today});
                appli.execute(QStringLiteral("UPDATE TNOM SET TNOM_Commande = ? WHERE TNOM_Id = ?"),
                              {true, l.id});
                if (tarifAuto && !l.code.isEmpty() && l.code != QLatin1String("*") && l.prixAch != 0)
                    Maj_tarif(appli, achats, fournisseur, l.code, l.libelle, l.prixAch, l.qte, today,
                              l.prixVen);
            }
            t.commit();
            r.commandes << numero + QStringLiteral(" - ") + fournisseur;
        }
    } catch (const std::exception &) {
        r.messages << QStringLiteral("Cde_four : ") + description();
        r.arrete = true;
    }
    return r;
}

AchatsJoints::AchatsJoints(db::Database &appli, db::Database &achats)
    : m_attaches(appli)
    , m_prefixe(m_attaches.attach(achats, QStringLiteral("nomach")))
{
}

QString resumeCommandes(const ResultatCommandes &r)
{
    if (r.commandes.isEmpty())
        return TRAD(QStringLiteral("Aucune commande n'a été générée."));
    QString text =
        r.commandes.size() == 1
            ? QStringLiteral("1") + TRAD(QStringLiteral(" commande a été générée:"))
            : QString::number(r.commandes.size()) + TRAD(QStringLiteral(" commandes ont été générées:"));
    text += QStringLiteral("\n");
    for (const QString &c : r.commandes)
        text += QLatin1Char(' ') + c + QStringLiteral("\n");
    return text;
}

ResultatCommandes CMD_CdesSTT(db::Database &appli, const QString &achats, const QString &numAff,
                              const QString &codCli, QList<LigneGamme> &lignes, const QDate &today)
{
    ResultatCommandes r;
    const QString annee = QString::number(today.year());
    try {
        for (LigneGamme &l : lignes) {
            const QString fournisseur = l.fournisseur.trimmed();
            if (fournisseur.isEmpty() || l.commande)
                continue;
            const double prix = core::Val_Decimal(l.prix);
            bool ok = false;
            const double jours = l.jours.trimmed().toDouble(&ok);
            const int delai = ok ? int(std::nearbyint(jours)) : 0;
            const QString libelle = l.libelle.isEmpty() ? QStringLiteral("*") : l.libelle;
            auto fou = appli.openRecordset(QStringLiteral("SELECT TFOU_CONDREGL, TFOU_ModRegl FROM ") +
                                               achats + QStringLiteral("TFOU WHERE TFOU_CodFourn = ?"),
                                           {fournisseur}, db::OpenMode::ReadOnly);
            if (fou->eof()) {
                r.messages << TRAD(QStringLiteral("Le fournisseur <")) + fournisseur +
                                  TRAD(QStringLiteral("> n'existe plus !!!"));
                continue;
            }
            if (!appli
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + achats +
                                 QStringLiteral("TSEQ WHERE TSEQ_Annee = ?"),
                             {annee})
                     .toInt()) {
                r.messages << TRAD(QStringLiteral(
                                  "N° de séquence commandes fournisseurs non défini pour l'année ")) +
                                  annee;
                r.arrete = true;
                return r;
            }
            db::Transaction t(appli);
            const QString numero = numAff + QLatin1Char('-') + prendreCompteur(appli, achats, annee);
            appli.execute(QStringLiteral("INSERT INTO ") + achats +
                              QStringLiteral("TCMD (TCMD_NumCmde, TCMD_DATCMDE, TCMD_TYPCMDE, TCMD_NumAff, "
                                             "TCMD_CodFourn, TCMD_DATLIVRSOUH, TCMD_CODCLI, TCMD_CONDPAIE, "
                                             "TCMD_MODREGL) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, ?)"),
                          {numero, today, numAff, fournisseur, today.addDays(delai), codCli,
                           fou->value(QStringLiteral("TFOU_CONDREGL")),
                           fou->value(QStringLiteral("TFOU_ModRegl"))});
            appli.execute(QStringLiteral("INSERT INTO ") + achats +
                              QStringLiteral("TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                                             "TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, TCMD_DETAIL_LIBART, "
                                             "TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_DATCRE) "
                                             "VALUES (?, 1, '*', '*', ?, 1, ?, ?)"),
                          {numero, libelle, prix, today});
            // The routing row is marked in the same transaction: it is never ordered twice.
            if (l.id.isValid())
                appli.execute(QStringLiteral("UPDATE TAFFGAM SET TGAM_CdeOK = ? WHERE TGAM_Id = ?"),
                              {true, l.id});
            t.commit();
            l.commande = true;
            r.commandes << numero + QStringLiteral(" - ") + fournisseur;
        }
    } catch (const std::exception &) {
        r.messages << core::trapText(QStringLiteral("Proc. FAFFGAM/cmd_cdesstt_click"),
                                     core::currentErrorInfo());
        r.arrete = true;
        return r;
    }
    r.messages << QString::number(r.commandes.size()) + TRAD(QStringLiteral(" commandes créées"));
    return r;
}

} // namespace bom
