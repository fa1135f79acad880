// The quote buffer, the options, the move into the job and the quote's workbooks and links.
#include "jobs/devis.h"

#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/values.h"
#include "office/tableauxdevis.h"
#include "schema/catalogue.h"
#include "stock/reservation.h"
#include "core/valeurs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace jobs {

namespace {

const QString ProjetDevis = QStringLiteral("ZURK-DEVIS");
const QString ProjetAffaires = QStringLiteral("ZURK-AFFAIRES-SM");
const QString TableAttente = QStringLiteral("TMP_LIENDOC_DEVIS");

QString derniers(const QString &remplissage, qint64 nombre, int n)
{
    return QString(remplissage + QString::number(nombre)).right(n);
}

const QString ColonnesNom = QStringLiteral(
    "TNOM_NumAff, TNOM_CodArt, TNOM_TypArt, TNOM_LibArt, TNOM_Qte, TNOM_NumTab, TNOM_CodPere, TNOM_NIV, "
    "TNOM_CodPereNiv1, TNOM_CodPereNiv2, TNOM_NUMORD, TNOM_TauxTVA, TNOM_CodFourn, TNOM_PrixAch, "
    "TNOM_PrixVen");
const QString ColonnesGam = QStringLiteral(
    "TGAM_NUMAFF, TGAM_CodSec, TGAM_LIBELLE, TGAM_QteH, TGAM_CodFourn, TGAM_Prix, TGAM_NumTab, TGAM_Ordre");

QVariantList valeurs(const LigneNom &l)
{
    return {l.numAff,      l.codart,      l.typart, l.libart,  l.qte,      l.numTab,  l.codPere, l.niv,
            l.codPereNiv1, l.codPereNiv2, l.numord, l.tauxTva, l.codFourn, l.prixAch, l.prixVen};
}

QVariantList valeurs(const LigneGam &g)
{
    return {g.numAff, g.codSec, g.libelle, g.qteH, g.codFourn, g.prix, g.numTab, g.ordre};
}

void inserer(db::Database &base, const QString &table, const std::vector<LigneNom> &matieres)
{
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table, ColonnesNom);
    for (const LigneNom &l : matieres)
        base.execute(sql, valeurs(l));
}

void inserer(db::Database &base, const QString &table, const std::vector<LigneGam> &mo)
{
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(table, ColonnesGam);
    for (const LigneGam &g : mo)
        base.execute(sql, valeurs(g));
}

void creerAttente(db::Database &loc)
{
    if (!loc.tableDefs().exists(TableAttente))
        loc.tableDefs().createTable(*schema::find(schema::Base::Loc, TableAttente));
}

struct LienDoc {
    QVariant numDoc;
    QString path, nom, type, titre;
};

// The row of a job's link to that file, or an addition under a document number free for the job.
void ajouterLienAffaire(db::Database &gressal, const QString &numAff, const LienDoc &l)
{
    if (gressal
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TPROJ_DETAIL WHERE PROJET = ? AND VALCHAMP = ? AND "
                                   "PATHDOC = ? AND NOMDOC = ?"),
                    {ProjetAffaires, numAff, l.path, l.nom})
            .toLongLong() > 0)
        return;
    QVariant numDoc = l.numDoc;
    if (gressal
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TPROJ_DETAIL WHERE PROJET = ? AND VALCHAMP = ? AND "
                                   "NUMDOC = ?"),
                    {ProjetAffaires, numAff, numDoc})
            .toLongLong() > 0)
        numDoc = gressal
                     .scalar(QStringLiteral(
                                 "SELECT MAX(NUMDOC) FROM TPROJ_DETAIL WHERE PROJET = ? AND VALCHAMP = ?"),
                             {ProjetAffaires, numAff})
                     .toLongLong() +
                 1;
    gressal.execute(
        QStringLiteral("INSERT INTO TPROJ_DETAIL (PROJET, VALCHAMP, NUMDOC, PATHDOC, NOMDOC, TYPEDOC, "
                       "TITREDOC) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {ProjetAffaires, numAff, numDoc, l.path, l.nom, l.type, l.titre});
}

} // namespace

QString cleDevis(const QString &soc, qint64 numDoss, qint64 nseq)
{
    return office::cleDevis(soc, numDoss, nseq);
}

QString nomDocDevis(const QString &soc, qint64 numDoss, qint64 nseq)
{
    return office::nomDocDevis(soc, numDoss, nseq);
}

QString cleClasseurDevis(const QString &soc, qint64 numDoss)
{
    return soc + derniers(QStringLiteral("0000"), numDoss, 5);
}

QString requeteListeDevis()
{
    return office::requeteListeDevis();
}

bool Destockage_Effectue(db::Database &appli, const QString &numAff)
{
    return appli
               .scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ? AND TRIM(TNOM_Destocke) = 'S'"),
                       {numAff})
               .toLongLong() > 0;
}

void ecrireTampon(db::Database &loc, const std::vector<LigneNom> &matieres, const std::vector<LigneGam> &mo)
{
    db::Transaction t(loc);
    loc.execute(QStringLiteral("DELETE FROM TMP_TNOM"));
    loc.execute(QStringLiteral("DELETE FROM TMP_TGAM"));
    inserer(loc, QStringLiteral("TMP_TNOM"), matieres);
    inserer(loc, QStringLiteral("TMP_TGAM"), mo);
    t.commit();
}

void ajouterTampon(db::Database &loc, const std::vector<LigneNom> &matieres, const std::vector<LigneGam> &mo)
{
    db::Transaction t(loc);
    inserer(loc, QStringLiteral("TMP_TNOM"), matieres);
    inserer(loc, QStringLiteral("TMP_TGAM"), mo);
    t.commit();
}

ResultatOptions importerOptions(const QList<LigneOption> &lignes, Nomenclatures &n)
{
    ResultatOptions r;
    bool entete = true;
    const auto ligneAchat = [&](const LigneOption &o) {
        LigneNom l;
        l.codart = o.code;
        l.typart = QStringLiteral("A");
        l.libart = o.libelle;
        l.qte = o.qte;
        l.numTab = o.numTab;
        l.codPere = QStringLiteral("Options");
        l.prixAch = o.prixRevient;
        l.codFourn = o.codFourn;
        // A quantity of 0 has no unit price to divide out: it sells at 0.
        l.prixVen = o.qte == 0 ? 0.0 : core::Arrondi(o.montant / o.qte, 2);
        r.matieres.push_back(l);
        r.totFou += o.montant;
    };
    for (const LigneOption &o : lignes) {
        if (!o.coche)
            continue;
        if (o.genre == QLatin1String("M"))
            r.heures += o.qte;
        r.montant += o.montant;
        if (o.genre == QLatin1String("M")) {
            LigneGam g;
            g.numAff = QString();
            g.codSec = o.code.startsWith(QLatin1String("MO*")) ? o.code.mid(3) : o.code;
            g.libelle = o.libelle;
            g.qteH = o.codFourn.isEmpty() ? o.qte : 0.0;
            g.numTab = o.numTab;
            g.codFourn = o.codFourn;
            g.prix = o.qte * o.prixRevient;
            r.mo.push_back(g);
            r.totMo += o.montant;
        } else if (o.genre == QLatin1String("S")) {
            const Nomenclatures::Article *a = n.stockPresent() ? n.article(o.code) : nullptr;
            if (!a) {
                ligneAchat(o);
                continue;
            }
            const QString st = a->sousType.isNull() ? QString() : a->sousType.toString();
            const bool fabrique = a->type == QLatin1String("F");
            if (a->type == QLatin1String("A") || (fabrique && (st == QLatin1String("FOR") || o.memeNiveau))) {
                LigneNom l;
                l.codart = o.code;
                l.typart = QStringLiteral("S");
                l.libart = o.libelle;
                l.qte = o.qte;
                l.numTab = o.numTab;
                l.codPere = QStringLiteral("Options");
                r.matieres.push_back(l);
                r.totMag += o.montant;
            } else if (fabrique) {
                if (entete) {
                    entete = false;
                    r.texteDescription += QStringLiteral("\r\nOptions: ");
                }
                r.texteDescription += QStringLiteral("\r\n") + o.code + QLatin1Char(' ') + o.libelle +
                                      QStringLiteral(" [") + forms::numberText(o.qte) + QLatin1Char(']');
            }
        } else if (o.genre == QLatin1String("A")) {
            ligneAchat(o);
        }
    }
    return r;
}

bool affaireADesPrevisions(db::Database &appli, const QString &numAff)
{
    return appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TNOM WHERE TNOM_NumAff = ?"), {numAff})
                   .toLongLong() +
               appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ?"), {numAff})
                   .toLongLong() >
           0;
}

std::optional<double> deplacerTampon(db::Database &appli, db::Database &loc, db::Database *stock,
                                     db::Recordset *articles, const QString &numAff, bool garder,
                                     bool vider)
{
    // The buffer is read as it was written (the local work database is an SQLite file).
    std::vector<LigneNom> matieres;
    {
        auto rs = loc.openRecordset(QStringLiteral("SELECT %1 FROM TMP_TNOM ORDER BY rowid").arg(ColonnesNom),
                                    {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            if (rs->text(QStringLiteral("TNOM_NumAff")) == QLatin1String("$"))
                continue; // a row given way to its decomposition never moves
            LigneNom l;
            l.codart = rs->text(QStringLiteral("TNOM_CodArt"));
            l.typart = rs->text(QStringLiteral("TNOM_TypArt"));
            l.libart = rs->value(QStringLiteral("TNOM_LibArt"));
            l.qte = rs->toDouble(QStringLiteral("TNOM_Qte"));
            l.numTab = rs->value(QStringLiteral("TNOM_NumTab")).toLongLong();
            l.codPere = rs->text(QStringLiteral("TNOM_CodPere"));
            l.niv = rs->value(QStringLiteral("TNOM_NIV"));
            l.codPereNiv1 = rs->value(QStringLiteral("TNOM_CodPereNiv1"));
            l.codPereNiv2 = rs->value(QStringLiteral("TNOM_CodPereNiv2"));
            l.tauxTva = rs->value(QStringLiteral("TNOM_TauxTVA"));
            l.codFourn = rs->value(QStringLiteral("TNOM_CodFourn"));
            l.prixAch = rs->value(QStringLiteral("TNOM_PrixAch"));
            l.prixVen = rs->value(QStringLiteral("TNOM_PrixVen"));
            l.numAff = numAff;
            l.numord = int(matieres.size());
            matieres.push_back(l);
        }
    }
    std::vector<LigneGam> mo;
    {
        auto rs = loc.openRecordset(QStringLiteral("SELECT %1 FROM TMP_TGAM ORDER BY rowid").arg(ColonnesGam),
                                    {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            LigneGam g;
            g.numAff = numAff;
            g.codSec = rs->text(QStringLiteral("TGAM_CodSec"));
            g.libelle = rs->value(QStringLiteral("TGAM_LIBELLE"));
            g.qteH = rs->toDouble(QStringLiteral("TGAM_QteH"));
            g.codFourn = rs->value(QStringLiteral("TGAM_CodFourn"));
            g.prix = rs->value(QStringLiteral("TGAM_Prix"));
            g.numTab = rs->value(QStringLiteral("TGAM_NumTab")).toLongLong();
            g.ordre = rs->value(QStringLiteral("TGAM_Ordre"));
            mo.push_back(g);
        }
    }

    // Everything lands together or not at all: the local buffer, the stock releases and the
    // job's rows are each one transaction, committed only once every write has been made.
    std::optional<db::Transaction> tLoc;
    if (vider)
        tLoc.emplace(loc);
    std::optional<db::Transaction> tStock;
    if (stock && !garder)
        tStock.emplace(*stock);
    db::Transaction tAppli(appli);
    if (!garder) {
        if (stock && articles) {
            auto rs = appli.openRecordset(
                QStringLiteral("SELECT TNOM_CodArt, TNOM_Qte, TNOM_Destocke FROM TNOM WHERE TNOM_NumAff = ?"),
                {numAff}, db::OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext()) {
                if (rs->text(QStringLiteral("TNOM_Destocke")).trimmed() != QLatin1String("R"))
                    continue;
                double qte = -rs->toDouble(QStringLiteral("TNOM_Qte"));
                double disp = 0, res = 0;
                // An article that has gone is said by the release; its row goes all the same.
                stock::ST_res0(*articles, rs->text(QStringLiteral("TNOM_CodArt")), qte, disp, res);
            }
        }
        appli.execute(QStringLiteral("DELETE FROM TNOM WHERE TNOM_NumAff = ?"), {numAff});
    }
    inserer(appli, QStringLiteral("TNOM"), matieres);
    if (!garder)
        appli.execute(QStringLiteral("DELETE FROM TAFFGAM WHERE TGAM_NUMAFF = ?"), {numAff});
    inserer(appli, QStringLiteral("TAFFGAM"), mo);
    // The forecast time follows the job's labour as it now stands.
    const QVariant heures =
        appli.scalar(QStringLiteral("SELECT SUM(TGAM_QteH) FROM TAFFGAM WHERE TGAM_NUMAFF = ?"), {numAff});
    const bool aDeLaMo =
        appli.scalar(QStringLiteral("SELECT COUNT(*) FROM TAFFGAM WHERE TGAM_NUMAFF = ?"), {numAff})
            .toLongLong() > 0;
    if (vider) {
        loc.execute(QStringLiteral("DELETE FROM TMP_TNOM"));
        loc.execute(QStringLiteral("DELETE FROM TMP_TGAM"));
    }
    tAppli.commit();
    if (tStock)
        tStock->commit();
    if (tLoc)
        tLoc->commit();

    if (!aDeLaMo)
        return std::nullopt;
    return heures.toDouble();
}

QStringList copierClasseurs(const QString &repDevis, const QString &repAppli, const QString &cle,
                            const QString &numAff)
{
    QStringList faits;
    const QDir dossier(repDevis);
    const QString fin = cle + QStringLiteral(".xls");
    for (const QString &nom : dossier.entryList(QDir::Files, QDir::Name)) {
        if (!nom.endsWith(fin, Qt::CaseInsensitive))
            continue;
        const QString cible = nom.left(nom.size() - fin.size()) + numAff + QStringLiteral(".xls");
        const QString chemin = QDir(repAppli).filePath(cible);
        if (QFile::exists(chemin) && !QFile::remove(chemin))
            throw core::AppError(70, QStringLiteral("Permission refusée : ") + chemin);
        if (!QFile::copy(dossier.filePath(nom), chemin))
            throw core::AppError(75, QStringLiteral("Erreur d'accès au chemin ou au fichier : ") + chemin);
        faits.append(cible);
    }
    return faits;
}

void viderLiensEnAttente(db::Database &loc)
{
    creerAttente(loc);
    loc.execute(QStringLiteral("DELETE FROM %1").arg(TableAttente));
}

int copierLiensDevis(db::Database &gressal, db::Database &loc, const QString &cle, const QString &numAff)
{
    // The waiting links are those of the last quote taken into a new job, and of no other.
    if (numAff.isEmpty())
        viderLiensEnAttente(loc);
    if (cle.isEmpty())
        return 0;
    const QString cleDoc = cle.left(cle.size() - 3);
    const auto compte = [&](const QString &sql, const QVariantList &p) {
        return gressal.scalar(sql, p).toLongLong();
    };
    if (compte(QStringLiteral("SELECT COUNT(*) FROM TPROJ WHERE PROJET = ?"), {ProjetAffaires}) == 0 ||
        compte(QStringLiteral("SELECT COUNT(*) FROM TPROJ WHERE PROJET = ?"), {ProjetDevis}) == 0)
        return 0;
    QList<LienDoc> liens;
    {
        auto rs = gressal.openRecordset(
            QStringLiteral(
                "SELECT NUMDOC, PATHDOC, NOMDOC, TYPEDOC, TITREDOC FROM TPROJ_DETAIL WHERE PROJET = ? AND "
                "VALCHAMP = ? ORDER BY NUMDOC"),
            {ProjetDevis, cleDoc}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            LienDoc l{rs->value(QStringLiteral("NUMDOC")), rs->text(QStringLiteral("PATHDOC")),
                      rs->text(QStringLiteral("NOMDOC")), rs->text(QStringLiteral("TYPEDOC")),
                      rs->text(QStringLiteral("TITREDOC"))};
            if (QFileInfo::exists(l.path + l.nom))
                liens.append(l);
        }
    }
    if (numAff.isEmpty()) {
        // A job without a number keeps the links of its quote on this workstation only.
        db::Transaction t(loc);
        for (const LienDoc &l : liens)
            loc.execute(QStringLiteral("INSERT INTO %1 (NUMDOC, PATHDOC, NOMDOC, TYPEDOC, TITREDOC) VALUES "
                                       "(?, ?, ?, ?, ?)")
                            .arg(TableAttente),
                        {l.numDoc, l.path, l.nom, l.type, l.titre});
        t.commit();
        return int(liens.size());
    }
    db::Transaction t(gressal);
    for (const LienDoc &l : liens)
        ajouterLienAffaire(gressal, numAff, l);
    t.commit();
    return int(liens.size());
}

int ecrireLiensEnAttente(db::Database &gressal, db::Database &loc, const QString &numAff)
{
    creerAttente(loc);
    QList<LienDoc> liens;
    {
        auto rs = loc.openRecordset(
            QStringLiteral("SELECT NUMDOC, PATHDOC, NOMDOC, TYPEDOC, TITREDOC FROM %1 ORDER BY rowid")
                .arg(TableAttente),
            {}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            liens.append({rs->value(QStringLiteral("NUMDOC")), rs->text(QStringLiteral("PATHDOC")),
                          rs->text(QStringLiteral("NOMDOC")), rs->text(QStringLiteral("TYPEDOC")),
                          rs->text(QStringLiteral("TITREDOC"))});
    }
    if (liens.isEmpty())
        return 0;
    db::Transaction tLoc(loc);
    loc.execute(QStringLiteral("DELETE FROM %1").arg(TableAttente));
    db::Transaction t(gressal);
    for (const LienDoc &l : liens)
        ajouterLienAffaire(gressal, numAff, l);
    t.commit();
    tLoc.commit();
    return int(liens.size());
}

} // namespace jobs
