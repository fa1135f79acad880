#include "jobs/avancement.h"

#include "core/context.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"
#include "schema/catalogue.h"
#include "ui/listops.h"

namespace jobs {

namespace {

const QString kTable = QStringLiteral("TMP_LSTAFF");

// The job columns the report copies from TAFF.
const QStringList &colonnesCopiees()
{
    static const QStringList noms = {
        QStringLiteral("TAFF_Numaff"),       QStringLiteral("TAFF_NomClient"),
        QStringLiteral("TAFF_Contact"),      QStringLiteral("TAFF_NumCmde"),
        QStringLiteral("TAFF_NumDev"),       QStringLiteral("TAFF_LibOpe"),
        QStringLiteral("TAFF_DatLivrSouh"),  QStringLiteral("TAFF_DatLivrPrev"),
        QStringLiteral("TAFF_DatDepot"),     QStringLiteral("TAFF_DatDepotPrev"),
        QStringLiteral("TAFF_DatSortieEff"), QStringLiteral("TAFF_NatVeh"),
        QStringLiteral("TAFF_Immatr"),       QStringLiteral("TAFF_LieuN"),
        QStringLiteral("TAFF_LieuR"),        QStringLiteral("TAFF_DatCrea"),
        QStringLiteral("TAFF_USER1"),        QStringLiteral("TAFF_USER2"),
        QStringLiteral("TAFF_ETAT"),         QStringLiteral("TAFF_TYPFACT"),
    };
    return noms;
}

} // namespace

RequeteAvancement requeteAvancement(const QString &recordSource, const QVariantList &params,
                                    bool selectionEnCours)
{
    if (selectionEnCours)
        return {recordSource, params};
    QString base, condition, ordre;
    ui::decouperRequete(recordSource, base, condition, ordre);
    if (condition.isEmpty())
        return {recordSource, params};
    // The list's bound values belong to its condition, which goes.
    return {ui::sourceListe(base, QString(), ordre), {}};
}

int Remplir_TMP_LSTAFF(db::Database &appli, db::Database &local, const RequeteAvancement &requete,
                       const QString &site)
{
    db::TableDefs &defs = local.tableDefs();
    const db::TableDef *modele = schema::find(schema::Base::Loc, kTable);
    if (!defs.exists(kTable)) {
        defs.createTable(*modele);
    } else {
        for (const db::ColumnDef &c : modele->columns)
            if (!defs.hasColumn(kTable, c.name))
                defs.addColumn(kTable, c);
        for (const db::IndexDef &index : modele->indexes)
            if (!defs.table(kTable).index(index.name))
                defs.createIndex(kTable, index);
    }

    const QStringList &noms = colonnesCopiees();
    QString insert = QStringLiteral("INSERT INTO TMP_LSTAFF (") + noms.join(QStringLiteral(", ")) +
                     QStringLiteral(", TAFF_FournLivre, TAFF_site) VALUES (");
    for (int i = 0; i < noms.size() + 2; ++i)
        insert += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    insert += QLatin1Char(')');

    auto rs = appli.openRecordset(requete.sql, requete.params, db::OpenMode::ReadOnly);
    QList<int> champs;
    for (const QString &nom : noms)
        champs << rs->fieldIndex(nom);
    db::Transaction t(local);
    local.execute(QStringLiteral("DELETE FROM TMP_LSTAFF"));
    int n = 0;
    QVariantList valeurs;
    for (; !rs->eof(); rs->moveNext()) {
        valeurs.clear();
        for (int champ : std::as_const(champs))
            valeurs << (champ >= 0 ? rs->value(champ) : QVariant());
        valeurs << QStringLiteral(" ") << (site.isEmpty() ? QVariant() : QVariant(site));
        local.execute(insert, valeurs);
        ++n;
    }
    t.commit();
    return n;
}

RecherchesAvancement::RecherchesAvancement(db::Database &appli, db::Database *planning, db::Database *achats)
    : m_appli(appli)
    , m_planning(planning)
    , m_achats(achats)
{
}

namespace {

// " IN (?, ?, ...)" for n values.
QString liste(qsizetype n)
{
    QString in = QStringLiteral(" IN (");
    for (qsizetype i = 0; i < n; ++i)
        in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return in + QLatin1Char(')');
}

} // namespace

QHash<QString, SuiviAffaire> RecherchesAvancement::lire(const QStringList &numeros)
{
    QHash<QString, SuiviAffaire> suivis;
    for (const QString &n : numeros)
        suivis.insert(n.toUpper(), SuiviAffaire());
    for (qsizetype debut = 0; debut < numeros.size(); debut += Paquet) {
        const QStringList paquet = numeros.mid(debut, Paquet);
        QVariantList cles;
        for (const QString &n : paquet)
            cles << n;
        const QString in = liste(paquet.size());
        // Invoices of any kind: the first in the order of their numbers dates the job, a second
        // marks it.
        {
            auto rs = m_appli.openRecordset(
                QStringLiteral("SELECT TFAC_NumAff, TFAC_DATFACT FROM TFAC WHERE TFAC_NumAff") + in +
                    QStringLiteral(" ORDER BY TFAC_NumAff, TFAC_NumFact"),
                cles, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                SuiviAffaire &s = suivis[rs->text(QStringLiteral("TFAC_NumAff")).toUpper()];
                if (s.factures++ == 0)
                    s.dateFacture = rs->value(QStringLiteral("TFAC_DATFACT"));
                s.factures = qMin(s.factures, 2);
            }
        }
        // Hours of the job itself: those of one unit ("<job>-<unit>") are another imputation.
        // Null hours count as none.
        if (m_planning) {
            auto rs = m_planning->openRecordset(QStringLiteral("SELECT THEU_NumAff, THEU_DATE, THEU_NbrHRea, "
                                                               "THEU_NbrHPlan FROM THEU WHERE THEU_NumAff") +
                                                    in,
                                                cles, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                SuiviAffaire &s = suivis[rs->text(QStringLiteral("THEU_NumAff")).trimmed().toUpper()];
                if (!s.planifie)
                    s.planifie = false;
                if (rs->toDouble(QStringLiteral("THEU_NbrHRea")) != 0) {
                    const QDate jour = rs->toDate(QStringLiteral("THEU_DATE"));
                    if (jour.isValid() && (!s.debutFab.isValid() || jour < s.debutFab))
                        s.debutFab = jour;
                    if (jour.isValid() && (!s.finFab.isValid() || jour > s.finFab))
                        s.finFab = jour;
                }
                if (rs->toDouble(QStringLiteral("THEU_NbrHPlan")) != 0)
                    s.planifie = true;
            }
        }
        // Supplier orders not settled.
        if (m_achats) {
            QVariantList valeurs = cles;
            valeurs << false;
            auto rs = m_achats->openRecordset(
                QStringLiteral("SELECT DISTINCT TCMD_NumAff FROM TCMD WHERE TCMD_NumAff") + in +
                    QStringLiteral(" AND TCMD_SOLDE = ?"),
                valeurs, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext())
                suivis[rs->text(QStringLiteral("TCMD_NumAff")).toUpper()].commandeOuverte = true;
        }
    }
    return suivis;
}

SuiviAffaire RecherchesAvancement::lire(const QString &numAff)
{
    return lire(QStringList{numAff}).value(numAff.toUpper());
}

QVariant marqueFacturation(int factures, const QString &etat, const QString &typFact)
{
    if (factures == 1)
        return QStringLiteral(" ");
    if (factures > 1)
        return QStringLiteral("*");
    if (etat.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 &&
        typFact.compare(QLatin1String("G"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("G");
    return QVariant();
}

int Completer_TMP_LSTAFF(db::Database &local, RecherchesAvancement &recherches, bool nonFacturees)
{
    struct Ligne {
        QString numAff, etat, typFact;
    };
    QList<Ligne> lignes;
    {
        auto rs =
            local.openRecordset(QStringLiteral("SELECT TAFF_Numaff, TAFF_ETAT, TAFF_TYPFACT FROM TMP_LSTAFF"),
                                {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            lignes.append({rs->text(QStringLiteral("TAFF_Numaff")), rs->text(QStringLiteral("TAFF_ETAT")),
                           rs->text(QStringLiteral("TAFF_TYPFACT"))});
    }
    db::Transaction t(local);
    int gardees = 0;
    QHash<QString, SuiviAffaire> suivis;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const Ligne &l = lignes.at(i);
        // The look-ups of the next jobs at once.
        if (i % RecherchesAvancement::Paquet == 0) {
            QStringList numeros;
            for (qsizetype j = i; j < qMin(lignes.size(), i + RecherchesAvancement::Paquet); ++j)
                numeros << lignes.at(j).numAff;
            suivis = recherches.lire(numeros);
        }
        const SuiviAffaire s = suivis.value(l.numAff.toUpper());
        if (nonFacturees && s.factures > 0) {
            local.execute(QStringLiteral("DELETE FROM TMP_LSTAFF WHERE TAFF_Numaff = ?"), {l.numAff});
            continue;
        }
        // What the look-ups did not find stays as the copy left it.
        const auto ou = [](bool present, const QVariant &v) { return present ? v : QVariant(); };
        local.execute(
            QStringLiteral(
                "UPDATE TMP_LSTAFF SET TAFF_DETAIL_ComplIdent = COALESCE(?, TAFF_DETAIL_ComplIdent), "
                "TAFF_datearrete = COALESCE(?, TAFF_datearrete), TAFF_DEBFAB = COALESCE(?, TAFF_DEBFAB), "
                "TAFF_FINFAB = COALESCE(?, TAFF_FINFAB), TAFF_Planifie = COALESCE(?, TAFF_Planifie), "
                "TAFF_FournLivre = COALESCE(?, TAFF_FournLivre) WHERE TAFF_Numaff = ?"),
            {marqueFacturation(s.factures, l.etat, l.typFact), ou(s.factures > 0, s.dateFacture),
             ou(s.debutFab.isValid(), s.debutFab), ou(s.finFab.isValid(), s.finFab),
             s.planifie ? QVariant(*s.planifie) : QVariant(),
             s.commandeOuverte ? QVariant(QStringLiteral("X")) : QVariant(), l.numAff});
        ++gardees;
    }
    t.commit();
    return gardees;
}

QString prefixeAvancement(bool detailFournitures)
{
    return detailFournitures ? QStringLiteral("ImpAffAvDet") : QStringLiteral("ImpAffAv");
}

void requeteImpressionAvancement(const QString &fichier, int sortie)
{
    const core::Context &c = core::ctx();
    office::RequeteRpt &r = office::requete();
    r.Rpt_Fichier = fichier;
    r.Rpt_Base(1) = c.Db_Loc->folder() + c.Db_Loc->fileName();
    r.Rpt_Table(1) = kTable;
    r.Rpt_Base(2) = c.Rep_Appli + c.Nom_Appli;
    r.Rpt_Table(2) = QStringLiteral("TAFF");
    const QString achats = c.Rep_Achats.isEmpty() ? QString() : c.Rep_Achats + c.Nom_Achats;
    r.Rpt_Base(3) = achats;
    r.Rpt_Table(3) = QStringLiteral("TCMD_DETAIL");
    // The order lines reach their job through their order.
    r.Rpt_Base(4) = achats;
    r.Rpt_Table(4) = QStringLiteral("TCMD");
    r.Rpt_Formule(1) = QStringLiteral("{@TITRESOC}");
    r.Rpt_Valeur(1) = report::formulaLiteral(c.ParamG_TITRESOC);
    r.Rpt_Formule(2) = QStringLiteral("{@LIBNATVEH}");
    r.Rpt_Valeur(2) = report::formulaLiteral(c.ParamG_LibNatVeh);
    r.Rpt_Formule(3) = QStringLiteral("{@LIBIMMATR}");
    r.Rpt_Valeur(3) = report::formulaLiteral(c.ParamG_LibImmatr);
    r.Rpt_Selection.clear();
    r.Rpt_Sortie = qint16(sortie);
}

} // namespace jobs
