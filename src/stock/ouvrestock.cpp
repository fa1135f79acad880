#include "stock/ouvrestock.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"

namespace stock {

using core::Context;
using core::TRAD;

namespace {

void montrerErreur(const core::ErrInfo &e)
{
    core::logTrap(e);
    core::showTrap(e.description + QStringLiteral("   err.: ") + QString::number(e.number));
}

void lireParametres(Context &c, db::Database &base)
{
    c.Stock_NBRDEC = 3;
    auto tpara = base.openTable(QStringLiteral("TPARA"), db::OpenMode::ReadOnly);
    if (tpara->eof())
        return;
    if (!tpara->isNull(QStringLiteral("TPARA_NBRDEC")))
        c.Stock_NBRDEC = qint16(tpara->toInt(QStringLiteral("TPARA_NBRDEC")));
    c.Stock_GestLots = tpara->toBool(QStringLiteral("TPARA_GestLots"));
    c.Stock_MultiEmpl = tpara->toBool(QStringLiteral("TPARA_MultiEmpl"));
}

// Undoes an opening that failed part-way: the record sets go, and the database too when this
// call opened it.
void fermerMoteur(Context &c, bool fermerBase)
{
    for (std::unique_ptr<db::Recordset> *rs :
         {&c.Rs_TARTIS, &c.Rs_TMVTS, &c.Rs_TFAM_DETAIL, &c.Rs_TFAM, &c.Rs_TARTI}) {
        for (db::Recordset **demande : {&c.Sortie_Rs_TARTI, &c.Sortie_Rs_TMVTS, &c.Sortie_Rs_TARTIS})
            if (*demande && *demande == rs->get())
                *demande = nullptr;
        rs->reset();
    }
    if (fermerBase)
        c.Db_Stock.reset();
}

} // namespace

namespace {

// Why a step of the opening failed: its error and, when it has one, its own message.
struct Echec {
    core::ErrInfo erreur;
    QString message;
};

// The stock's parameters, tables and sites opened on `base`; false with what failed.
bool ouvrirEtapes(Context &c, db::Database &base, Echec *echec)
{
    auto retenir = [&](const QString &message) {
        *echec = {core::currentErrorInfo(), message};
        return false;
    };

    try {
        if (!c.Stock_ParamLus)
            lireParametres(c, base);
    } catch (...) {
        return retenir({});
    }

    const QString familles =
        TRAD(QStringLiteral("L'ouverture du fichier des familles d'articles n'a pu se faire normalement"));
    const struct {
        QString table;
        std::unique_ptr<db::Recordset> *rs;
        QString message;
    } etapes[] = {
        {QStringLiteral("TARTI"), &c.Rs_TARTI,
         TRAD(QStringLiteral("L'ouverture du fichier ARTICLES n'a pu se faire normalement"))},
        {QStringLiteral("TFAM"), &c.Rs_TFAM, familles},
        {QStringLiteral("TFAM_DETAIL"), &c.Rs_TFAM_DETAIL, familles},
        {QStringLiteral("TMVTS"), &c.Rs_TMVTS,
         TRAD(QStringLiteral("L'ouverture du fichier des mouvements de stock n'a pu se faire normalement"))},
    };
    for (const auto &e : etapes) {
        try {
            *e.rs = base.openTable(e.table);
        } catch (...) {
            return retenir(e.message);
        }
    }

    if (c.Stock_GestLots) {
        try {
            c.Rs_TARTIS = base.openTable(QStringLiteral("TARTIS"));
        } catch (...) {
            return retenir(TRAD(QStringLiteral("La gestion du stock par lots est demandée,")) +
                           QLatin1Char('\n') +
                           TRAD(QStringLiteral("mais la table des lots est inaccessible !")));
        }
    } else {
        c.Rs_TARTIS.reset();
    }

    // Inactive sites count: the stock module has sites.
    try {
        auto sites = base.openTable(QStringLiteral("TSITE"), db::OpenMode::ReadOnly);
        c.MultiSites = !sites->eof();
    } catch (...) {
        return retenir({});
    }
    return true;
}

// A lock not had within the busy timeout (other workstations writing) restarts the opening at
// most this many times.
constexpr int RelancesMax = 3;

} // namespace

bool ouvre_stock()
{
    Context &c = core::ctx();
    if (c.Rep_Stock.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("Cette fonction ne peut pas fonctionner sans LURIMBAS")));
        return false;
    }
    if (c.Rs_TARTI)
        return true;

    const bool baseOuverte = c.Db_Stock && c.Db_Stock->isOpen();
    if (!baseOuverte) {
        try {
            c.Db_Stock = db::Database::open(c.Rep_Stock, c.Nom_Stock);
        } catch (...) {
            montrerErreur(core::currentErrorInfo());
            c.Db_Stock.reset();
            forms::messageBox(
                TRAD(QStringLiteral("L'ouverture de la base LURIMBAS n'a pu se faire normalement")));
            return false;
        }
    }

    Echec echec;
    for (int relance = 0;; ++relance) {
        if (ouvrirEtapes(c, *c.Db_Stock, &echec))
            return true;
        fermerMoteur(c, false);
        if (echec.erreur.number != db::ErrLocked || relance >= RelancesMax)
            break;
    }
    // What this call opened goes again, so that the next call starts over.
    montrerErreur(echec.erreur);
    fermerMoteur(c, !baseOuverte);
    if (!echec.message.isEmpty())
        forms::messageBox(echec.message);
    return false;
}

void init_param_stock()
{
    Context &c = core::ctx();
    if (c.Stock_ParamLus)
        return;
    c.Stock_NBRDEC = 3;
    if (!c.Rep_Stock.isEmpty()) {
        if (c.Db_Stock && c.Db_Stock->isOpen()) {
            lireParametres(c, *c.Db_Stock);
        } else {
            auto propre = db::Database::open(c.Rep_Stock, c.Nom_Stock, db::OpenMode::ReadOnly);
            lireParametres(c, *propre);
        }
    }
    c.Stock_ParamLus = true;
}

QString code_emplacement(const QString &premier, const QString &second)
{
    const QString blancs(3, QLatin1Char(' '));
    return QString(premier + blancs).left(3) + QString(second + blancs).left(3);
}

void decode_emplacement(const QString &cle, QString &premier, QString &second)
{
    premier = cle.left(3).trimmed();
    second = cle.right(3).trimmed();
}

void installStockServices()
{
    core::services().ouvre_stock = ouvre_stock;
}

} // namespace stock
