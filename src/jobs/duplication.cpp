#include "jobs/duplication.h"

#include "jobs/documents.h"

#include "core/errors.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"
#include "jobs/classeur.h"
#include "jobs/documents.h"
#include "schema/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace jobs {

namespace {

const QString TableAffaires = QStringLiteral("AFFWRK");
const QString TableMatieres = QStringLiteral("NOMWRK");
const QString TableGamme = QStringLiteral("GAMWRK");

const db::TableDef &travail(const QString &table)
{
    const db::TableDef *def = schema::find(schema::Base::Loc, table);
    if (!def)
        throw db::DbError(db::ErrItemNotFound,
                          QStringLiteral("No work table %1 in the catalogue").arg(table));
    return *def;
}

// The work table made anew, empty: one left by the last duplication is dropped first.
void refaire(db::Database &loc, const db::TableDef &def)
{
    db::TableDefs &defs = loc.tableDefs();
    defs.refresh();
    if (defs.exists(def.name))
        defs.dropTable(def.name);
    defs.createTable(def);
}

// "INSERT INTO table (columns) VALUES (?, ...)" over the work table's columns.
QString insertion(const QString &table, const QList<db::ColumnDef> &colonnes)
{
    QStringList noms, marques;
    for (const db::ColumnDef &c : colonnes) {
        noms.append(db::checkedName(c.name));
        marques.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db::checkedName(table), noms.join(QStringLiteral(", ")), marques.join(QStringLiteral(", ")));
}

// The row's values of those columns, Null for a column the record set lacks.
QVariantList valeurs(const db::Recordset &rs, const QList<db::ColumnDef> &colonnes)
{
    QVariantList v;
    for (const db::ColumnDef &c : colonnes) {
        const int i = rs.fieldIndex(c.name);
        v.append(i >= 0 ? rs.value(i) : QVariant());
    }
    return v;
}

// Every row of `rs`, as it comes, inserted into `table` of `cible` with the work table's columns.
void inserer(db::Recordset &rs, db::Database &cible, const QString &table,
             const QList<db::ColumnDef> &colonnes)
{
    const QString sql = insertion(table, colonnes);
    for (; !rs.eof(); rs.moveNext())
        cible.execute(sql, valeurs(rs, colonnes));
}

// The source's lines of `table` (TNOM or TAFFGAM) put into the work table for the copy `numero`,
// then inserted from there into the program's table: the engine gives the copies their own row
// identities, which the work table does not hold.
void copierLignes(db::Database &appli, db::Database &loc, const QString &table, const QString &colonneAffaire,
                  const QString &identite, const db::TableDef &def, const QString &source,
                  const QString &numero, bool matieres)
{
    loc.execute(QStringLiteral("DELETE FROM %1").arg(db::checkedName(def.name)));
    {
        auto lignes = appli.openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                .arg(db::checkedName(table), db::checkedName(colonneAffaire), db::checkedName(identite)),
            {source}, db::OpenMode::ReadOnly);
        inserer(*lignes, loc, def.name, def.columns);
    }
    if (matieres)
        loc.execute(QStringLiteral("UPDATE NOMWRK SET TNOM_NumAff = ?, TNOM_Destocke = ?, TNOM_MultR = 0, "
                                   "TNOM_MultS = 0, TNOM_Commande = ?"),
                    {numero, QStringLiteral(" "), false});
    else
        // No subcontracting order stands behind the copy's lines.
        loc.execute(QStringLiteral("UPDATE GAMWRK SET TGAM_NUMAFF = ?, TGAM_CdeOK = ?"), {numero, false});
    auto copies = loc.openTable(def.name, db::OpenMode::ReadOnly);
    inserer(*copies, appli, table, def.columns);
}

QStringList fichiersSelon(const QString &dossier, const QRegularExpression &motif)
{
    if (dossier.trimmed().isEmpty())
        return {};
    QStringList r;
    const QDir d(dossier);
    for (const QString &nom : d.entryList(QDir::Files, QDir::Name)) {
        if (motif.match(nom).hasMatch())
            r.append(nom);
    }
    return r;
}

bool nomSimple(const QString &nom)
{
    return !nom.isEmpty() && nom != QLatin1String(".") && nom != QLatin1String("..") &&
           !nom.contains(QLatin1Char('/')) && !nom.contains(QLatin1Char('\\'));
}

// The copy of one file, replacing a file of that name; the reason of a failure, empty when done.
QString copier(const QString &de, const QString &vers)
{
    if (QFile::exists(vers) && !QFile::remove(vers))
        return QStringLiteral("Permission refusée");
    QFile f(de);
    if (!f.copy(vers))
        return f.errorString();
    return QString();
}

} // namespace

std::optional<int> nombreDuplications(const QString &texte)
{
    if (texte.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint16> n = numSeqChoisi(texte);
    if (!n)
        return std::nullopt;
    return int(*n);
}

QStringList classeursAffaire(const QString &dossier, const QString &numAff)
{
    if (numAff.isEmpty())
        return {};
    const QRegularExpression motif(
        QStringLiteral("^.*") + QRegularExpression::escape(numAff) + QStringLiteral("\\.xlsx?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return fichiersSelon(dossier, motif);
}

QString nomCopieDocument(const QString &nom, const QString &source, const QString &copie)
{
    return copie + nom.mid(source.size());
}

QString nomCopieClasseur(const QString &nom, const QString &source, const QString &copie)
{
    const int point = nom.lastIndexOf(QLatin1Char('.'));
    const QString extension = nom.mid(point);
    return nom.left(point - source.size()) + copie + extension;
}

QStringList Ecrire_Copies_Affaire(db::Database &appli, db::Database &loc, const DemandeDuplication &demande)
{
    const int nombre = std::max(demande.nombre, 1);
    const db::TableDef &affaires = travail(TableAffaires);
    const db::TableDef &matieres = travail(TableMatieres);
    const db::TableDef &gamme = travail(TableGamme);

    // The work tables belong to this workstation: a failure leaves them as they were.
    db::Transaction tLoc(loc);
    db::Transaction t(appli, db::Transaction::Mode::Whole);

    // The source's row, once per copy.
    refaire(loc, affaires);
    {
        auto source = appli.openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"),
                                          {demande.source}, db::OpenMode::ReadOnly);
        if (source->eof())
            throw core::AppError(3021, QStringLiteral("L'affaire %1 n'existe pas").arg(demande.source));
        const QString sql = insertion(affaires.name, affaires.columns);
        const QVariantList ligne = valeurs(*source, affaires.columns);
        for (int i = 0; i < nombre; ++i)
            loc.execute(sql, ligne);
    }

    // Each row takes its number and starts over as a new job. The counter's row stays locked from
    // the first number to the commit, so the copies' numbers follow one another.
    QStringList numeros;
    {
        auto rs = loc.openTable(affaires.name);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString numero = Prendre_Numero_Affaire(appli, demande.jour, demande.numMinAffSTD);
            rs->edit();
            rs->setValue(QStringLiteral("TAFF_Numaff"), numero);
            rs->setValue(QStringLiteral("TAFF_Etat"), QStringLiteral(" "));
            rs->setValue(QStringLiteral("TAFF_DatCrea"), demande.jour);
            rs->setValue(QStringLiteral("TAFF_DatMaj"), QVariant());
            rs->setValue(QStringLiteral("TAFF_DATEARRETE"), QVariant());
            for (const QString &lieu : {QStringLiteral("TAFF_LieuN"), QStringLiteral("TAFF_LieuR")}) {
                if (rs->isNull(lieu))
                    rs->setValue(lieu, QString());
            }
            rs->update();
            numeros.append(numero);
        }
    }
    if (!demande.options.champsLibres) {
        QStringList champs;
        QVariantList vides;
        for (int n = 1; n <= 22; ++n) {
            champs.append(QStringLiteral("TAFF_USER%1 = ?").arg(n));
            vides.append(QString());
        }
        for (int n = 1; n <= 10; ++n) {
            champs.append(QStringLiteral("TAFF_USERX%1 = ?").arg(n));
            vides.append(false);
        }
        loc.execute(QStringLiteral("UPDATE AFFWRK SET ") + champs.join(QStringLiteral(", ")), vides);
    }
    {
        auto rs = loc.openTable(affaires.name, db::OpenMode::ReadOnly);
        inserer(*rs, appli, QStringLiteral("TAFF"), affaires.columns);
    }

    if (demande.options.matieres) {
        refaire(loc, matieres);
        for (const QString &numero : std::as_const(numeros))
            copierLignes(appli, loc, QStringLiteral("TNOM"), QStringLiteral("TNOM_NumAff"),
                         QStringLiteral("TNOM_Id"), matieres, demande.source, numero, true);
    }
    if (demande.options.mainOeuvre) {
        refaire(loc, gamme);
        for (const QString &numero : std::as_const(numeros))
            copierLignes(appli, loc, QStringLiteral("TAFFGAM"), QStringLiteral("TGAM_NUMAFF"),
                         QStringLiteral("TGAM_Id"), gamme, demande.source, numero, false);
    }

    t.commit();
    tLoc.commit();
    return numeros;
}

void Copier_Fichiers_Affaire(const DemandeDuplication &demande, Duplication &duplication)
{
    // A folder that cannot be read is named among the failures: its files are not skipped unsaid.
    const auto lisible = [&](const QString &dossier) {
        const QFileInfo info(dossier);
        if (info.isDir() && info.isReadable() && info.isExecutable())
            return true;
        duplication.echecsFichiers.append(QDir::toNativeSeparators(dossier) +
                                          QStringLiteral(" : dossier inaccessible"));
        return false;
    };
    const auto copierTout = [&](const QString &dossier, const QStringList &noms,
                                QString (*nomCopie)(const QString &, const QString &, const QString &)) {
        const QDir d(dossier);
        for (const QString &nom : noms) {
            for (const QString &numero : std::as_const(duplication.numeros)) {
                const QString copie = nomCopie(nom, demande.source, numero);
                const QString cible = d.filePath(copie);
                // The name is made from the numbers the database holds: it must stay in the folder.
                const QString erreur = nomSimple(copie) ? copier(d.filePath(nom), cible)
                                                        : QStringLiteral("Nom de fichier incorrect");
                if (erreur.isEmpty())
                    duplication.fichiers.append(cible);
                else
                    duplication.echecsFichiers.append(QDir::toNativeSeparators(cible) +
                                                      QStringLiteral(" : ") + erreur);
            }
        }
    };
    if (demande.options.documents && lisible(demande.dossierDocuments))
        copierTout(demande.dossierDocuments, Documents_Affaire(demande.dossierDocuments, demande.source),
                   &nomCopieDocument);
    if (demande.options.classeurs) {
        // A folder named twice (the template folder being the program's) is read once.
        QStringList vus;
        for (const QString &dossier : demande.dossiersClasseurs) {
            if (dossier.trimmed().isEmpty())
                continue;
            const QString absolu = QDir(dossier).absolutePath();
            if (vus.contains(absolu))
                continue;
            vus.append(absolu);
            if (lisible(dossier))
                copierTout(dossier, classeursAffaire(dossier, demande.source), &nomCopieClasseur);
        }
    }
}

Duplication Dupliquer_Affaire(db::Database &appli, db::Database &loc, const DemandeDuplication &demande,
                              const QuestionVerrou &repeter)
{
    if (appli.transactionDepth() != 0)
        throw db::DbError(db::ErrTransaction, QStringLiteral("A job is duplicated outside any transaction"));
    Duplication d;
    for (;;) {
        core::ErrInfo verrou;
        try {
            d.numeros = Ecrire_Copies_Affaire(appli, loc, demande);
            break;
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrLocked)
                throw;
            verrou = core::errorInfo(e);
        }
        // The transaction is gone here: no lock of ours waits for the answer.
        if (!repeter(EtapeVerrou::Numero, verrou)) {
            d.annulee = true;
            return d;
        }
    }
    Copier_Fichiers_Affaire(demande, d);
    return d;
}

} // namespace jobs
