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

// The table's index whose first column is the job number: "NTX_NUMAFF" when the table has it.
QString indexParAffaire(db::Database &database, const QString &table, const QString &colonne)
{
    const db::TableDef def = database.tableDefs().table(table);
    if (const db::IndexDef *index = def.index(QStringLiteral("NTX_NUMAFF"));
        index && !index->columns.isEmpty() &&
        index->columns.first().compare(colonne, Qt::CaseInsensitive) == 0)
        return index->name;
    for (const db::IndexDef &index : def.indexes)
        if (!index.columns.isEmpty() && index.columns.first().compare(colonne, Qt::CaseInsensitive) == 0)
            return index.name;
    if (!def.primaryKey.isEmpty() && def.primaryKey.first().compare(colonne, Qt::CaseInsensitive) == 0)
        return QStringLiteral("PrimaryKey");
    throw db::DbError(db::ErrItemNotFound,
                      QStringLiteral("La table %1 n'a pas d'index sur %2").arg(table, colonne));
}

std::unique_ptr<db::Recordset> ouvrirParAffaire(db::Database &database, const QString &table,
                                                const QString &colonne)
{
    auto rs = database.openTable(table, db::OpenMode::ReadOnly);
    rs->setIndex(indexParAffaire(database, table, colonne));
    return rs;
}

bool memeAffaire(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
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
    if (!defs.exists(kTable))
        defs.createTable(*modele);
    else
        for (const db::ColumnDef &c : modele->columns)
            if (!defs.hasColumn(kTable, c.name))
                defs.addColumn(kTable, c);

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
{
    m_tfac = ouvrirParAffaire(appli, QStringLiteral("TFAC"), QStringLiteral("TFAC_NumAff"));
    if (planning)
        m_theu = ouvrirParAffaire(*planning, QStringLiteral("THEU"), QStringLiteral("THEU_NumAff"));
    if (achats)
        m_tcmd = ouvrirParAffaire(*achats, QStringLiteral("TCMD"), QStringLiteral("TCMD_NumAff"));
}

RecherchesAvancement::~RecherchesAvancement() = default;

SuiviAffaire RecherchesAvancement::lire(const QString &numAff)
{
    SuiviAffaire s;
    // Invoices of any kind: the first in the index's order dates the job, a second marks it.
    if (m_tfac->seek(QStringLiteral("="), {numAff})) {
        s.factures = 1;
        s.dateFacture = m_tfac->value(QStringLiteral("TFAC_DATFACT"));
        m_tfac->moveNext();
        if (!m_tfac->eof() && memeAffaire(m_tfac->text(QStringLiteral("TFAC_NumAff")), numAff))
            s.factures = 2;
    }
    // Hours of the job itself: the walk ends at the first row of another imputation, which the
    // rows of one unit ("<job>-<unit>") are.
    if (m_theu && m_theu->seek(QStringLiteral("="), {numAff})) {
        bool planifie = false;
        for (; !m_theu->eof() && memeAffaire(m_theu->text(QStringLiteral("THEU_NumAff")).trimmed(), numAff);
             m_theu->moveNext()) {
            if (m_theu->toDouble(QStringLiteral("THEU_NBRHREA")) != 0) {
                const QDate jour = m_theu->toDate(QStringLiteral("THEU_DATE"));
                if (jour.isValid() && (!s.debutFab.isValid() || jour < s.debutFab))
                    s.debutFab = jour;
                if (jour.isValid() && (!s.finFab.isValid() || jour > s.finFab))
                    s.finFab = jour;
            }
            if (m_theu->toDouble(QStringLiteral("THEU_NBRHPLAN")) != 0)
                planifie = true;
        }
        s.planifie = planifie;
    }
    if (m_tcmd && m_tcmd->seek(QStringLiteral("="), {numAff})) {
        for (; !m_tcmd->eof() && memeAffaire(m_tcmd->text(QStringLiteral("TCMD_NUMAFF")), numAff);
             m_tcmd->moveNext()) {
            if (!m_tcmd->toBool(QStringLiteral("TCMD_SOLDE"))) {
                s.commandeOuverte = true;
                break;
            }
        }
    }
    return s;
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
    auto rs = local.openTable(kTable);
    db::Transaction t(local);
    int gardees = 0;
    while (!rs->eof()) {
        const SuiviAffaire s = recherches.lire(rs->text(QStringLiteral("TAFF_Numaff")));
        if (nonFacturees && s.factures > 0) {
            rs->remove();
            rs->moveNext();
            continue;
        }
        rs->edit();
        const QVariant marque = marqueFacturation(s.factures, rs->text(QStringLiteral("TAFF_ETAT")),
                                                  rs->text(QStringLiteral("TAFF_TYPFACT")));
        if (!marque.isNull())
            rs->setValue(QStringLiteral("TAFF_DETAIL_ComplIdent"), marque);
        if (s.factures > 0)
            rs->setValue(QStringLiteral("TAFF_datearrete"), s.dateFacture);
        if (s.debutFab.isValid())
            rs->setValue(QStringLiteral("TAFF_DEBFAB"), s.debutFab);
        if (s.finFab.isValid())
            rs->setValue(QStringLiteral("TAFF_FINFAB"), s.finFab);
        if (s.planifie)
            rs->setValue(QStringLiteral("TAFF_Planifie"), *s.planifie);
        if (s.commandeOuverte)
            rs->setValue(QStringLiteral("TAFF_FournLivre"), QStringLiteral("X"));
        rs->update();
        ++gardees;
        rs->moveNext();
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
