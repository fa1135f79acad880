#include "delivery/enregistrementbl.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/fieldwrites.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "delivery/fblirestes.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "reference/numeroannuel.h"
#include "stock/reservation.h"
#include "stock/sortie.h"

#include <QHash>
#include <cmath>

namespace delivery {

using core::TRAD;

namespace {

// The name the program's database takes on the stock database's connection during a save.
const QString AliasAppli = QStringLiteral("vsk_bl");

// The same fields with their names in capitals, as the save looks them up, and their values as
// a record control writes them (a text without its control characters).
QMap<QString, QVariant> enCapitales(const QMap<QString, QVariant> &champs)
{
    QMap<QString, QVariant> r;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it)
        r.insert(it.key().toUpper(), forms::storedValue(it.value()));
    return r;
}

bool vide(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A line with its difference worked out before the transaction.
struct Mouvement {
    const LigneBL *ligne = nullptr;
    double d = 0;
    bool prepare = false; // its lot split asked (its exit is to be made)
    bool guarde = false;  // the article's physical stock may not go below 0
    double physique = 0;  // its physical stock (available and reserved) before the save
};

// Inside the save's transaction: the stored lines still hold what the differences were taken
// from, the note's row locked first on PostgreSQL (on SQLite the transaction holds the files). A
// line changed or deleted meanwhile by another workstation's save stops this one: booked from
// the old quantity, its difference would move the stock a second time.
void verifierLignesStockees(db::Database &stock, const QString &prefixe, const QString &numero,
                            const QHash<qint64, QVariant> &stockees)
{
    if (stockees.isEmpty())
        return;
    stock.scalar(QStringLiteral("SELECT TBLI_NumBL FROM %1TBLI WHERE TBLI_NumBL = ?%2")
                     .arg(prefixe, db::lockClause(stock)),
                 {numero});
    for (auto it = stockees.cbegin(); it != stockees.cend(); ++it) {
        const QVariant maintenant = stock.scalar(
            QStringLiteral("SELECT TBLI_DETAIL_Qte FROM %1TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? "
                           "AND TBLI_DETAIL_NumLig = ?")
                .arg(prefixe),
            {numero, it.key()});
        if (maintenant.isNull() != it.value().isNull() ||
            (!maintenant.isNull() && maintenant.toDouble() != it.value().toDouble()))
            throw core::AppError(
                core::ErrInvalidCall,
                TRAD(QStringLiteral("Erreur de synchronisation : Enregistrement impossible")));
    }
}

void demandeSortie(core::Context &c, const QString &codArt, double d, double punit, const QString &numero,
                   const QString &codCli, const QString &site, const QDate &jour)
{
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
    c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
    c.Sortie_CodArt = codArt;
    c.Sortie_Qte = d;
    c.Sortie_Date = jour;
    c.Sortie_Imp1 = numero;
    c.Sortie_Imp2 = codCli;
    c.Sortie_Nature = QString();
    c.Sortie_Site = site;
    c.Sortie_Emplacement[0] = QString();
    c.Sortie_Emplacement[1] = QString();
    c.Sortie_MajInv = false;
    c.Sortie_PU = punit;
    c.Sortie_QteDisp = 0;
}

// A refusal of the stock engine at a line: the transaction is rolled back by its owner.
struct RefusStock {
    int row = 0;
};

// What the save does in the stock and on the job lines, in the caller's transaction.
// `depuis` is the index of the first movement whose split is still waiting for its exit.
void destocker(core::Context &c, db::Database &stock, const QString &prefixe, const NoteBL &note,
               const QString &numero, const QString &codCli, const QDate &jour, QList<Mouvement> &mouvements,
               int &depuis)
{
    // What this save has delivered so far on each job line: a job line two lines of the note
    // deliver counts both.
    QHash<qint64, double> dejaLivre;
    for (; depuis < mouvements.size(); ++depuis) {
        Mouvement &m = mouvements[depuis];
        if (!m.prepare)
            continue;
        const LigneBL &l = *m.ligne;
        double disponible = 0;
        bool ligneAffaire = false;
        ChangementLigneAffaire ch;
        QString reference;
        if (l.numLigAfs != 0) {
            // The job line locked from its read to the commit (SQLite's transaction holds the
            // whole file already), so that a note saved at the same time on another workstation
            // reads it, and its delivered quantity, once this one is committed.
            const db::ResultRows job = stock.readRows(
                QStringLiteral(
                    "SELECT TAFS_DETAIL_QTE, TAFS_DETAIL_QTERES, TAFS_DETAIL_NumBL FROM %1TAFS_DETAIL "
                    "WHERE TAFS_DETAIL_NUMAFF = ? AND TAFS_DETAIL_CODART = ? AND TAFS_DETAIL_NUMLIG = ?%2")
                    .arg(prefixe, db::lockClause(stock)),
                {note.numAff, l.codArt, l.numLigAfs});
            // A job line gone: the line's movement alone, as a line without job line.
            if (!job.isEmpty()) {
                ligneAffaire = true;
                const double livr = maj_qtelivr(stock, note.numAff, l.codArt, l.numLigAfs, prefixe) +
                                    dejaLivre.value(l.numLigAfs);
                ch =
                    changementLigneAffaire(m.d, job.value(0, 0).toDouble(), job.value(0, 1).toDouble(), livr);
                dejaLivre[l.numLigAfs] += m.d;
                reference = vide(job.value(0, 2)) ? numero : QStringLiteral("*");
                if (ch.r != 0) {
                    double r = ch.r, reserve = 0;
                    if (!stock::ST_res0(*c.Rs_TARTI, l.codArt, r, disponible, reserve))
                        throw RefusStock{l.row};
                }
            }
        }
        demandeSortie(c, l.codArt, m.d, l.punit, numero, codCli, note.site, jour);
        c.Sortie_QteDisp = disponible;
        const bool fait = stock::ST_OUTO();
        m.prepare = false;
        if (!fait)
            throw RefusStock{l.row};
        if (ligneAffaire)
            stock.execute(
                QStringLiteral("UPDATE %1TAFS_DETAIL SET TAFS_DETAIL_NumBL = ?, TAFS_DETAIL_QTERES = ?, "
                               "TAFS_DETAIL_QTELIVR = ? WHERE TAFS_DETAIL_NUMLIG = ?")
                    .arg(prefixe),
                {reference, ch.reserve, ch.livre, l.numLigAfs});
    }
}

// Drops the lot splits asked for exits that will not be made.
void oublier(core::Context &c, const QList<Mouvement> &mouvements, const NoteBL &note, const QString &numero,
             const QString &codCli, const QDate &jour)
{
    for (const Mouvement &m : mouvements) {
        if (!m.prepare)
            continue;
        demandeSortie(c, m.ligne->codArt, m.d, m.ligne->punit, numero, codCli, note.site, jour);
        stock::oublierSortie();
    }
}

} // namespace

// --- The returns

RefusRetour controleRetour(const ContexteRetour &contexte, int row, QString &codArt, double &qte)
{
    if (contexte.creation) {
        if (qte < 0) {
            qte = 0;
            return RefusRetour::RetourEnCreation;
        }
        return RefusRetour::Aucun;
    }
    if (qte > 0) {
        if (!contexte.ligneVerrouillee && !contexte.numFact.trimmed().isEmpty()) {
            if (!contexte.codeVerrouille)
                codArt.clear();
            qte = 0;
            return RefusRetour::Facture;
        }
        return RefusRetour::Aucun;
    }
    const QString code = codArt.trimmed();
    if (qte >= 0 || code.isEmpty())
        return RefusRetour::Aucun;
    double livre = 0;
    bool trouve = false;
    for (int i = 0; i < contexte.lignes.size(); ++i) {
        const LigneRetour &l = contexte.lignes.at(i);
        if (i + 1 == row || l.cachee || l.codArt.trimmed().compare(code, Qt::CaseInsensitive) != 0)
            continue;
        trouve = true;
        livre += l.qte;
    }
    if (!trouve) {
        // A stored line keeps its article: only its quantity goes back to 0.
        if (!contexte.codeVerrouille)
            codArt.clear();
        qte = 0;
        return RefusRetour::SansLivraison;
    }
    if (-qte > livre) {
        qte = 0;
        return RefusRetour::Depassement;
    }
    return RefusRetour::Aucun;
}

QString texteRefusRetour(RefusRetour refus, const QString &codArt)
{
    switch (refus) {
    case RefusRetour::Aucun:
        return {};
    case RefusRetour::RetourEnCreation:
    case RefusRetour::SansLivraison:
        return TRAD(QStringLiteral(
            "Les retours de marchandises doivent être saisis dans le BL correspondant à leur livraison."));
    case RefusRetour::Facture:
        return TRAD(QStringLiteral("Ce BL est facturé, vous devez créer un nouveau BL."));
    case RefusRetour::Depassement:
        return TRAD(QStringLiteral("Article <")) + codArt +
               TRAD(QStringLiteral("> : La quantité retournée dépasse la quantité livrée."));
    }
    return {};
}

// --- The physical stock

QString texteStockPhysique(double physique)
{
    const QString n = QString::number(physique, 'g', 15);
    return physique >= 0 ? QStringLiteral(" ") + n : n;
}

QString texteStockInsuffisant(const QString &codArt, double physique)
{
    const QString fin = QStringLiteral("\n\r");
    return TRAD(QStringLiteral("Stock physique insuffisant pour l'article ")) + codArt +
           TRAD(QStringLiteral(" (Qté phys.=")) + texteStockPhysique(physique) + TRAD(QStringLiteral(")")) +
           fin + TRAD(QStringLiteral("Si vous poursuivez la mise à jour, ")) + fin +
           TRAD(QStringLiteral(" les quantités vont être ajustées automatiquement")) + fin +
           TRAD(QStringLiteral("Si certaines lignes tombent à 0, ")) + fin +
           TRAD(QStringLiteral(" elles seront retirées du BL et resteront en reliquat")) + fin +
           TRAD(QStringLiteral(" OK POUR CONTINUER LA MISE A JOUR ? "));
}

QList<std::optional<double>> partagerStock(const QList<double> &quantites, double physique)
{
    QList<std::optional<double>> r;
    double reste = core::Maxi(0.0, physique);
    for (double q : quantites) {
        if (q <= reste) {
            reste -= q;
            r.append(q);
        } else if (reste != 0) {
            r.append(reste);
            reste = 0;
        } else {
            r.append(std::nullopt);
        }
    }
    return r;
}

// --- The job line

ChangementLigneAffaire changementLigneAffaire(double d, double qte, double res, double livr)
{
    ChangementLigneAffaire c;
    res = core::Mini(res, qte);
    c.livre = livr + d;
    if (d >= 0) {
        c.r = d > res ? -res : -d;
    } else {
        const double reste = core::Maxi(0.0, qte - c.livre);
        c.r = core::Mini(-d, reste);
    }
    c.reserve = core::Maxi(0.0, res + c.r);
    return c;
}

// --- The number

QString Numero_BL(const QString &lettre, qint64 compteur)
{
    return QStringLiteral("BL") + reference::Numero_Annuel(lettre, compteur, 6);
}

QString Prendre_Numero_BL(db::Database &base, const QString &prefixe, const QDate &jour)
{
    reference::SerieAnnuelle serie;
    serie.compteur = QStringLiteral("TSEQ_NumCourBL");
    serie.debut = 0;
    serie.fin = 1000000;
    serie.table = QStringLiteral("TBLI");
    serie.colonne = QStringLiteral("TBLI_NumBL");
    serie.prefixe = prefixe;
    serie.chiffres = 6;
    serie.avant = QStringLiteral("BL");
    return reference::Prendre_Numero_Annuel(base, jour, serie);
}

// --- The save

ResultatBL enregistrerBL(const NoteBL &note, const OptionsBL &options)
{
    core::Context &c = core::ctx();
    ResultatBL resultat;
    if (!c.Db_Stock || !c.Db_Appli || !c.Rs_TARTI)
        throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie (Db_Stock)"));
    db::Database &stock = *c.Db_Stock;
    db::Database &appli = *c.Db_Appli;
    // A transaction of the caller's would keep its locks through the questions.
    if (stock.transactionDepth() != 0 || appli.transactionDepth() != 0)
        throw db::DbError(db::ErrTransaction,
                          QStringLiteral("A delivery note is saved inside a transaction"));
    const QDate jour = options.jour;

    // Before any lock: the job's customer, each line's difference with what is stored, the
    // articles gone, and the lot split of each movement.
    const QString codCli =
        appli.scalar(QStringLiteral("SELECT TAFS_CodCli FROM TAFS WHERE TAFS_NUMAFF = ?"), {note.numAff})
            .toString();
    QList<Mouvement> mouvements;
    // What each stored line holds now: the differences are booked from it, and the transaction
    // checks it again (another workstation may save the same note meanwhile).
    QHash<qint64, QVariant> stockees;
    for (const LigneBL &l : note.lignes) {
        double avant = 0;
        if (!note.creation && l.numLig != 0) {
            const QVariant q =
                appli.scalar(QStringLiteral("SELECT TBLI_DETAIL_Qte FROM TBLI_DETAIL WHERE "
                                            "TBLI_DETAIL_NumBL = ? AND TBLI_DETAIL_NumLig = ? AND "
                                            "TBLI_DETAIL_CodArt = ?"),
                             {note.numero, l.numLig, l.codArt});
            stockees.insert(l.numLig, q);
            avant = q.toDouble();
        }
        Mouvement m;
        m.ligne = &l;
        m.d = note.creation ? l.qte : l.qte - avant;
        if (m.d == 0)
            continue;
        if (!c.Rs_TARTI->seek(QStringLiteral("="), {l.codArt})) {
            forms::messageBox(TRAD(QStringLiteral("AVERTISSEMENT: L'article <")) + l.codArt +
                              TRAD(QStringLiteral("> n'existe plus !!!")));
            continue;
        }
        m.guarde = !c.Rs_TARTI->value(QStringLiteral("TARTI_stkneg")).toBool();
        m.physique = c.Rs_TARTI->value(QStringLiteral("TARTI_QTEDISP")).toDouble() +
                     c.Rs_TARTI->value(QStringLiteral("TARTI_QTERES")).toDouble();
        mouvements.append(m);
    }
    // The lines of one article together, in grid order: the stock engine refuses an exit that
    // takes a guarded physical stock below 0. Told now rather than by the engine inside the
    // transaction, while it holds its locks.
    QHash<QString, double> physique;
    for (const Mouvement &m : std::as_const(mouvements)) {
        if (!m.guarde)
            continue;
        const QString cle = m.ligne->codArt.toUpper();
        if (!physique.contains(cle))
            physique.insert(cle, m.physique);
        physique[cle] -= m.d;
        if (core::Arrondi(physique.value(cle), c.Stock_NBRDEC) < 0) {
            forms::messageBox(TRAD(QStringLiteral("Stock physique negatif non autorisé pour l'article ")) +
                              m.ligne->codArt);
            resultat.issue = IssueBL::Refusee;
            resultat.ligneRefusee = m.ligne->row;
            return resultat;
        }
    }
    // The number is not known yet: the split asked does not depend on it.
    const QString numeroPrepare = note.creation ? QString() : note.numero;
    for (Mouvement &m : mouvements) {
        demandeSortie(c, m.ligne->codArt, m.d, m.ligne->punit, numeroPrepare, codCli, note.site, jour);
        if (!stock::preparerSortie()) {
            oublier(c, mouvements, note, numeroPrepare, codCli, jour);
            resultat.issue = IssueBL::Refusee;
            resultat.ligneRefusee = m.ligne->row;
            return resultat;
        }
        m.prepare = true;
    }

    if (options.avantTransaction)
        options.avantTransaction();
    int depuis = 0;
    bool enDestockage = false;
    try {
        db::Attachments attaches(stock);
        const QString prefixe = attaches.attach(appli, AliasAppli);
        {
            db::Transaction t(stock, db::Transaction::Mode::Whole);
            QString numero = note.numero;
            if (note.creation)
                numero = options.numero.isEmpty() ? Prendre_Numero_BL(stock, prefixe, jour) : options.numero;
            else
                verifierLignesStockees(stock, prefixe, numero, stockees);
            enDestockage = true;
            destocker(c, stock, prefixe, note, numero, codCli, jour, mouvements, depuis);
            enDestockage = false;
            QMap<QString, QVariant> entete = enCapitales(note.entete);
            entete.remove(QStringLiteral("TBLI_NUMBL"));
            if (note.creation) {
                entete[QStringLiteral("TBLI_NUMBL")] = numero;
                entete[QStringLiteral("TBLI_DATBL")] = jour;
                entete[QStringLiteral("TBLI_NUMAFF")] = note.numAff;
                db::insertFields(stock, prefixe + QStringLiteral("TBLI"), entete);
            } else if (db::updateFields(stock, prefixe + QStringLiteral("TBLI"), entete,
                                        QStringLiteral("TBLI_NumBL"), numero) == 0 ||
                       stock.scalar(QStringLiteral("SELECT COUNT(*) FROM %1TBLI WHERE TBLI_NumBL = ?")
                                        .arg(prefixe),
                                    {numero})
                               .toInt() != 1) {
                throw core::AppError(
                    core::ErrInvalidCall,
                    TRAD(QStringLiteral("Erreur de synchronisation : Enregistrement impossible")));
            }
            if (options.apresEntete)
                options.apresEntete();
            for (const LigneBL &l : note.lignes) {
                QMap<QString, QVariant> champs = enCapitales(l.champs);
                champs.remove(QStringLiteral("TBLI_DETAIL_NUMLIG"));
                champs[QStringLiteral("TBLI_DETAIL_NUMBL")] = numero;
                champs[QStringLiteral("TBLI_DETAIL_CODART")] = l.codArt;
                champs[QStringLiteral("TBLI_DETAIL_QTE")] = l.qte;
                champs[QStringLiteral("TBLI_DETAIL_PUNIT")] = l.punit;
                champs[QStringLiteral("TBLI_DETAIL_NUMLIGAFS")] = l.numLigAfs;
                if (l.numLig == 0)
                    db::insertFields(stock, prefixe + QStringLiteral("TBLI_DETAIL"), champs);
                else
                    db::updateFields(stock, prefixe + QStringLiteral("TBLI_DETAIL"), champs,
                                     QStringLiteral("TBLI_DETAIL_NUMLIG"), l.numLig);
            }
            t.commit();
            resultat.numero = numero;
        }
        resultat.issue = IssueBL::Enregistree;
        return resultat;
    } catch (const RefusStock &refus) {
        // The transaction is rolled back; the stock engine has said why.
        oublier(c, mouvements, note, numeroPrepare, codCli, jour);
        resultat.issue = IssueBL::Refusee;
        resultat.ligneRefusee = refus.row;
        return resultat;
    } catch (const reference::RefusNumerotation &refus) {
        oublier(c, mouvements, note, numeroPrepare, codCli, jour);
        resultat.issue = IssueBL::Refusee;
        if (refus.motif() == reference::RefusNumerotation::SequenceAbsente) {
            forms::beep();
            forms::messageBox(
                TRAD(QStringLiteral("Le compteur des n° de BL n'a pas été initialisé pour l'année ")) +
                QString::number(jour.year()).rightJustified(4, QLatin1Char('0')) + QStringLiteral("."));
        } else {
            forms::messageBox(refus.description());
        }
        return resultat;
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        oublier(c, mouvements, note, numeroPrepare, codCli, jour);
        core::showTrap(core::trapText(enDestockage ? QStringLiteral("Proc. FBLI/destocker")
                                                   : QStringLiteral("Proc. FBLI/enregistrer"),
                                      e));
        resultat.issue = IssueBL::Echec;
        resultat.erreur = e.number;
        return resultat;
    }
}

} // namespace delivery
