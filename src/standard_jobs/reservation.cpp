#include "standard_jobs/reservation.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "forms/messages.h"
#include "reference/articles.h"
#include "reference/compteachat.h"
#include "reference/prix.h"
#include "reference/regles.h"
#include "stock/ouvrestock.h"
#include "stock/reservation.h"

#include <QList>
#include <cmath>
#include <optional>

namespace standard_jobs {

using core::TRAD;

namespace {

const QString Origine = QStringLiteral("C");
const QString AliasAppli = QStringLiteral("stdapp");
const QString AliasAchats = QStringLiteral("stdach");

// What the request half needs of the article, read once the stock engine has applied the change.
struct Article {
    QString code, fournisseur, initOper, unAch;
    double coef = 1;
    qint16 delai = 0;
};

// A request to bring in line once the stock change is committed, for a purchasing database the
// stock database's connection cannot reach.
struct Differee {
    Article article;
    double change = 0;
    QString numAff;
    QDate date;
    QString site;
};

} // namespace

struct EtatReservation::Impl {
    // The supplier and tariff tables, opened on Db_Achats at the first request and kept: they
    // are only read, and what the caller's transaction writes does not touch them.
    std::unique_ptr<db::Recordset> fournisseurs, tarifs;
    // The unit of work running, when there is one.
    std::optional<db::Attachments> attaches;
    bool ouvert = false;
    QString appli;
    // Where the requests are written in the caller's transaction (the stock database, the
    // purchasing database attached as `achats`); null when they wait for valider().
    db::Database *baseAchats = nullptr;
    QString achats;
    QList<Differee> differees;

    void ouvrirAchats(core::Context &c)
    {
        if (!fournisseurs) {
            fournisseurs = c.Db_Achats->openTable(QStringLiteral("TFOU"), db::OpenMode::ReadOnly);
            fournisseurs->setIndex(QStringLiteral("PrimaryKey"));
        }
        if (!tarifs) {
            tarifs = c.Db_Achats->openTable(QStringLiteral("TTRF"), db::OpenMode::ReadOnly);
            tarifs->setIndex(QStringLiteral("PrimaryKey"));
        }
    }
};

namespace {

bool entier(double q)
{
    return q == std::floor(q);
}

// Reads the article the stock record set stands on.
Article lireArticle(db::Recordset &arti)
{
    Article a;
    a.code = arti.text(QStringLiteral("TARTI_CODART"));
    a.fournisseur = arti.text(QStringLiteral("TARTI_FOURN"));
    a.initOper = arti.text(QStringLiteral("TARTI_INITOPER"));
    a.unAch = arti.text(QStringLiteral("TARTI_UNACH_LIB"));
    const QVariant coef = arti.value(QStringLiteral("TARTI_UNACH_COEF"));
    if (!arti.isNull(QStringLiteral("TARTI_UNACH_LIB")) && !coef.isNull() &&
        a.unAch != arti.text(QStringLiteral("TARTI_UNST_LIB")) && coef.toDouble() != 0)
        a.coef = coef.toDouble();
    a.delai = qint16(std::trunc(arti.toDouble(QStringLiteral("TARTI_DL"))));
    return a;
}

bool articleAchete(db::Recordset &arti)
{
    const QString type = arti.text(QStringLiteral("TARTI_TYPE"));
    return type == u"A" || (type == u"F" && arti.text(QStringLiteral("TARTI_SOUS_TYPE")) == u"STT");
}

// Brings the job's request of the article in line with the projected stock `p` after a change
// `change` the stock engine applied. The request is read under the lock of `base`'s transaction
// and written there, the purchasing tables reached as `prefixe` + name.
void demande(EtatReservation::Impl &etat, const Article &a, double change, double p, const QString &numAff,
             const QDate &date, const QString &site, db::Database &base, const QString &prefixe)
{
    core::Context &c = core::ctx();
    etat.ouvrirAchats(c);
    const QString tdem = prefixe + QStringLiteral("TDEM");

    QString fournisseur = a.fournisseur;
    QDate dateCmde;
    if (fournisseur.isEmpty() || !etat.fournisseurs->seek(QStringLiteral("="), {fournisseur})) {
        fournisseur.clear();
        dateCmde = date.addDays(-a.delai);
    }
    // The tariff's unit price for q (0 without a supplier); on creation its delay too.
    QString ref;
    double prix = 0;
    const auto tarif = [&](double q, qint16 *delai) {
        if (fournisseur.isEmpty())
            return;
        qint16 d = 0;
        reference::Control_Tarif(*etat.tarifs, fournisseur, a.code, q, ref, prix, d);
        if (delai)
            *delai = d;
    };
    const auto arrondiUnite = [&](double q) {
        return a.unAch == u"UN" && !entier(q) ? std::floor(q + 0.5) : q;
    };

    const db::ResultRows tenue =
        base.readRows(QStringLiteral("SELECT TDEM_Num, TDEM_Qte FROM %1 WHERE TDEM_Codart = ? AND "
                                     "TDEM_ORI = ? AND TDEM_Emploi = ? ORDER BY TDEM_Num")
                              .arg(tdem) +
                          db::lockClause(base),
                      {a.code, Origine, numAff});
    const double s = std::abs(p);
    const double m = core::Mini(change, s);
    if (tenue.isEmpty()) {
        if (p > 0 || change <= 0)
            return;
        double q = reference::Conv_Unite_Div(m, a.coef);
        if (!fournisseur.isEmpty()) {
            qint16 delai = 0;
            tarif(q, &delai);
            if (delai == 0)
                delai = a.delai;
            dateCmde = date.addDays(-delai);
        }
        q = arrondiUnite(q);
        base.execute(QStringLiteral("INSERT INTO %1 (TDEM_Codart, TDEM_Qte, TDEM_DatLivrSouh, TDEM_CodFour, "
                                    "TDEM_Ref, TDEM_Pun, TDEM_Imput, TDEM_PCrem, TDEM_ORI, TDEM_DatDem, "
                                    "TDEM_DatCmde, TDEM_Emploi, TDEM_INITOPER, TDEM_Site) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)")
                         .arg(tdem),
                     {a.code, q, date, fournisseur, ref, prix, reference::compteAchat(base, a.code, prefixe),
                      Origine, QDate::currentDate(), dateCmde, numAff, a.initOper, site});
        return;
    }
    const qint64 num = tenue.value(0, QStringLiteral("TDEM_Num")).toLongLong();
    const double actuelle = tenue.value(0, QStringLiteral("TDEM_Qte")).toDouble();
    double q = 0;
    if (p < 0) {
        q = actuelle + reference::Conv_Unite_Div(m, a.coef);
    } else {
        const double r = reference::Conv_Unite_Div(core::Mini(std::abs(change), p), a.coef);
        if (r >= actuelle) {
            base.execute(QStringLiteral("DELETE FROM %1 WHERE TDEM_Num = ?").arg(tdem), {num});
            return;
        }
        q = actuelle - r;
    }
    tarif(q, nullptr);
    q = arrondiUnite(q);
    // A release larger than the request leaves nothing to buy.
    if (q <= 0) {
        base.execute(QStringLiteral("DELETE FROM %1 WHERE TDEM_Num = ?").arg(tdem), {num});
        return;
    }
    base.execute(QStringLiteral("UPDATE %1 SET TDEM_Qte = ?, TDEM_Pun = ? WHERE TDEM_Num = ?").arg(tdem),
                 {q, prix, num});
}

// The request half for the article `a`, the projected stock read where the request is written.
void suivreDemande(EtatReservation::Impl &etat, const Article &a, double change, const QString &numAff,
                   const QDate &date, const QString &site, db::Database &base, const QString &prefixe)
{
    core::Context &c = core::ctx();
    // To the stock's decimals: a sum that misses 0 by the float's noise asks for nothing.
    const double p = core::Arrondi(reference::Calcul_Stock_Prev(a.code, base, prefixe), c.Stock_NBRDEC);
    if (p == 0)
        return;
    demande(etat, a, change, p, numAff, date, site, base, prefixe);
}

double appliquer(EtatReservation::Impl &etat, const QString &codart, double &change, const QString &numAff,
                 const QDate &date, const QString &site)
{
    core::Context &c = core::ctx();
    db::Recordset &arti = *c.Rs_TARTI;
    if (!arti.seek(QStringLiteral("="), {codart}))
        return 0;
    // What the request needs of the article: the stock engine changes only its quantities.
    const bool achete = articleAchete(arti);
    const Article a = achete ? lireArticle(arti) : Article{};
    const double resultat = change;
    double disp = 0, res = 0;
    // A refusal writes nothing: the request follows only stock really reserved.
    if (!stock::ST_res0(arti, codart, change, disp, res))
        return 0;
    if (!achete || c.Rep_Achats.isEmpty() || !c.Db_Achats)
        return resultat;
    if (etat.baseAchats)
        suivreDemande(etat, a, change, numAff, date, site, *etat.baseAchats, etat.achats);
    else
        etat.differees.append({a, change, numAff, date, site});
    return resultat;
}

} // namespace

EtatReservation::EtatReservation()
    : m_impl(std::make_unique<Impl>())
{
}

EtatReservation::~EtatReservation() = default;

TravailReservations::TravailReservations(EtatReservation &etat)
    : m_etat(etat)
{
    core::Context &c = core::ctx();
    EtatReservation::Impl &e = etat.impl();
    if (e.ouvert)
        throw core::AppError(5, QStringLiteral("Une réservation est déjà en cours."));
    if (c.Rep_Stock.isEmpty() || !c.Db_Stock)
        return;
    e.differees.clear();
    e.attaches.emplace(*c.Db_Stock);
    e.ouvert = true;
    try {
        if (c.Db_Appli)
            e.appli = e.attaches->attach(*c.Db_Appli, AliasAppli);
        e.baseAchats = c.Db_Stock.get();
        e.achats.clear();
        if (!c.Rep_Achats.isEmpty() && c.Db_Achats) {
            const std::optional<QString> prefixe = e.attaches->tryAttach(*c.Db_Achats, AliasAchats);
            if (prefixe)
                e.achats = *prefixe;
            else
                e.baseAchats = nullptr; // another server: the requests wait for the commit
        }
    } catch (...) {
        e.attaches.reset();
        e.ouvert = false;
        throw;
    }
}

TravailReservations::~TravailReservations()
{
    EtatReservation::Impl &e = m_etat.impl();
    e.differees.clear();
    e.baseAchats = nullptr;
    e.appli.clear();
    e.achats.clear();
    e.attaches.reset();
    e.ouvert = false;
}

QString TravailReservations::prefixeAppli() const
{
    return m_etat.impl().appli;
}

bool TravailReservations::achatsDansLaTransaction() const
{
    return m_etat.impl().baseAchats != nullptr;
}

void TravailReservations::valider()
{
    EtatReservation::Impl &e = m_etat.impl();
    core::Context &c = core::ctx();
    if (e.differees.isEmpty() || !c.Db_Achats)
        return;
    const QList<Differee> differees = std::exchange(e.differees, {});
    db::Database &achats = *c.Db_Achats;
    db::Transaction t(achats, db::Transaction::Mode::Whole);
    for (const Differee &d : differees)
        suivreDemande(e, d.article, d.change, d.numAff, d.date, d.site, achats, {});
    t.commit();
}

bool articleReservable(const QString &codart)
{
    core::Context &c = core::ctx();
    if (c.Rep_Stock.isEmpty())
        return true;
    if (!stock::ouvre_stock() || !c.Rs_TARTI)
        return false;
    if (c.Rs_TARTI->seek(QStringLiteral("="), {codart}))
        return true;
    forms::messageBox(TRAD(QStringLiteral("Article <")) + codart + TRAD(QStringLiteral("> inconnu.")));
    return false;
}

double reservation(EtatReservation &etat, const QString &codart, double &change, const QString &numAff,
                   const QDate &dateSouhaitee, const QString &site)
{
    core::Context &c = core::ctx();
    if (c.Rep_Stock.isEmpty() || change == 0)
        return 0;
    if (!c.Rs_TARTI && !stock::ouvre_stock())
        return 0;
    EtatReservation::Impl &e = etat.impl();
    if (e.ouvert)
        return appliquer(e, codart, change, numAff, dateSouhaitee, site);
    // Called on its own: a unit of work and a transaction of its own.
    TravailReservations travail(etat);
    double resultat = 0;
    {
        db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
        resultat = appliquer(e, codart, change, numAff, dateSouhaitee, site);
        t.commit();
    }
    travail.valider();
    return resultat;
}

QString texteErreurReservation(const core::ErrInfo &e)
{
    return core::trapText(QStringLiteral("Proc. FAFFSTD/reservation"), e);
}

} // namespace standard_jobs
